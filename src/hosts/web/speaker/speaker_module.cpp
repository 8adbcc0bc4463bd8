// The emulated speaker as a small WebAssembly module of its own, for the page's audio worklet
// (speaker-worklet.js): the core's SpeakerRenderer, AudioTimeline and SilenceGate, rendering
// on the browser's audio thread the tone changes the page posts from the program's thread.
// The worklet cannot call into the program's module, which runs on the page's thread, so the
// renderer is built into this one. Everything is static: the module needs no allocator and
// imports nothing but what the C++ library's maths may.
#include <optional>

#include "platform/speaker/speaker.h"

namespace {

std::optional<mukha::SpeakerRenderer> renderer;
std::optional<mukha::AudioTimeline> timeline;
mukha::ToneQueue queue;
mukha::SilenceGate gate;
int sampleRate = 48000;
double latency = 0;
// One render quantum of Web Audio; the worklet asks for no more at a time.
constexpr int MaxBlock = 1024;
float block[MaxBlock];

}  // namespace

extern "C" {

// A renderer for `rate` samples a second, whose blocks run `latencySeconds` behind the host
// clock. The renderer lives on across stops of the stream (speaker_restart), so a tone after
// a silence starts with the state it would have had in a stream that never stopped.
__attribute__((export_name("speaker_open"))) void SpeakerOpen(int rate, double latencySeconds) {
  if (!renderer || renderer->SampleRate() != rate) renderer.emplace(rate);
  sampleRate = rate;
  latency = latencySeconds;
  timeline.emplace(sampleRate, latency);
}

// The stream starts again after a stop: its blocks are timed afresh.
__attribute__((export_name("speaker_restart"))) void SpeakerRestart() {
  timeline.emplace(sampleRate, latency);
}

// A tone change from `time` (seconds of the page's clock); 0 when the queue is full.
__attribute__((export_name("speaker_tone"))) int SpeakerTone(double time, int hz) {
  return queue.Push({time, static_cast<std::uint16_t>(hz)}) ? 1 : 0;
}

__attribute__((export_name("speaker_gain"))) void SpeakerGain(float gain) {
  if (renderer) renderer->SetGain(gain);
}

// Renders `count` samples asked for at `now` (seconds of the page's clock) and returns them;
// speaker_stoppable then tells whether the stream may stop.
__attribute__((export_name("speaker_render"))) const float* SpeakerRender(int count, double now) {
  if (!renderer || count <= 0 || count > MaxBlock) return nullptr;
  mukha::RenderBlock(block, count, now, *renderer, *timeline, queue, gate);
  return block;
}

// The last block was silence with every change queued so far applied: the stream may stop.
__attribute__((export_name("speaker_stoppable"))) int SpeakerStoppable() {
  return gate.MayStop(queue.Pushed()) ? 1 : 0;
}

}  // extern "C"
