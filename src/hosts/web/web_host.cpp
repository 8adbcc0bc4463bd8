#include "web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <vector>

#include "dom_keys/dom_keys.h"
#include "platform/palette.h"
#include "platform/pause.h"
#include "platform/pit/tick_clock.h"
#include "platform/platform.h"
#include "platform/polling.h"
#include "platform/speaker/speaker.h"

// The page's side (page.js, bundled into mukha.js ahead of the program as `mukhaPage`).
// clang-format off
EM_JS(double, PageNowMs, (), { return performance.now(); });
EM_ASYNC_JS(void, PageWait, (double deadlineMs, int precise), {
  await mukhaPage.wait(deadlineMs, precise);
});
EM_JS(int, PageTakeEvent, (char* text, int size), { return mukhaPage.takeEvent(text, size); });
EM_JS(void, PagePresent, (const void* rgba), { mukhaPage.present(rgba); });
EM_JS(void, PageSetDisplay, (int graphics), { mukhaPage.setDisplay(graphics); });
EM_JS(void, PageSetPaused, (int paused), { mukhaPage.setPaused(paused); });
EM_JS(void, PageHostReady, (int volume, int mute), { mukhaPage.hostReady(volume, mute); });
EM_JS(void, PageProgramEnd, (int code), { mukhaPage.programEnd(code); });
// clang-format on

namespace mukha {

namespace {

// The event kinds page.js queues (in the low byte of what PageTakeEvent returns).
enum PageEvent : int {
  NoEvent = -1,
  KeyEvent = 1,      // text: "key\ncode" of a KeyboardEvent
  Hidden = 2,        // the tab went out of view
  Visible = 3,       // and came back
  PauseKey = 4,      // the Pause key
  PadKeystroke = 5,  // a gamepad's keystroke: character code and scan code in bytes 1 and 2
};

constexpr std::size_t LatenessSamples = 4096;
// The audio blocks' host time is this far behind the callback: two blocks and 4 ms.
constexpr double ExtraLatencySeconds = 0.004;

class WebHost;
WebHost* activeHost = nullptr;

class WebHost final : public Host {
 public:
  WebHost(const WebSettings& settings, Timeline& timeline)
      : timeline_(timeline),
        clock_(NowNs()),
        pause_(clock_),
        polling_(timeline),
        volume_(settings.volume),
        muted_(settings.mute),
        rgba_(ScreenWidth * ScreenHeight) {
    activeHost = this;
    PageHostReady(volume_, muted_ ? 1 : 0);
  }
  ~WebHost() override { activeHost = nullptr; }

  std::uint64_t Ticks() override { return clock_.TicksAt(NowNs()); }
  double Time() override { return clock_.TimeAt(NowNs()); }
  void SleepUntil(std::uint64_t tick) override;
  void Idle() override;
  void WaitForKey() override;
  void Pump() override;
  void SetTone(std::uint16_t hz) override;
  void SetDisplay(DisplayKind kind) override;
  std::uint64_t ClockSeed() override;

  // Called by the page (see the exported functions below).
  void StartAudio(int sampleRate, int blockSize);
  const float* RenderAudio(int count, double nowMs);
  void SetSound(int volume, bool mute);
  const double* Timing();
  void ResetTiming();

 private:
  static std::int64_t NowNs() { return std::llround(PageNowMs() * 1e6); }
  static double Seconds(double ms) { return ms / 1000; }
  void Present();
  // Waits until `deadlineNs` on the clock (a negative one: until an event) or an event;
  // `precise` for a tick's deadline, which costs a little more.
  void Wait(std::int64_t deadlineNs, bool precise = false);
  // The same, or until the script's next event.
  void WaitForEvent(std::int64_t deadlineNs);
  void HandleEvent(int event, const char* text);
  void SetPaused(Pause::Reason reason, bool on);
  float Gain() const { return muted_ ? 0.0f : VolumeGain(volume_); }

  Timeline& timeline_;
  TickClock clock_;
  Pause pause_;
  PollingLoop polling_;
  int volume_;
  bool muted_;
  bool graphics_ = false;

  // The picture last shown, to skip frames that changed nothing.
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> shown_{};
  DacTable shownDac_{};
  bool shownAny_ = false;
  std::vector<std::uint32_t> rgba_;

  ToneQueue tones_;
  std::unique_ptr<SpeakerRenderer> speaker_;
  std::unique_ptr<AudioTimeline> audioTime_;
  std::vector<float> audioBlock_;

  // How the waits for a tick went: wakes, the first and last of them (page time, tick), and
  // the lateness of the most recent ones.
  std::uint64_t wakes_ = 0;
  double firstWakeMs_ = 0, lastWakeMs_ = 0;
  std::uint64_t firstWakeTick_ = 0, lastWakeTick_ = 0;
  std::vector<double> lateness_;
  std::size_t latenessNext_ = 0;
  std::vector<double> timing_;
};

void WebHost::Present() {
  if (!graphics_) return;
  const DacTable& dac = Dac();
  if (shownAny_ && Screen == shown_ && dac == shownDac_) return;
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Canvas pixels are bytes R, G, B, A in memory order: little-endian A B G R.
    colours[i] = 0xFF000000u | static_cast<std::uint32_t>(ExpandChannel(dac[i].b)) << 16 |
                 static_cast<std::uint32_t>(ExpandChannel(dac[i].g)) << 8 | ExpandChannel(dac[i].r);
  }
  for (std::size_t i = 0; i < Screen.size(); ++i)
    rgba_[i] = colours[Screen[i]];
  shown_ = Screen;
  shownDac_ = dac;
  shownAny_ = true;
  PagePresent(rgba_.data());
}

void WebHost::Wait(std::int64_t deadlineNs, bool precise) {
  PageWait(deadlineNs < 0 ? -1.0 : static_cast<double>(deadlineNs) / 1e6, precise ? 1 : 0);
}

void WebHost::SleepUntil(std::uint64_t tick) {
  polling_.Restart();
  // The logic has drawn its step and waits: now it is shown.
  Present();
  if (pause_.Paused()) {
    Wait(-1);
    return;
  }
  const std::int64_t deadline = clock_.DeadlineNs(tick);
  // The page's timer rounds up to whole milliseconds, so it does not wake before the
  // deadline. (No busy wait for a timer that woke early: under the browser's virtual time
  // the clock stands still while the program runs.)
  Wait(deadline, true);
  const std::int64_t now = NowNs();
  if (now < deadline || pause_.Paused()) return;  // an event woke us
  const double nowMs = static_cast<double>(now) / 1e6;
  if (wakes_ == 0) {
    firstWakeMs_ = nowMs;
    firstWakeTick_ = tick;
  }
  ++wakes_;
  lastWakeMs_ = nowMs;
  lastWakeTick_ = tick;
  const double late = static_cast<double>(now - deadline) / 1e6;
  if (lateness_.size() < LatenessSamples) {
    lateness_.push_back(late);
  } else {
    lateness_[latenessNext_] = late;
    latenessNext_ = (latenessNext_ + 1) % LatenessSamples;
  }
}

void WebHost::Idle() {
  // A KeyPressed that finds nothing returns at once, as in a game step; a loop that keeps
  // polling (PollingLoop) blocks until a key, the script's next event or the next tick, and
  // one that still polls after that (the main menu) until a key or the script's next event.
  // (Never a busy wait for the clock: under headless Chromium's virtual time the clock stands
  // still while the program runs.)
  if (!polling_.EmptyPoll()) return;
  Present();
  // The first time not past the next tick, so that a run of steps that poll and never wait
  // is held up by a tick at most.
  const bool first = polling_.JustStartedIdling();
  WaitForEvent(first && !pause_.Paused() ? clock_.DeadlineNs(Ticks() + 1) : -1);
}

void WebHost::WaitForKey() {
  polling_.Restart();
  Present();
  WaitForEvent(-1);
}

void WebHost::WaitForEvent(std::int64_t deadlineNs) {
  if (!pause_.Paused()) {
    // The script's next key or end falls on its tick's boundary.
    if (auto next = timeline_.NextEventTick()) {
      const std::int64_t due = clock_.DeadlineNs(*next);
      if (deadlineNs < 0 || due < deadlineNs) deadlineNs = due;
    }
  }
  Wait(deadlineNs);
}

void WebHost::Pump() {
  char text[128];
  bool anything = false;
  for (int event; (event = PageTakeEvent(text, sizeof text)) != NoEvent;) {
    HandleEvent(event, text);
    anything = true;
  }
  timeline_.Reach(Ticks());
  // Whatever the page sent gives the logic something to do, as a key or a scripted event
  // does: polling counts afresh.
  if (anything) polling_.Restart();
}

void WebHost::HandleEvent(int event, const char* text) {
  switch (event & 0xFF) {
    case KeyEvent: {
      if (pause_.Paused()) break;
      const std::string_view both(text);
      const auto gap = both.find('\n');
      if (gap == std::string_view::npos) break;
      if (auto key = KeystrokeForDomKey(both.substr(0, gap), both.substr(gap + 1)))
        PushKeystroke(*key);
      break;
    }
    case PadKeystroke:
      if (!pause_.Paused()) {
        PushKeystroke(
            {static_cast<std::uint8_t>(event >> 8), static_cast<std::uint8_t>(event >> 16)});
      }
      break;
    case Hidden:
      SetPaused(Pause::Away, true);
      break;
    case Visible:
      SetPaused(Pause::Away, false);
      break;
    case PauseKey:
      if (graphics_) SetPaused(Pause::PauseKey, !pause_.PausedBy(Pause::PauseKey));
      break;
    default:
      break;
  }
}

void WebHost::SetPaused(Pause::Reason reason, bool on) {
  const double nowMs = PageNowMs();
  // The clock stops, so no tick is owed afterwards; the speaker is silent meanwhile.
  if (!pause_.Set(reason, on, std::llround(nowMs * 1e6))) return;
  tones_.Push({Seconds(nowMs), pause_.Speaker()});
  PageSetPaused(pause_.Paused() ? 1 : 0);
}

void WebHost::SetTone(std::uint16_t hz) {
  if (pause_.SetTone(hz) && speaker_) tones_.Push({Seconds(PageNowMs()), hz});
}

void WebHost::SetDisplay(DisplayKind kind) {
  graphics_ = kind == DisplayKind::Graphics;
  shownAny_ = false;
  PageSetDisplay(graphics_ ? 1 : 0);
}

std::uint64_t WebHost::ClockSeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 100 +
         static_cast<std::uint64_t>(now.tv_nsec) / 10'000'000;
}

void WebHost::StartAudio(int sampleRate, int blockSize) {
  speaker_ = std::make_unique<SpeakerRenderer>(sampleRate);
  speaker_->SetGain(Gain());
  audioTime_ = std::make_unique<AudioTimeline>(sampleRate,
                                               2.0 * blockSize / sampleRate + ExtraLatencySeconds);
  audioBlock_.assign(static_cast<std::size_t>(blockSize), 0.0f);
  if (pause_.Speaker()) tones_.Push({Seconds(PageNowMs()), pause_.Speaker()});
}

const float* WebHost::RenderAudio(int count, double nowMs) {
  if (!speaker_ || count <= 0) return nullptr;
  if (audioBlock_.size() < static_cast<std::size_t>(count))
    audioBlock_.resize(static_cast<std::size_t>(count));
  const double start = audioTime_->BlockStart(Seconds(nowMs), count);
  speaker_->Render(audioBlock_.data(), count, start, tones_);
  return audioBlock_.data();
}

void WebHost::SetSound(int volume, bool mute) {
  volume_ = std::clamp(volume, 0, FullVolume);
  muted_ = mute;
  if (speaker_) speaker_->SetGain(Gain());
}

const double* WebHost::Timing() {
  std::vector<double> sorted = lateness_;
  std::sort(sorted.begin(), sorted.end());
  const auto quantile = [&](double q) {
    if (sorted.empty()) return 0.0;
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))];
  };
  timing_ = {static_cast<double>(Ticks()),
             static_cast<double>(wakes_),
             firstWakeMs_,
             static_cast<double>(firstWakeTick_),
             lastWakeMs_,
             static_cast<double>(lastWakeTick_),
             quantile(0.5),
             quantile(0.99),
             sorted.empty() ? 0.0 : sorted.back()};
  return timing_.data();
}

void WebHost::ResetTiming() {
  wakes_ = 0;
  lateness_.clear();
  latenessNext_ = 0;
}

}  // namespace

std::unique_ptr<Host> MakeWebHost(const WebSettings& settings, Timeline& timeline) {
  return std::make_unique<WebHost>(settings, timeline);
}

void ReportProgramEnd(int code) {
  PageProgramEnd(code);
}

}  // namespace mukha

// Called by page.js while the logic waits.
extern "C" {

EMSCRIPTEN_KEEPALIVE void mukha_audio_start(int sampleRate, int blockSize) {
  if (mukha::activeHost) mukha::activeHost->StartAudio(sampleRate, blockSize);
}

// Renders one block of the speaker; nullptr before the program runs or after it ended.
EMSCRIPTEN_KEEPALIVE const float* mukha_audio_render(int count, double nowMs) {
  return mukha::activeHost ? mukha::activeHost->RenderAudio(count, nowMs) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void mukha_set_sound(int volume, int mute) {
  if (mukha::activeHost) mukha::activeHost->SetSound(volume, mute != 0);
}

// For the tests and measurements: the tick count now (-1 without a host).
EMSCRIPTEN_KEEPALIVE double mukha_ticks() {
  return mukha::activeHost ? static_cast<double>(mukha::activeHost->Ticks()) : -1;
}

// For the tests and measurements: the tick count now; wakes for a tick, the first and last
// (page time in ms, tick); the median, 99th percentile and largest lateness in ms.
EMSCRIPTEN_KEEPALIVE const double* mukha_timing() {
  return mukha::activeHost ? mukha::activeHost->Timing() : nullptr;
}

EMSCRIPTEN_KEEPALIVE void mukha_timing_reset() {
  if (mukha::activeHost) mukha::activeHost->ResetTiming();
}

// For the tests: plays a tone through the speaker operations, as the game does (0: off).
EMSCRIPTEN_KEEPALIVE void mukha_test_tone(int hz) {
  if (!mukha::activeHost) return;
  if (hz > 0) {
    mukha::Sound(static_cast<std::uint16_t>(hz));
  } else {
    mukha::NoSound();
  }
}

// For the tests: the Screen (320x200 palette indices).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* mukha_screen() {
  return mukha::Screen.data();
}

}  // extern "C"
