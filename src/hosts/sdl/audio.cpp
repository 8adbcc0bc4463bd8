#include "sdl/audio.h"

#include "sdl/monotonic_clock.h"

namespace mukha {

AudioOutput::~AudioOutput() {
  if (control_.joinable()) {
    quit_.store(true);
    Wake();
    control_.join();
  }
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool AudioOutput::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  want_.freq = 48000;
  want_.format = AUDIO_F32SYS;
  want_.channels = 1;
  // 10.7 ms blocks: short enough for a latency of a few hundredths of a second, long enough
  // that the audio thread wakes rarely (each wake-up costs more than rendering the block).
  want_.samples = 512;
  want_.callback = &AudioOutput::Callback;
  want_.userdata = this;
  // The first opening tells whether there is a device at all, and its rate; the speaker is
  // silent at start, so the control thread soon closes it again.
  if (!Start()) {
    *error = SDL_GetError();
    return false;
  }
  control_ = std::thread(&AudioOutput::Control, this);
  return true;
}

bool AudioOutput::Start() {
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want_, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) return false;
  // The renderer lives on across stops, so a tone after a silence starts with the phase and
  // the state it would have had in a stream that never stopped.
  if (!renderer_ || renderer_->SampleRate() != have.freq) {
    renderer_ = std::make_unique<SpeakerRenderer>(have.freq);
  }
  // Every change must be known before the block that plays it is rendered: two blocks of
  // slack behind the callback, which may come a block early or late.
  const double block = static_cast<double>(have.samples) / have.freq;
  timeline_ = std::make_unique<AudioTimeline>(have.freq, 2 * block + 0.004);
  streaming_.store(true);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Wake() {
  wakeups_.fetch_add(1);
  wakeups_.notify_one();
}

void AudioOutput::Control() {
  std::uint32_t seen = wakeups_.load();
  while (!quit_.load()) {
    if (device_ != 0 && gate_.MayStop(queue_.Pushed())) {
      // Announced before the last look at the queue: a SetTone that pushes after that look
      // sees the stream stopped and wakes this thread to start it again.
      streaming_.store(false);
      if (gate_.MayStop(queue_.Pushed())) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
      } else {
        streaming_.store(true);
      }
    }
    if (device_ == 0 && queue_.Pushed() != queue_.Popped()) {
      // A device that cannot be opened again leaves the change queued for the next try.
      Start();
    }
    wakeups_.wait(seen);
    seen = wakeups_.load();
  }
}

void AudioOutput::SetTone(double time, std::uint16_t hz) {
  if (!control_.joinable()) return;
  queue_.Push({time, hz});
  // The push must be seen before the stream's state is read (the control thread stores its
  // state and then reads the queue): one of the two sees the other.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (!streaming_.load()) Wake();
}

void AudioOutput::Callback(void* userdata, Uint8* stream, int bytes) {
  auto* self = static_cast<AudioOutput*>(userdata);
  const int count = bytes / static_cast<int>(sizeof(float));
  const double now = static_cast<double>(MonotonicNs()) * 1e-9;
  self->renderer_->SetGain(self->gain_.load(std::memory_order_relaxed));
  if (RenderBlock(reinterpret_cast<float*>(stream), count, now, *self->renderer_, *self->timeline_,
                  self->queue_, self->gate_)
          .stoppable) {
    self->Wake();
  }
}

}  // namespace mukha
