#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string_view>

#include "dom_keys/dom_keys.h"
#include "platform/keystrokes.h"
#include "platform/platform.h"
#include "platform/recording.h"
#include "platform/speaker/speaker.h"
#include "web/web_host_private.h"

// The page's side (page/*.js, bundled into mukha.js ahead of the program as `mukhaPage`).
// clang-format off
EM_JS(double, PageNowMs, (), { return performance.now(); });
EM_ASYNC_JS(void, PageWait, (double deadlineMs, int precise), {
  await mukhaPage.wait(deadlineMs, precise);
});
EM_JS(int, PageTakeEvent, (char* text, int size), { return mukhaPage.takeEvent(text, size); });
EM_JS(void, PageSetDisplay, (int graphics), { mukhaPage.setDisplay(graphics); });
EM_JS(void, PageSetPaused, (int paused), { mukhaPage.setPaused(paused); });
EM_JS(void, PageHostReady, (int volume, int mute), { mukhaPage.hostReady(volume, mute); });
EM_JS(void, PageTone, (double seconds, int hz), { mukhaSound.tone(seconds, hz); });
EM_JS(void, PageSetGain, (double gain), { mukhaSound.setGain(gain); });
EM_JS(void, PageProgramEnd, (int code, unsigned high, unsigned low, unsigned firstHigh,
                             unsigned firstLow), {
  mukhaPage.programEnd(code, [high, low], [firstHigh, firstLow]);
});
// clang-format on

namespace mukha {

namespace web_host {

namespace {

// The event kinds the page queues (in the low byte of what PageTakeEvent returns).
enum PageEvent : int {
  NoEvent = -1,
  KeyEvent = 1,  // text: "key\ncode" of a KeyboardEvent, or of the key a control stands for
  Hidden = 2,    // the tab went out of view
  Visible = 3,   // and came back
  PauseKey = 4,  // the Pause key, a gamepad's Start or the touch controls' pause
  Blurred = 5,   // the page's window lost the focus
  Focused = 6,   // and has it again
};

constexpr std::size_t LatenessSamples = 4096;

std::int64_t NowNs() {
  return std::llround(PageNowMs() * 1e6);
}

double Seconds(std::int64_t ns) {
  return static_cast<double>(ns) / 1e9;
}

}  // namespace

WebHost* activeHost = nullptr;

WebHost::WebHost(const WindowSettings& settings, Timeline& timeline)
    : timeline_(timeline),
      clock_(NowNs()),
      pause_(clock_),
      polling_(timeline),
      volume_(settings.volume),
      muted_(settings.mute),
      focusPause_(settings.focusPause),
      picture_(settings.pauseBanner) {
  activeHost = this;
  PageHostReady(volume_, muted_ ? 1 : 0);
  PageSetGain(Gain());
}

WebHost::~WebHost() {
  activeHost = nullptr;
}

std::uint64_t WebHost::Ticks() {
  return clock_.TicksAt(NowNs());
}

double WebHost::Time() {
  return clock_.TimeAt(NowNs());
}

void WebHost::Present() {
  if (graphics_) picture_.Show();
}

void WebHost::Redraw() {
  picture_.Invalidate();
  Present();
}

void WebHost::Wait(std::int64_t deadlineNs, bool precise) {
  PageWait(deadlineNs < 0 ? -1.0 : static_cast<double>(deadlineNs) / 1e6, precise ? 1 : 0);
}

void WebHost::SleepUntil(std::uint64_t tick) {
  polling_.Restart();
  if (Skipping() && !pause_.Paused()) {
    // The rest of the title runs at once: the clock jumps to the tick, as the headless
    // host's does, and the finished picture is shown when the menu waits.
    clock_.SkipTo(NowNs(), tick);
    return;
  }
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
  NoteWake(now, deadline, tick);
}

void WebHost::NoteWake(std::int64_t now, std::int64_t deadline, std::uint64_t tick) {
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
  if (PlaybackActive()) {
    // As on the desktop: a playback's key comes at its poll, so no poll passes while paused;
    // where the playback keeps the recorded time, the polls wait where the recorded ones did
    // (FollowRecordedTick) and none blocks here; without a time track, once the key's tick
    // has come the polls before it pass at once.
    while (pause_.Paused()) {
      Present();
      Wait(-1);
      Pump();
    }
    if (PlaybackKeepsTime()) {
      if (polling_.EmptyPoll()) Present();
      return;
    }
    if (PlaybackKeyOverdue(Ticks())) return;
  }
  if (!polling_.EmptyPoll()) return;
  Present();
  // The first time not past the next tick, so that a run of steps that poll and never wait
  // is held up by a tick at most.
  const bool first = polling_.JustStartedIdling();
  WaitForEvent(first && !pause_.Paused() ? clock_.DeadlineNs(Ticks() + 1) : -1);
}

bool WebHost::FollowRecordedTick(std::uint64_t tick, bool waiting) {
  for (;;) {
    const std::int64_t now = NowNs();
    if (clock_.ReachRecordedTick(now, tick)) return true;
    // Early: the recorded run came here later. Wait for it with the picture on view (a step
    // is drawn at a wait, a polling loop's picture once it only polls), answering the page's
    // events; while paused the clock stands still.
    if (waiting || polling_.Idling()) Present();
    Wait(pause_.Paused() ? -1 : clock_.DeadlineNs(tick), true);
    Pump();
  }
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
  timeline_.Reach(Ticks(), &WebHost::TakesScriptedKey, this);
  // Whatever the page sent gives the logic something to do, as a key or a scripted event
  // does: polling counts afresh.
  if (anything) polling_.Restart();
}

void WebHost::HandleEvent(int event, const char* text) {
  switch (event & 0xFF) {
    case KeyEvent: {
      const std::string_view both(text);
      const auto gap = both.find('\n');
      if (gap == std::string_view::npos) break;
      const std::string_view key = both.substr(0, gap);
      // A playback takes its keys from the recording; Esc stops it.
      if (PlaybackActive()) {
        if (key == "Escape") throw ProgramExit{0, true, {}};
        break;
      }
      if (auto stroke = KeystrokeForDomKey(key, both.substr(gap + 1))) HandleKey(*stroke);
      break;
    }
    case Hidden:
    case Visible:
      hidden_ = (event & 0xFF) == Hidden;
      UpdateAway();
      break;
    case Blurred:
    case Focused:
      blurred_ = (event & 0xFF) == Blurred;
      UpdateAway();
      break;
    case PauseKey:
      if (graphics_) SetPaused(Pause::PauseKey, !pause_.PausedBy(Pause::PauseKey));
      break;
    default:
      break;
  }
}

void WebHost::HandleKey(Keystroke key) {
  // While paused every key is dropped.
  if (pause_.Paused() || TakesKey(key)) return;
  PushKeystroke(key);
}

bool WebHost::TakesKey(Keystroke key) {
  if (pause_.Paused() || !Skippable() || key.charCode != keys::Esc.charCode ||
      key.scanCode != keys::Esc.scanCode) {
    return false;
  }
  SkipNow();
  return true;
}

bool WebHost::TakesScriptedKey(void* host, Keystroke key) {
  return static_cast<WebHost*>(host)->TakesKey(key);
}

void WebHost::UpdateAway() {
  SetPaused(Pause::Away, hidden_ || (blurred_ && focusPause_ && graphics_));
}

void WebHost::SetPaused(Pause::Reason reason, bool on) {
  // The clock stops, so no tick is owed afterwards; the speaker is silent meanwhile.
  if (!pause_.Set(reason, on, NowNs())) return;
  SendTone(pause_.Speaker());
  // Shown at the next wait, never in the middle of a step.
  picture_.SetPaused(pause_.Paused());
  PageSetPaused(pause_.Paused() ? 1 : 0);
}

void WebHost::SetTone(std::uint16_t hz) {
  if (pause_.SetTone(hz)) SendTone(hz);
}

void WebHost::SendTone(std::uint16_t hz) {
  PageTone(Seconds(NowNs()), hz);
}

void WebHost::AudioStarted() {
  if (pause_.Speaker()) SendTone(pause_.Speaker());
}

float WebHost::Gain() const {
  return muted_ ? 0.0f : VolumeGain(volume_);
}

void WebHost::SetSound(int volume, bool mute) {
  volume_ = std::clamp(volume, 0, FullVolume);
  muted_ = mute;
  PageSetGain(Gain());
}

void WebHost::SetDisplay(DisplayKind kind) {
  graphics_ = kind == DisplayKind::Graphics;
  UpdateAway();
  picture_.Invalidate();
  PageSetDisplay(graphics_ ? 1 : 0);
}

std::uint64_t WebHost::ClockSeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 100 +
         static_cast<std::uint64_t>(now.tv_nsec) / 10'000'000;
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

}  // namespace web_host

std::unique_ptr<Host> MakeWebHost(const WindowSettings& settings, Timeline& timeline) {
  return std::make_unique<web_host::WebHost>(settings, timeline);
}

void ReportProgramEnd(int code) {
  // The state the run ended in, as a recording's end holds it (in the digest of today's
  // format and of the first one): the tests compare it with the headless host's.
  const std::uint64_t hash = StateHash(DigestKind::Xxh3), first = StateHash(DigestKind::Fnv1a);
  PageProgramEnd(code, static_cast<unsigned>(hash >> 32), static_cast<unsigned>(hash),
                 static_cast<unsigned>(first >> 32), static_cast<unsigned>(first));
}

}  // namespace mukha
