// The interface a backend implements to stand behind the platform operations: time, key
// events, the picture, the speaker and the display mode. The rules of those operations
// (platform.h) live above this line and never in a backend.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace mukha {

// One keystroke as the keyboard delivers it: a character code (0 for keys that have none,
// such as the arrows) and a scan code.
struct Keystroke {
  std::uint8_t charCode = 0;
  std::uint8_t scanCode = 0;
};

enum class DisplayKind { Text, Graphics };

class Host {
 public:
  virtual ~Host() = default;

  // Whole ticks of the 18.2 Hz clock since the program started.
  virtual std::uint64_t Ticks() = 0;
  // The same clock with its fraction, for stamping speaker changes.
  virtual double Time() = 0;
  // Returns once Ticks() has reached `tick` (sleeping, never spinning), or earlier when an
  // event needs handling; callers check the clock again.
  virtual void SleepUntil(std::uint64_t tick) = 0;
  // KeyPressed found no key: idle briefly so that polling loops cost next to nothing.
  virtual void Idle() = 0;
  // ReadKey found no key: block until one may have arrived.
  virtual void WaitForKey() = 0;
  // Moves pending host events into the key queue (PushKeystroke) and fires the scripted
  // events that are due. A host shows the Screen when the logic waits (SleepUntil, and Idle
  // or WaitForKey in a polling loop), not from every Pump, which may come mid-step.
  virtual void Pump() = 0;
  // The speaker: 0 is silence, otherwise a square wave of that frequency.
  virtual void SetTone(std::uint16_t hz) = 0;
  virtual void SetDisplay(DisplayKind kind) = 0;
  // A seed taken from the clock, for Randomize.
  virtual std::uint64_t ClockSeed() = 0;
  // During a playback that keeps the recorded time: the recorded run's clock read `tick` at
  // this place (`waiting`: the start or end of a wait, else a poll). The host brings its own
  // clock to it: on at once or by sleeping, or back if the host is running late, firing the
  // timeline's events on the way. False when it is past `tick` and cannot go back: the
  // playback has left the recorded run's course.
  virtual bool FollowRecordedTick(std::uint64_t tick, bool waiting) {
    (void)waiting;
    return Ticks() == tick;
  }
};

// The time of day as a clock seed: hundredths of a second since the epoch, the resolution
// of the PC's clock that the game's seed once came from.
std::uint64_t TimeOfDaySeed();

// The host the platform operations use; set once by the program shell (or a test).
void SetHost(Host* host);
Host& CurrentHost();

// Puts one keystroke at the end of the key queue (dropped when the queue is full, as a PC
// keyboard buffer does). Called by hosts from Pump.
void PushKeystroke(Keystroke key);

// How many keystrokes have entered the key queue since the program started: a host whose
// polling loop blocks after a run of empty polls counts afresh once a key has come, so that
// the poll which drains it returns at once.
std::uint64_t KeystrokesArrived();

// Empties the key queue and the pending scan code, and silences the speaker state; used
// between test cases.
void ResetPlatformState();

// Fixed seeds for Randomize: the k-th call after this seeds from a value derived from
// `base` and k, so a run with a given seed is the same everywhere.
void SetFixedSeed(std::uint64_t base);

// Writes one line per speaker change, "TICK HZ", to `out` (nullptr: no trace).
void SetSoundTrace(std::FILE* out);

// Whether the logic is in a stretch it marked skippable (SetSkippable); SkipNow asks for the
// rest of it to run at once, until the stretch ends, and Skipping tells whether it was asked.
bool Skippable();
void SkipNow();
bool Skipping();

// Thrown by a host to end the program from wherever the logic is: the code to exit with,
// whether the exit banner is printed (the text console is shown either way), and a message
// for stderr.
struct ProgramExit {
  int code = 0;
  bool banner = false;
  std::string message;
};

}  // namespace mukha
