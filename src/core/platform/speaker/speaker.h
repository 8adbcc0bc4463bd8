// The emulated PC speaker. The logic's tone changes are stamped with the host clock and
// queued; the audio thread renders them sample-accurately a fixed short latency behind, as a
// band-limited square wave with softened edges through the filters of a small cone speaker.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

namespace mukha {

// A tone change: from `time` (seconds of the host clock) the speaker plays `hz` (0: silence).
struct ToneChange {
  double time = 0;
  std::uint16_t hz = 0;
};

// Tone changes on their way from the logic thread (the one producer) to the audio thread
// (the one consumer), without locks.
class ToneQueue {
 public:
  static constexpr std::uint32_t Capacity = 256;

  // False when the queue is full (the change is lost).
  bool Push(ToneChange change);
  // The oldest change, or nullptr.
  const ToneChange* Peek() const;
  void Pop();
  // How many changes were pushed, and popped, since the queue was made.
  std::uint32_t Pushed() const { return tail_.load(std::memory_order_seq_cst); }
  std::uint32_t Popped() const { return head_.load(std::memory_order_acquire); }

 private:
  std::array<ToneChange, Capacity> ring_{};
  std::atomic<std::uint32_t> head_{0};  // next to read, advanced by the consumer
  std::atomic<std::uint32_t> tail_{0};  // next to write, advanced by the producer
};

class SpeakerRenderer {
 public:
  // How long a tone takes to rise at its start and to fade at its stop.
  static constexpr double EdgeSeconds = 0.001;
  // The filters: a gentle low-pass and a DC-blocking high-pass.
  static constexpr double LowPassHz = 6000;
  static constexpr double HighPassHz = 12;

  explicit SpeakerRenderer(int sampleRate);

  // The peak output level of a tone (0 mutes). A new level is reached smoothly within a few
  // milliseconds, never in one step.
  void SetGain(float gain) { gainTarget_ = gain; }

  // Renders `count` samples, sample i standing for time start + i / rate. Every change in
  // `queue` timed at or before a sample's time takes effect from that sample on, so a change
  // that arrived late takes effect at the first sample. True when the block is silence: the
  // speaker off, the filters' tails died down below a quarter of the least significant bit
  // of 16-bit sound, every sample 0 and nothing due in the block.
  bool Render(float* out, int count, double start, ToneQueue& queue);

  int SampleRate() const { return static_cast<int>(rate_); }

 private:
  void Apply(std::uint16_t hz);
  // Silent, and the filters have died down: what is left of their tails is below a quarter
  // of one step of 16-bit sound at full gain, so cutting it to 0 cannot be heard.
  bool Settled() const;
  float Next();

  double rate_;
  // The oscillator: phase in periods (0..1), phase step per sample, and the envelope that
  // softens starts and stops.
  double phase_ = 0;
  double step_ = 0;
  double envelope_ = 0;
  double envelopeTarget_ = 0;
  double envelopeStep_;
  float gain_ = 0, gainTarget_ = 0, gainGlide_;
  // Low-pass biquad (direct form I) and DC blocker.
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
  double dcPole_, dcIn_ = 0, dcOut_ = 0;
};

// The host time of each audio block: the device's sample count, started at (callback time -
// latency) and pulled gently back towards it at every block, so that the sound card's clock
// and the host clock cannot drift apart and a tone's length is kept to the sample.
class AudioTimeline {
 public:
  AudioTimeline(int sampleRate, double latency) : rate_(sampleRate), latency_(latency) {}

  // The host time of the first sample of a block of `count` samples asked for at `now`.
  // When the first block would begin after `waiting` (the time of the first change waiting
  // in the queue), by up to a tenth of a second, the stream runs that much further behind the
  // clock for as long as it runs, so that a tone that waited for the device to open plays
  // from its start and for its whole length.
  double BlockStart(double now, int count,
                    double waiting = std::numeric_limits<double>::infinity());

 private:
  double rate_, latency_;
  double next_ = 0;
  double lag_ = 0;
  bool started_ = false;
};

// When the audio stream may stop, decided between the audio thread, which reports every block
// it rendered, and the thread that stops the stream. It may stop once a block came out silent
// with every change queued so far applied, as long as nothing has been queued since; a stream
// stopped then and started again for the next change sounds exactly as one that never
// stopped, since a silent renderer's state does not move.
class SilenceGate {
 public:
  // Audio thread: a block was rendered; `silent` from Render, `popped` the queue's count
  // after it. True when this block made the stream stoppable, worth waking the thread that
  // stops it.
  bool BlockDone(bool silent, std::uint32_t popped);
  // Whether the stream may stop now, `pushed` being the queue's count.
  bool MayStop(std::uint32_t pushed) const;

 private:
  // 1 + the queue's popped count at the last block when that was silent, 0 when it was not.
  std::atomic<std::uint64_t> quiet_{0};
};

// One block of the audio callback, on the clock the caller gives: the block's time from the
// timeline (asked for at `now`), the samples from the renderer, and the report to the gate.
struct RenderedBlock {
  double start;    // the host time of its first sample
  bool stoppable;  // it made the stream stoppable
};
RenderedBlock RenderBlock(float* out, int count, double now, SpeakerRenderer& renderer,
                          AudioTimeline& timeline, ToneQueue& queue, SilenceGate& gate);

// The loudest volume; the volume setting runs from 0 (silence) to it.
constexpr int FullVolume = 100;

// The output level for a volume: a curve that follows loudness, half of full scale at
// FullVolume.
float VolumeGain(int volume);

}  // namespace mukha
