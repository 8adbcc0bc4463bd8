#include "platform/speaker/speaker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/pit/pit.h"

namespace mukha {

bool ToneQueue::Push(ToneChange change) {
  const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
  if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
  ring_[tail % Capacity] = change;
  tail_.store(tail + 1, std::memory_order_release);
  return true;
}

const ToneChange* ToneQueue::Peek() const {
  const std::uint32_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return nullptr;
  return &ring_[head % Capacity];
}

void ToneQueue::Pop() {
  head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

namespace {

// The filters' exp, sin and cos, each taken once for a sample rate, by their power series in
// long double and rounded once to double: the same values as the C library's for the usual
// rates (at 44.1 and 48 kHz bit for bit), without the library's code and tables for them,
// which calling it would bring into the process's memory (some 330 KB of pages for four
// numbers). The arguments are within a turn, where the series converge fast.
double Exp(double x) {
  long double sum = 1;  // 1 + x(1 + x/2(1 + x/3(...)))
  for (int k = 24; k >= 1; --k)
    sum = 1 + x / k * sum;
  return static_cast<double>(sum);
}

void SinCos(double w, double* sine, double* cosine) {
  const long double w2 = static_cast<long double>(w) * w;
  long double sinSum = 1, cosSum = 1;  // w(1 - w^2/(2*3)(1 - ...)), 1 - w^2/(1*2)(1 - ...)
  for (int k = 40; k >= 2; k -= 2) {
    sinSum = 1 - w2 / (k * (k + 1)) * sinSum;
    cosSum = 1 - w2 / ((k - 1) * k) * cosSum;
  }
  *sine = static_cast<double>(w * sinSum);
  *cosine = static_cast<double>(cosSum);
}

}  // namespace

SpeakerRenderer::SpeakerRenderer(int sampleRate) : rate_(sampleRate) {
  envelopeStep_ = 1.0 / (EdgeSeconds * rate_);
  gainGlide_ = static_cast<float>(1.0 - Exp(-1.0 / (0.005 * rate_)));
  // Second-order Butterworth low-pass (bilinear transform).
  const double w = 2 * std::numbers::pi * LowPassHz / rate_;
  const double q = std::numbers::sqrt2 / 2;
  double sinw, cosw;
  SinCos(w, &sinw, &cosw);
  const double alpha = sinw / (2 * q);
  const double a0 = 1 + alpha;
  b0_ = (1 - cosw) / 2 / a0;
  b1_ = (1 - cosw) / a0;
  b2_ = b0_;
  a1_ = -2 * cosw / a0;
  a2_ = (1 - alpha) / a0;
  dcPole_ = Exp(-2 * std::numbers::pi * HighPassHz / rate_);
}

void SpeakerRenderer::Apply(std::uint16_t hz) {
  const double tone = PitToneHz(hz);
  // A tone the cone cannot follow, or above what the samples can carry, is silence.
  if (hz == 0 || tone >= 0.45 * rate_) {
    envelopeTarget_ = 0;
    return;
  }
  // The phase runs on, so a tone set again at its own frequency goes on unbroken.
  step_ = tone / rate_;
  envelopeTarget_ = 1;
}

namespace {

// The correction that band-limits a unit step of the square wave at phase 0, for a phase t
// (0..1) advancing dt per sample.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

float SpeakerRenderer::Next() {
  double x = 0;
  if (envelope_ > 0 || envelopeTarget_ > 0) {
    double half = phase_ + 0.5;
    if (half >= 1) half -= 1;
    const double square =
        (phase_ < 0.5 ? 1.0 : -1.0) + PolyBlep(phase_, step_) - PolyBlep(half, step_);
    if (envelope_ < envelopeTarget_) {
      envelope_ = std::min(envelope_ + envelopeStep_, envelopeTarget_);
    } else if (envelope_ > envelopeTarget_) {
      envelope_ = std::max(envelope_ - envelopeStep_, envelopeTarget_);
    }
    x = square * envelope_;
    phase_ += step_;
    if (phase_ >= 1) phase_ -= 1;
  }
  const double low = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = low;
  dcOut_ = low - dcIn_ + dcPole_ * dcOut_;
  dcIn_ = low;
  gain_ += (gainTarget_ - gain_) * gainGlide_;
  if (std::fabs(gain_ - gainTarget_) < 1e-6f) gain_ = gainTarget_;
  return static_cast<float>(dcOut_) * gain_;
}

bool SpeakerRenderer::Settled() const {
  // The output is the high-pass's value times a gain of at most 1; a 16-bit step is 2^-15.
  constexpr double Quiet = 1.0 / (1 << 17);
  return envelope_ == 0 && envelopeTarget_ == 0 && std::fabs(y1_) < Quiet &&
         std::fabs(y2_) < Quiet && std::fabs(dcOut_) < Quiet && std::fabs(dcIn_) < Quiet;
}

bool SpeakerRenderer::Render(float* out, int count, double start, ToneQueue& queue) {
  // Silence with nothing due in this block: zeros, and the filters' tails cut off (before
  // they reach the slow denormal range, too). A new gain is taken at once, as nothing
  // sounds, so the state is the same however long the silence lasted.
  const ToneChange* next = queue.Peek();
  if (Settled() && (!next || next->time > start + (count - 1) / rate_)) {
    x1_ = x2_ = y1_ = y2_ = dcIn_ = dcOut_ = 0;
    gain_ = gainTarget_;
    std::fill(out, out + count, 0.0f);
    return true;
  }
  for (int i = 0; i < count; ++i) {
    const double t = start + i / rate_;
    while (const ToneChange* change = queue.Peek()) {
      if (change->time > t) break;
      Apply(change->hz);
      queue.Pop();
    }
    out[i] = Next();
  }
  return false;
}

double AudioTimeline::BlockStart(double now, int count, double waiting) {
  if (!started_) {
    // A change that waited for the device to open: the blocks run that much later, for as
    // long as this stream runs, so the tone keeps its start and its length.
    const double target = now - latency_;
    lag_ = waiting < target && waiting > target - 0.1 ? target - waiting : 0;
  }
  const double target = now - latency_ - lag_;
  double start = next_;
  const double error = target - start;
  // At the first block, and after the device stalled or ran ahead by more than a few
  // blocks, start afresh; otherwise correct a hundredth of the error per block.
  if (!started_ || std::fabs(error) > 0.05) {
    start = target;
    started_ = true;
  } else {
    start += error * 0.01;
  }
  next_ = start + count / rate_;
  return start;
}

bool SilenceGate::BlockDone(bool silent, std::uint32_t popped) {
  const std::uint64_t quiet = silent ? std::uint64_t{popped} + 1 : 0;
  return quiet_.exchange(quiet, std::memory_order_seq_cst) != quiet && quiet != 0;
}

bool SilenceGate::MayStop(std::uint32_t pushed) const {
  return quiet_.load(std::memory_order_seq_cst) == std::uint64_t{pushed} + 1;
}

RenderedBlock RenderBlock(float* out, int count, double now, SpeakerRenderer& renderer,
                          AudioTimeline& timeline, ToneQueue& queue, SilenceGate& gate) {
  const ToneChange* waiting = queue.Peek();
  const double start = timeline.BlockStart(
      now, count, waiting ? waiting->time : std::numeric_limits<double>::infinity());
  const bool silent = renderer.Render(out, count, start, queue);
  return {start, gate.BlockDone(silent, queue.Popped())};
}

float VolumeGain(int volume) {
  if (volume <= 0) return 0;
  if (volume > FullVolume) volume = FullVolume;
  // level^1.5 as level * sqrt(level): the same floats, and sqrt is one instruction.
  const double level = volume / static_cast<double>(FullVolume);
  return static_cast<float>(0.5 * level * std::sqrt(level));
}

}  // namespace mukha
