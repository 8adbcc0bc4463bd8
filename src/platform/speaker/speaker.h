// The emulated PC speaker. The logic's tone changes are stamped with the host clock and
// queued; the audio thread renders them sample-accurately a fixed short latency behind, as a
// band-limited square wave with softened edges through the filters of a small cone speaker.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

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
  // that arrived late takes effect at the first sample.
  void Render(float* out, int count, double start, ToneQueue& queue);

  int SampleRate() const { return static_cast<int>(rate_); }

 private:
  void Apply(std::uint16_t hz);
  // Silent, and the filters have died down.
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
  double BlockStart(double now, int count);

 private:
  double rate_, latency_;
  double next_ = 0;
  bool started_ = false;
};

// The output level for --volume 0..100: a curve that follows loudness, half of full scale at
// 100.
float VolumeGain(int volume);

}  // namespace mukha
