#include "platform/sdl/audio.h"

#include "platform/pit/tick_clock.h"

namespace mukha {

AudioOutput::~AudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool AudioOutput::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  // 10.7 ms blocks: short enough for a latency of a few hundredths of a second, long enough
  // that the audio thread wakes rarely (each wake-up costs more than rendering the block).
  want.samples = 512;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    *error = SDL_GetError();
    return false;
  }
  renderer_ = std::make_unique<SpeakerRenderer>(have.freq);
  // Every change must be known before the block that plays it is rendered: two blocks of
  // slack behind the callback, which may come a block early or late.
  const double block = static_cast<double>(have.samples) / have.freq;
  timeline_ = std::make_unique<AudioTimeline>(have.freq, 2 * block + 0.004);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::SetTone(double time, std::uint16_t hz) {
  if (device_ != 0) queue_.Push({time, hz});
}

void AudioOutput::Callback(void* userdata, Uint8* stream, int bytes) {
  auto* self = static_cast<AudioOutput*>(userdata);
  const int count = bytes / static_cast<int>(sizeof(float));
  const double now = static_cast<double>(MonotonicNs()) * 1e-9;
  self->renderer_->SetGain(self->gain_.load(std::memory_order_relaxed));
  self->renderer_->Render(reinterpret_cast<float*>(stream), count,
                          self->timeline_->BlockStart(now, count), self->queue_);
}

}  // namespace mukha
