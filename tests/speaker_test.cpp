// The emulated speaker: rendering recorded tone changes, and the audio clock.
#include "platform/speaker/speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/pit/pit.h"

namespace mukha {
namespace {

constexpr int Rate = 48000;
constexpr int Block = 256;
constexpr double BlockSeconds = static_cast<double>(Block) / Rate;
constexpr float Gain = 0.25f;

// Renders `seconds` of sound in blocks, as the audio callback does. Each change is queued
// once the block before its time is done, or, for a change that comes late, only after the
// block that should have started it.
std::vector<float> RenderChanges(const std::vector<ToneChange>& changes, double seconds,
                                 bool late = false) {
  SpeakerRenderer renderer(Rate);
  renderer.SetGain(Gain);
  ToneQueue queue;
  std::vector<float> out(static_cast<std::size_t>(seconds * Rate));
  std::size_t next = 0;
  for (std::size_t at = 0; at < out.size(); at += Block) {
    const double start = static_cast<double>(at) / Rate;
    const double horizon = late ? start : start + BlockSeconds;
    while (next < changes.size() && changes[next].time < horizon)
      queue.Push(changes[next++]);
    const int count = static_cast<int>(std::min<std::size_t>(Block, out.size() - at));
    renderer.Render(&out[at], count, start, queue);
  }
  return out;
}

std::size_t SampleAt(double seconds) {
  return static_cast<std::size_t>(seconds * Rate);
}

// The frequency over [from, to) counted by rising zero crossings.
double MeasuredHz(const std::vector<float>& sound, double from, double to) {
  std::size_t first = 0, last = 0;
  int crossings = 0;
  for (std::size_t i = SampleAt(from) + 1; i < SampleAt(to); ++i) {
    if (sound[i - 1] < 0 && sound[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(Rate) / static_cast<double>(last - first);
}

// The first and last time in [from, to) at which the sound is louder than half a tone.
std::pair<double, double> Audible(const std::vector<float>& sound, double from, double to) {
  double first = -1, last = -1;
  for (std::size_t i = SampleAt(from); i < SampleAt(to); ++i) {
    if (std::fabs(sound[i]) > Gain / 2) {
      if (first < 0) first = static_cast<double>(i) / Rate;
      last = static_cast<double>(i) / Rate;
    }
  }
  return {first, last};
}

double Peak(const std::vector<float>& sound, double from, double to) {
  float peak = 0;
  for (std::size_t i = SampleAt(from); i < SampleAt(to); ++i)
    peak = std::max(peak, std::fabs(sound[i]));
  return peak;
}

TEST(Speaker, TonesHaveTheTimerFrequencyAndLastAsLongAsPlayed) {
  constexpr double Tick = static_cast<double>(PitTickDivisor) / PitClockHz;
  const std::vector<ToneChange> changes = {
      {0.050, 440},   {0.550, 0},    {0.600, 1000}, {0.600 + Tick, 0},
      {0.800, 10000}, {1.300, 3000}, {1.500, 0},    {1.600, 30000},  // above what the samples carry
      {1.700, 0},
  };
  for (bool late : {false, true}) {
    const std::vector<float> sound = RenderChanges(changes, 1.8, late);
    SCOPED_TRACE(late ? "changes arriving late" : "changes in time");
    // The timer divides its clock by a whole number: 10000 Hz comes out as 10026.7 Hz.
    EXPECT_NEAR(MeasuredHz(sound, 0.1, 0.5), PitToneHz(440), 0.5);
    EXPECT_NEAR(MeasuredHz(sound, 0.85, 1.25), 1193182.0 / 119, 5);
    EXPECT_NEAR(MeasuredHz(sound, 1.35, 1.45), PitToneHz(3000), 5);  // a change without a stop

    // A one-tick tone lasts one tick, to within one block either way.
    const auto [start, end] = Audible(sound, 0.57, 0.75);
    EXPECT_NEAR(start, 0.600, BlockSeconds);
    EXPECT_NEAR(end, 0.600 + Tick, BlockSeconds);
    const auto [on, off] = Audible(sound, 0.01, 0.57);
    EXPECT_NEAR(on, 0.050, BlockSeconds);
    EXPECT_NEAR(off, 0.550, BlockSeconds);

    EXPECT_LT(Peak(sound, 0.56, 0.59), Gain / 20) << "silent between tones";
    EXPECT_LT(Peak(sound, 1.61, 1.69), Gain / 20) << "an ultrasonic tone is inaudible";
    EXPECT_LE(Peak(sound, 0, 1.8), 1.0f);
  }
}

// A 100 Hz tone stopped in the middle of its high half: the fade is all that moves the
// output, so no step may exceed one sample's share of the soft edge (and a quarter more for
// the low-pass's overshoot and the high-pass's tilt of the plateau).
TEST(Speaker, StartAndStopAreSoftenedIntoSmallSteps) {
  const double on = 0.1, off = 0.1 + 0.5 + 0.0025;
  const std::vector<float> sound = RenderChanges({{on, 100}, {off, 0}}, 0.8);
  const double edgeSamples = SpeakerRenderer::EdgeSeconds * Rate;
  const double allowed = Gain / edgeSamples * 1.25;
  auto maxStep = [&](double from, double to) {
    double step = 0;
    for (std::size_t i = SampleAt(from) + 1; i < SampleAt(to); ++i) {
      step = std::max(step, static_cast<double>(std::fabs(sound[i] - sound[i - 1])));
    }
    return step;
  };
  EXPECT_LE(maxStep(off - 0.0005, off + 0.004), allowed);
  EXPECT_LE(maxStep(on - 0.001, on + 0.002), allowed);
  // The tone's own edges are steep by comparison: the limit above means something.
  EXPECT_GT(maxStep(on + 0.003, on + 0.011), 4 * allowed);
  EXPECT_LT(Peak(sound, off + 0.01, 0.8), Gain / 20);
}

TEST(Speaker, SettingTheSameFrequencyAgainKeepsThePhase) {
  const std::vector<float> once = RenderChanges({{0.1, 523}, {0.4, 0}}, 0.5);
  const std::vector<float> again = RenderChanges({{0.1, 523}, {0.2037, 523}, {0.4, 0}}, 0.5);
  EXPECT_EQ(once, again);
}

TEST(Speaker, QueueHoldsChangesInOrderUpToItsCapacity) {
  ToneQueue queue;
  EXPECT_EQ(queue.Peek(), nullptr);
  for (std::uint32_t i = 0; i < ToneQueue::Capacity; ++i) {
    ASSERT_TRUE(queue.Push({static_cast<double>(i), static_cast<std::uint16_t>(i)}));
  }
  EXPECT_FALSE(queue.Push({9999, 1}));
  for (std::uint32_t i = 0; i < ToneQueue::Capacity; ++i) {
    ASSERT_NE(queue.Peek(), nullptr);
    EXPECT_EQ(queue.Peek()->hz, i);
    queue.Pop();
  }
  EXPECT_EQ(queue.Peek(), nullptr);
}

TEST(Speaker, AudioClockStaysAFixedLatencyBehindAndNeverJumpsInSmallSteps) {
  constexpr double Latency = 0.015;
  AudioTimeline timeline(Rate, Latency);
  // The first block starts the latency behind the callback.
  EXPECT_DOUBLE_EQ(timeline.BlockStart(100.0, Block), 100.0 - Latency);
  // Callbacks a little early or late: blocks still follow each other to within a
  // hundredth of the error, so tone lengths stay exact.
  double expected = 100.0 - Latency + BlockSeconds;
  for (int k = 1; k < 2000; ++k) {
    const double jitter = ((k * 7919) % 11 - 5) * 0.0002;  // up to 1 ms either way
    const double now = 100.0 + k * BlockSeconds + jitter;
    const double start = timeline.BlockStart(now, Block);
    EXPECT_NEAR(start, expected, 0.0001);
    EXPECT_NEAR(start, now - Latency, 0.003);
    expected = start + BlockSeconds;
  }
  // A sound card running 0.1% fast is followed without drifting away.
  double start = 0;
  for (int k = 0; k < 20000; ++k)
    start = timeline.BlockStart(200.0 + k * BlockSeconds * 0.999, Block);
  EXPECT_NEAR(start, 200.0 + 19999 * BlockSeconds * 0.999 - Latency, 0.003);
  // After a stall it starts afresh.
  EXPECT_DOUBLE_EQ(timeline.BlockStart(500.0, Block), 500.0 - Latency);
}

// An audio stream on a fake clock: each block is asked for at a time the test gives, as the
// device's thread would ask, and the stream can stop and start again as the audio output's
// does (the timeline afresh, the renderer and the queue going on).
class FakeStream {
 public:
  static constexpr double Latency = 2 * BlockSeconds + 0.004;

  FakeStream() { renderer_.SetGain(Gain); }

  // Renders one block asked for at `now`; true when it made the stream stoppable.
  bool Render(double now) {
    std::vector<float> block(Block);
    const RenderedBlock r =
        RenderBlock(block.data(), Block, now, renderer_, *timeline_, queue, gate);
    starts.push_back(r.start);
    sound.insert(sound.end(), block.begin(), block.end());
    return r.stoppable;
  }
  void Restart() { timeline_ = std::make_unique<AudioTimeline>(Rate, Latency); }
  bool MayStop() const { return gate.MayStop(queue.Pushed()); }
  // The host time of sample i.
  double TimeOf(std::size_t i) const {
    return starts[i / Block] + static_cast<double>(i % Block) / Rate;
  }
  // The first sample louder than `level` from sample `from` on.
  std::size_t FirstAbove(float level, std::size_t from = 0) const {
    for (std::size_t i = from; i < sound.size(); ++i) {
      if (std::fabs(sound[i]) > level) return i;
    }
    return sound.size();
  }

  ToneQueue queue;
  SilenceGate gate;
  std::vector<float> sound;
  std::vector<double> starts;

 private:
  SpeakerRenderer renderer_{Rate};
  std::unique_ptr<AudioTimeline> timeline_ = std::make_unique<AudioTimeline>(Rate, Latency);
};

constexpr float Lsb = 1.0f / 32768;  // one step of 16-bit sound

// After a tone the stream becomes stoppable only once the filters' tails have died down
// below one step of 16-bit sound and a whole block came out as zeros, and never while a
// change waits in the queue or has been queued since the silent block.
TEST(Speaker, StreamStopsOnlyInSilenceWithNothingQueued) {
  FakeStream stream;
  stream.queue.Push({0.05, 440});
  stream.queue.Push({0.20, 0});
  double now = FakeStream::Latency;
  std::size_t stoppedAt = 0;
  for (int k = 0; k < 200 && stoppedAt == 0; ++k, now += BlockSeconds) {
    if (stream.Render(now) && stream.MayStop()) stoppedAt = stream.sound.size();
  }
  ASSERT_GT(stoppedAt, 0u) << "the stream never became stoppable";
  const double stopTime = stream.TimeOf(stoppedAt - 1);
  EXPECT_LT(stopTime, 0.20 + 0.5);
  std::size_t lastStep = 0;  // the last sample of a step or more
  for (std::size_t i = 0; i < stoppedAt; ++i) {
    if (std::fabs(stream.sound[i]) >= Lsb) lastStep = i;
  }
  EXPECT_GT(stream.TimeOf(lastStep), 0.20 + SpeakerRenderer::EdgeSeconds);
  // No step at the stop: the last block is zeros, and the samples before it were below a
  // step of 16-bit sound already.
  for (std::size_t i = stoppedAt - Block; i < stoppedAt; ++i)
    ASSERT_EQ(stream.sound[i], 0.0f) << i;
  EXPECT_LT(std::fabs(stream.sound[stoppedAt - Block - 1]), Lsb);
  EXPECT_GT(Peak(stream.sound, 0.1, 0.15), Gain / 2);

  // A change queued after the silent block keeps the stream going until it has been applied
  // and another silent block followed.
  stream.queue.Push({now + 0.5, 0});
  EXPECT_FALSE(stream.MayStop());
  EXPECT_FALSE(stream.Render(now)) << "a silent block with a change still waiting";
  EXPECT_FALSE(stream.MayStop());
  now += 0.6;
  stream.Render(now);  // applies the change
  EXPECT_FALSE(stream.MayStop());
  EXPECT_TRUE(stream.Render(now + BlockSeconds));
  EXPECT_TRUE(stream.MayStop());
}

// A tone long after the stream stopped starts at the sample of its time, and sounds sample
// for sample as in a stream that never stopped. When the device takes longer to open than
// the latency, the tone still plays from its start.
TEST(Speaker, ToneAfterAStopSoundsAsInAStreamThatNeverStopped) {
  constexpr double Tone = 30.0, Tick = static_cast<double>(PitTickDivisor) / PitClockHz;
  const std::vector<ToneChange> changes = {{0.05, 440}, {0.2, 0}, {Tone, 523}, {Tone + Tick, 0}};
  // Never stopped: a block every BlockSeconds, each change known a block before its time.
  FakeStream always;
  std::size_t next = 0;
  for (double t = 0; t < Tone + 0.2; t += BlockSeconds) {
    while (next < changes.size() && changes[next].time < t + BlockSeconds)
      always.queue.Push(changes[next++]);
    always.Render(t + FakeStream::Latency);
  }
  const std::size_t alwaysOn = always.FirstAbove(0, SampleAt(1.0));
  ASSERT_LT(alwaysOn, always.sound.size());
  EXPECT_GE(always.TimeOf(alwaysOn), Tone);
  EXPECT_LT(always.TimeOf(alwaysOn), Tone + 1.0 / Rate);
  // The whole tone but its last sample: its stop falls on the sample grid of each stream.
  const auto length = static_cast<long>(Tick * Rate) - 1;
  const std::vector<float> expected(always.sound.begin() + static_cast<long>(alwaysOn),
                                    always.sound.begin() + static_cast<long>(alwaysOn) + length);

  for (double openTakes : {0.003, 0.010, 0.040, 0.090}) {
    SCOPED_TRACE("the device opens in " + std::to_string(openTakes) + " s");
    FakeStream stopping;
    stopping.queue.Push(changes[0]);
    stopping.queue.Push(changes[1]);
    double now = FakeStream::Latency;
    while (!(stopping.Render(now) && stopping.MayStop()))
      now += BlockSeconds;
    ASSERT_LT(now, 1.0);
    // Stopped. The logic plays the tone at its time; the device opens and asks for blocks.
    stopping.queue.Push(changes[2]);
    stopping.queue.Push(changes[3]);
    stopping.Restart();
    const std::size_t restart = stopping.sound.size();
    for (now = Tone + openTakes; now < Tone + 0.2; now += BlockSeconds)
      stopping.Render(now);
    const std::size_t on = stopping.FirstAbove(0, restart);
    ASSERT_LT(on + expected.size(), stopping.sound.size());
    if (openTakes < FakeStream::Latency) {
      EXPECT_GE(stopping.TimeOf(on), Tone);
      EXPECT_LT(stopping.TimeOf(on), Tone + 1.0 / Rate);
    } else {
      EXPECT_EQ(on, restart) << "a tone that waited for the device starts its first block";
    }
    const std::vector<float> got(stopping.sound.begin() + static_cast<long>(on),
                                 stopping.sound.begin() + static_cast<long>(on + expected.size()));
    EXPECT_EQ(got, expected);
  }
}

TEST(Speaker, VolumeRisesWithTheSettingAndStaysBelowFullScale) {
  EXPECT_EQ(VolumeGain(0), 0.0f);
  EXPECT_FLOAT_EQ(VolumeGain(100), 0.5f);
  float previous = 0;
  for (int v = 1; v <= 100; ++v) {
    EXPECT_GT(VolumeGain(v), previous);
    previous = VolumeGain(v);
  }
  EXPECT_LT(VolumeGain(35), 0.15f);  // the default is well below full scale
}

}  // namespace
}  // namespace mukha
