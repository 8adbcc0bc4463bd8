// The SDL audio device that plays the emulated speaker.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>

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
  bool IsOpen() const { return device_ != 0; }

  // From `time` (seconds of the monotonic clock) the speaker plays `hz`, 0 for silence.
  void SetTone(double time, std::uint16_t hz);
  // The peak level (VolumeGain), 0 when muted.
  void SetGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<SpeakerRenderer> renderer_;
  std::unique_ptr<AudioTimeline> timeline_;
  ToneQueue queue_;
  std::atomic<float> gain_{0};
};

}  // namespace mukha
