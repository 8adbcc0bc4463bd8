// The SDL audio device that plays the emulated speaker. The device is open only while the
// speaker sounds: once it has been silent long enough for the filters' tails to die away, a
// thread of its own closes the device, so that silence costs no processor time (nor keeps
// the sound server and the sound card awake), and opens it again for the next tone.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/speaker/speaker.h"

namespace mukha {

class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput();

  // Opens the default device; false with a one-line reason in *error (no sound then).
  bool Open(std::string* error);

  // From `time` (seconds of the monotonic clock) the speaker plays `hz`, 0 for silence.
  void SetTone(double time, std::uint16_t hz);
  // The peak level (VolumeGain), 0 when muted.
  void SetGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  // The thread that closes the device when the gate allows and opens it again when a change
  // is queued.
  void Control();
  // Opens the device with the renderer's format and starts it; false when that fails.
  bool Start();
  void Wake();

  SDL_AudioSpec want_{};
  SDL_AudioDeviceID device_ = 0;  // touched by Open, then only by the control thread
  std::unique_ptr<SpeakerRenderer> renderer_;
  std::unique_ptr<AudioTimeline> timeline_;
  ToneQueue queue_;
  SilenceGate gate_;
  std::atomic<float> gain_{0};
  // Whether the device is open, or about to be, as the logic's SetTone sees it.
  std::atomic<bool> streaming_{false};
  std::atomic<bool> quit_{false};
  std::atomic<std::uint32_t> wakeups_{0};
  std::thread control_;
};

}  // namespace mukha
