#include "platform/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/host.h"
#include "platform/palette.h"
#include "platform/random.h"
#include "platform/recording.h"

namespace mukha {

std::array<std::uint8_t, ScreenWidth * ScreenHeight> Screen{};
TileMask TilesWritten = AllTiles;

namespace {

Host* host = nullptr;

// The keyboard buffer: a ring of keystrokes in arrival order, plus the scan code that a
// ReadKey of an extended key leaves for the next call.
constexpr int KeyQueueSize = 32;
std::array<Keystroke, KeyQueueSize> keyQueue{};
int keyHead = 0;
int keyCount = 0;
bool scanPending = false;
std::uint8_t pendingScan = 0;
// Keystrokes at the end of the ring that the logic has not looked for yet; a recording
// stamps each with the poll that first looks.
int unseen = 0;
// Every keystroke put into the ring so far; hosts compare it to see that a key has come.
std::uint64_t arrived = 0;

bool skippable = false;
bool skipping = false;

std::uint16_t speakerHz = 0;
std::FILE* soundTrace = nullptr;

bool fixedSeed = false;
std::uint64_t seedBase = 0;
std::uint64_t seedCount = 0;

Pcg32 generator;

void SetSpeaker(std::uint16_t hz) {
  if (hz == speakerHz) return;
  speakerHz = hz;
  CurrentHost().SetTone(hz);
  if (soundTrace) {
    // A trace with a gap would mislead whoever reads it, so a failed write ends the run.
    if (std::fprintf(soundTrace, "%.3f %u\n", CurrentHost().Time(), static_cast<unsigned>(hz)) <
            0 ||
        std::fflush(soundTrace) != 0) {
      throw ProgramExit{
          1, false,
          std::string("--trace-sound: cannot write the sound trace: ") + std::strerror(errno)};
    }
  }
}

void Push(Keystroke key) {
  if (keyCount == KeyQueueSize) return;
  keyQueue[(keyHead + keyCount) % KeyQueueSize] = key;
  ++keyCount;
  ++unseen;
  ++arrived;
}

// The logic is about to look at the key queue.
void Observe() {
  if (unseen == 0) return;
  if (RecordingActive()) {
    std::array<Keystroke, KeyQueueSize> seen{};
    for (int i = 0; i < unseen; ++i)
      seen[static_cast<std::size_t>(i)] =
          keyQueue[(keyHead + keyCount - unseen + i) % KeyQueueSize];
    recording_hooks::KeysSeen(std::span(seen).first(static_cast<std::size_t>(unseen)));
  }
  unseen = 0;
}

}  // namespace

void recording_hooks::AddPlatformState(Digest& digest) {
  digest.Add(Screen.data(), Screen.size());
  // The DAC's entries, red, green and blue each, as they lie in the table.
  static_assert(sizeof(DacTable) == 3 * 256);
  digest.Add(Dac().data(), sizeof(DacTable));
  digest.AddValue(generator.State());
  digest.AddValue(scanPending ? pendingScan + 256 : 0);
  // Only what the logic has seen: a key that came as the run ended is no part of it.
  for (int i = 0; i < keyCount - unseen; ++i) {
    const Keystroke key = keyQueue[(keyHead + i) % KeyQueueSize];
    digest.AddValue(key.charCode);
    digest.AddValue(key.scanCode);
  }
  digest.AddValue(speakerHz);
}

void SetHost(Host* h) {
  host = h;
}

Host& CurrentHost() {
  if (!host) {
    std::fputs("mukha: no host is set up\n", stderr);
    std::abort();
  }
  return *host;
}

void PushKeystroke(Keystroke key) {
  // A playback's keys come from the recording; the hosts' are ignored.
  if (PlaybackActive()) return;
  Push(key);
}

std::uint64_t KeystrokesArrived() {
  return arrived;
}

void PushRecordedKeystroke(Keystroke key) {
  Push(key);
}

void ResetPlatformState() {
  keyHead = keyCount = unseen = 0;
  skippable = skipping = false;
  scanPending = false;
  pendingScan = 0;
  speakerHz = 0;
  soundTrace = nullptr;
  fixedSeed = false;
  seedBase = 0;
  seedCount = 0;
  generator = Pcg32{};
  ResetRecordingState();
}

void SetSkippable(bool on) {
  skippable = on;
  skipping = false;
}

bool Skippable() {
  return skippable;
}

void SkipNow() {
  if (skippable) skipping = true;
}

bool Skipping() {
  return skipping;
}

void SetFixedSeed(std::uint64_t base) {
  fixedSeed = true;
  seedBase = base;
  seedCount = 0;
}

void SetSoundTrace(std::FILE* out) {
  soundTrace = out;
}

void SetVideoMode(std::uint8_t mode) {
  if (mode == GraphicsMode) {
    Screen.fill(0);
    MarkAllWritten();
    CurrentHost().SetDisplay(DisplayKind::Graphics);
  } else {
    CurrentHost().SetDisplay(DisplayKind::Text);
  }
}

void ClearScreen() {
  Screen.fill(0);
  MarkAllWritten();
}

void WaitTicks(std::int32_t n) {
  recording_hooks::EnterWait(n);
  Host& h = CurrentHost();
  h.Pump();
  const int s = static_cast<int>(h.Ticks() & 0xFF);
  // The plain difference of two low bytes can never reach some counts above 128 from some
  // starting values; a wait of 256 ticks or more ends after 256 ticks instead of never.
  const std::uint64_t giveUp = h.Ticks() + 256;
  for (;;) {
    const std::uint64_t now = h.Ticks();
    const int t = static_cast<int>(now & 0xFF);
    if (std::abs(t - s) >= n || now >= giveUp) break;
    h.SleepUntil(now + 1);
    h.Pump();
  }
  recording_hooks::LeaveCall();
}

std::uint16_t Random(std::uint16_t n) {
  return static_cast<std::uint16_t>(generator.Below(n));
}

std::uint64_t TimeOfDaySeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 100 +
         static_cast<std::uint64_t>(now.tv_nsec) / 10'000'000;
}

void Randomize() {
  const std::uint64_t seed =
      fixedSeed ? SplitMix64(seedBase + seedCount++) : CurrentHost().ClockSeed();
  generator.Seed(recording_hooks::Seed(seed));
}

bool KeyPressed() {
  recording_hooks::EnterPoll();
  Observe();
  bool found = scanPending || keyCount > 0;
  if (!found) {
    Host& h = CurrentHost();
    h.Pump();
    Observe();
    found = keyCount > 0;
    if (!found) h.Idle();
  }
  recording_hooks::LeaveCall();
  return found;
}

std::uint8_t ReadKey() {
  recording_hooks::EnterPoll();
  Observe();
  std::uint8_t code = 0;
  if (scanPending) {
    scanPending = false;
    code = pendingScan;
  } else {
    Host& h = CurrentHost();
    h.Pump();
    Observe();
    while (keyCount == 0) {
      h.WaitForKey();
      h.Pump();
      Observe();
    }
    const Keystroke key = keyQueue[keyHead];
    keyHead = (keyHead + 1) % KeyQueueSize;
    --keyCount;
    if (key.charCode != 0) {
      code = key.charCode;
    } else {
      scanPending = true;
      pendingScan = key.scanCode;
    }
  }
  recording_hooks::LeaveCall();
  return code;
}

void Sound(std::uint16_t hz) {
  if (hz <= 18) return;
  SetSpeaker(hz);
}

void NoSound() {
  SetSpeaker(0);
}

}  // namespace mukha
