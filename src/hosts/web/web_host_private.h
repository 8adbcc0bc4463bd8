// The browser host's class, shared by web_host.cpp (the clock, the waits, the page's events,
// the pause and the speaker) and web_exports.cpp (what the page calls).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pause.h"
#include "platform/pit/tick_clock.h"
#include "platform/polling.h"
#include "web/web_host.h"
#include "web/web_picture.h"

namespace mukha::web_host {

class WebHost final : public Host {
 public:
  WebHost(const WindowSettings& settings, Timeline& timeline);
  ~WebHost() override;

  std::uint64_t Ticks() override;
  double Time() override;
  void SleepUntil(std::uint64_t tick) override;
  void Idle() override;
  void WaitForKey() override;
  void Pump() override;
  void SetTone(std::uint16_t hz) override;
  void SetDisplay(DisplayKind kind) override;
  std::uint64_t ClockSeed() override;
  bool FollowRecordedTick(std::uint64_t tick, bool waiting) override;

  // Called by the page (web_exports.cpp).
  void AudioStarted();
  void SetSound(int volume, bool mute);
  WebPicture& Picture() { return picture_; }
  // Shows the Screen (or the paused frame) now, as the last wait left it.
  void Redraw();
  const double* Timing();
  void ResetTiming();

 private:
  void Present();
  // Waits until `deadlineNs` on the clock (a negative one: until an event) or an event;
  // `precise` for a tick's deadline, which costs a little more.
  void Wait(std::int64_t deadlineNs, bool precise = false);
  // The same, or until the script's next event.
  void WaitForEvent(std::int64_t deadlineNs);
  void HandleEvent(int event, const char* text);
  void HandleKey(Keystroke key);
  // Whether the host answers a scripted or typed key itself: Esc while the title may be
  // skipped skips it.
  bool TakesKey(Keystroke key);
  static bool TakesScriptedKey(void* host, Keystroke key);
  void SetPaused(Pause::Reason reason, bool on);
  // The player looks elsewhere: the tab is hidden, or the window has lost the focus (which
  // pauses only with the focus pause, and only in graphics mode).
  void UpdateAway();
  void SendTone(std::uint16_t hz);
  float Gain() const;
  void NoteWake(std::int64_t now, std::int64_t deadline, std::uint64_t tick);

  Timeline& timeline_;
  TickClock clock_;
  Pause pause_;
  PollingLoop polling_;
  int volume_;
  bool muted_;
  bool focusPause_;
  bool graphics_ = false;
  bool hidden_ = false, blurred_ = false;
  WebPicture picture_;

  // How the waits for a tick went: wakes, the first and last of them (page time, tick), and
  // the lateness of the most recent ones.
  std::uint64_t wakes_ = 0;
  double firstWakeMs_ = 0, lastWakeMs_ = 0;
  std::uint64_t firstWakeTick_ = 0, lastWakeTick_ = 0;
  std::vector<double> lateness_;
  std::size_t latenessNext_ = 0;
  std::vector<double> timing_;
};

// The host the page's calls reach; nullptr before the program runs and after it ended.
extern WebHost* activeHost;

}  // namespace mukha::web_host
