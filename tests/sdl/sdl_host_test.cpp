// The desktop host under SDL's dummy video and audio drivers, fed with synthetic events:
// keys into the key queue, the host's own keys, pause, and leaving by the window. Its time is
// virtual: it moves only when the test or the host's own sleeps and waits move it.
#include "sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/fly_and_shot.h"
#include "game/state.h"
#include "headless/headless_host.h"
#include "platform/keystrokes.h"
#include "platform/palette.h"
#include "platform/pit/tick_clock.h"
#include "platform/platform.h"
#include "platform/polling.h"
#include "platform/recording.h"
#include "sdl/sdl_host_fixture.h"
#include "shell/settings.h"
#include "support/logic_state.h"
#include "support/output_nodes.h"
#include "support/png_read.h"
#include "support/program_exit.h"
#include "support/run_binary.h"
#include "title/title.h"

namespace mukha {
namespace {

TEST_F(SdlHostTest, KeysAndButtonsReachReadKeyAsPcCodes) {
  Key(SDLK_UP, SDL_SCANCODE_UP);
  Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
  EXPECT_EQ(Codes(), (V{0, 72, 13}));
  // Characters come as text: a capital H is 72, like the Up arrow's scan code.
  Key(SDLK_h, SDL_SCANCODE_H, KMOD_LSHIFT);
  Text("H");
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE);
  Text(" ");
  EXPECT_EQ(Codes(), (V{72, 32}));
  Key(SDLK_KP_4, SDL_SCANCODE_KP_4);
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(Codes(), (V{0, 75, 27}));
  Button(SDL_CONTROLLER_BUTTON_A);
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Button(SDL_CONTROLLER_BUTTON_X);
  Button(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(Codes(), (V{32, 0, 80, 13, 27}));
}

TEST_F(SdlHostTest, HostKeysDoTheirWorkAndNeverReachTheGame) {
  // Alt+Enter and F11 toggle fullscreen; leaving it gives the window its size back.
  SDL_SetWindowSize(window_, 1000, 700);
  Key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_EQ(Codes(), V{});
  EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  Key(SDLK_F11, SDL_SCANCODE_F11);
  EXPECT_EQ(Codes(), V{});
  EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 700);

  Key(SDLK_F10, SDL_SCANCODE_F10);  // mute
  EXPECT_EQ(Codes(), V{});
  EXPECT_NE(Title().find("muted"), std::string::npos) << Title();
  // What the settings file gets back at the end.
  Key(SDLK_F11, SDL_SCANCODE_F11);
  Pump();
  WindowState state = host_->Window();
  EXPECT_TRUE(state.mute);
  EXPECT_TRUE(state.fullscreen);
  EXPECT_EQ(state.width, 1000) << "the size out of fullscreen";
  EXPECT_EQ(state.height, 700);
  Key(SDLK_F11, SDL_SCANCODE_F11);
  Pump();
  EXPECT_FALSE(host_->Window().fullscreen);
  Key(SDLK_F10, SDL_SCANCODE_F10);
  EXPECT_EQ(Codes(), V{});
  EXPECT_EQ(Title(), "mukha");

  // F12 writes the Screen to a new file each time, never over an older one.
  const testing::TempDir dir;
  const InFolder inDir(dir.Path());
  PutPixel(3, 4, 200);
  for (int i = 0; i < 3; ++i)
    Key(SDLK_F12, SDL_SCANCODE_F12);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Codes(), V{});
  const std::string said = ::testing::internal::GetCapturedStderr();
  std::vector<std::string> shots;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    shots.push_back(entry.path().filename().string());
    testing::IndexedImage image;
    ASSERT_TRUE(testing::ReadIndexedPng(entry.path().string(), &image)) << entry.path();
    EXPECT_EQ(image.At(3, 4), 200);
  }
  EXPECT_EQ(shots.size(), 3u);
  // Each file's full path on stderr, a line each.
  std::vector<std::string> told;
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);)
    told.push_back(line);
  std::vector<std::string> expected;
  for (const std::string& name : shots) {
    EXPECT_EQ(name.rfind("mukha-", 0), 0u) << name;
    expected.push_back("mukha: screenshot saved as " + dir / name);
  }
  std::sort(told.begin(), told.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(told, expected);
}

TEST_F(SdlHostTest, PauseStopsTheTickCountAndHoldsBackKeys) {
  Key(SDLK_PAUSE, SDL_SCANCODE_PAUSE);
  Pump();
  EXPECT_EQ(Title(), "mukha - paused (Pause resumes)");
  const std::uint64_t ticks = host_->Ticks();
  const double time = host_->Time();
  Sleep(150);  // almost three ticks
  Key(SDLK_UP, SDL_SCANCODE_UP);
  Text("a");
  EXPECT_EQ(Codes(), V{});
  EXPECT_EQ(host_->Ticks(), ticks);
  EXPECT_EQ(host_->Time(), time);

  Key(SDLK_PAUSE, SDL_SCANCODE_PAUSE);  // the same key resumes
  Pump();
  EXPECT_EQ(Title(), "mukha");
  EXPECT_LT(host_->Time() - time, 0.5) << "the pause is cut out of the tick count";
  Sleep(120);
  EXPECT_GE(host_->Ticks(), ticks + 2);
  Key(SDLK_UP, SDL_SCANCODE_UP);
  EXPECT_EQ(Codes(), (V{0, 72}));

  // Losing the focus pauses as well, until the focus comes back.
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Pump();
  EXPECT_EQ(Title(), "mukha - paused (click to resume)");
  const std::uint64_t unfocused = host_->Ticks();
  Sleep(120);
  EXPECT_EQ(host_->Ticks(), unfocused);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Pump();
  Sleep(120);
  EXPECT_GE(host_->Ticks(), unfocused + 2);
}

TEST_F(SdlHostTest, ClosingTheWindowLeavesWithTheBanner) {
  Window(SDL_WINDOWEVENT_CLOSE);
  const auto exit = testing::CatchProgramExit([&] { Pump(); });
  ASSERT_TRUE(exit) << "closing the window did not end the program";
  EXPECT_EQ(exit->code, 0);
  EXPECT_TRUE(exit->banner);
}

// A playback takes its keys from the recording: the keyboard and gamepad are ignored, the hot
// keys still work, and Esc (from the keyboard, or the gamepad's Back) stops it as closing the
// window does.
class SdlPlaybackTest : public SdlHostTest {
 protected:
  void SetUp() override {
    SdlHostTest::SetUp();
    Recording recording;
    recording.end = {EndKind::Returned, {1000, 0}, 5000, 0, true, {}, 1000, 0};
    StartPlayback(recording, "run.rec", timeline_);
  }
  void ExpectStopped() {
    const auto exit = testing::CatchProgramExit([&] { Pump(); });
    ASSERT_TRUE(exit) << "Esc did not stop the playback";
    EXPECT_EQ(exit->code, 0);
    EXPECT_TRUE(exit->banner);
  }
};

TEST_F(SdlPlaybackTest, KeysAndButtonsAreIgnoredHotKeysWorkAndEscStops) {
  Key(SDLK_UP, SDL_SCANCODE_UP);
  Key(SDLK_a, SDL_SCANCODE_A);
  Text("a");
  Button(SDL_CONTROLLER_BUTTON_A);
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(Codes(), V{});
  Key(SDLK_PAUSE, SDL_SCANCODE_PAUSE);
  Pump();
  EXPECT_EQ(Title(), "mukha - paused (Pause resumes)");
  Key(SDLK_PAUSE, SDL_SCANCODE_PAUSE);
  Pump();
  EXPECT_EQ(Title(), "mukha");
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  ExpectStopped();
}

TEST_F(SdlPlaybackTest, TheGamepadsBackStops) {
  Button(SDL_CONTROLLER_BUTTON_BACK);
  ExpectStopped();
}

// A window playback keeps the recorded run's ticks: a poll whose recorded tick lies ahead
// sleeps until it, so the key it brings comes at its tick; a playback running late sets its
// clock back to the recorded tick; the run ends at the recorded end's tick.
TEST_F(SdlHostTest, APlaybackKeepsTheRecordedTicks) {
  Recording recording;
  recording.programVersion = "test";
  recording.keys = {{{1, 3}, 40, keys::Enter}};
  recording.timeTrack = {{{1, PollPlace(2)}, 20}, {{1, PollPlace(3)}, 40}};
  recording.end = {EndKind::InCall, {2, 0}, 45, 0, true, {}, 4, 0};
  StartPlayback(recording, "run.rec", timeline_);
  WaitTicks(1);
  EXPECT_EQ(host_->Ticks(), 1u);
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(host_->Ticks(), 1u);
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(host_->Ticks(), 20u) << "the second poll came at tick 20";
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(host_->Ticks(), 40u) << "the key came at tick 40";
  EXPECT_EQ(ReadKey(), KeyCodeEnter);
  Sleep(1000);  // held up for 18 ticks
  const auto exit = testing::CatchProgramExit([] { WaitTicks(1); });
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->code, 0);
  EXPECT_TRUE(exit->banner);
  EXPECT_EQ(host_->Ticks(), 45u);
}

// The window shows what the logic drew once it waits, not a half-drawn step.
TEST_F(SdlHostTest, TheScreenIsShownWhenTheLogicWaits) {
  BuildPalette();
  WaitTicks(1);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->format->BytesPerPixel, 4);
  ASSERT_EQ(surface->w, 960);
  ASSERT_EQ(surface->h, 720);
  auto shown = [&](int x, int y) { return Shown(x, y); };
  // Pixel (160, 100) of the Screen covers window columns 480..482, rows 360..362 whole and
  // six tenths of row 363, where it meets row 101.
  PutPixel(160, 100, 15);  // (60, 0, 0): red 243
  KeyPressed();            // one poll in the middle of a step shows nothing yet
  EXPECT_EQ(shown(481, 361), 0);
  WaitTicks(1);
  EXPECT_EQ(shown(480, 360), 243 << 16);
  EXPECT_EQ(shown(482, 362), 243 << 16);
  EXPECT_EQ(shown(481, 363), 146 << 16);
  EXPECT_EQ(shown(479, 361), 0);
  EXPECT_EQ(shown(483, 361), 0);
  EXPECT_EQ(shown(481, 359), 0);
  EXPECT_EQ(shown(481, 364), 0);
}

// A polling loop (the menu) blocks after a run of empty polls; a key that comes wakes it, and
// the poll that drains the key returns at once, so the loop acts on it without waiting for
// the next event (the key's release may come a long time later).
TEST_F(SdlHostTest, ThePollThatDrainsAKeyReturnsAtOnce) {
  const std::int64_t start = clock_.NowNs();
  for (std::uint64_t i = 1; i < PollingLoop::EmptyPollsInARow; ++i)
    ASSERT_FALSE(KeyPressed());
  EXPECT_EQ(clock_.NowNs(), start) << "the polls before blocking return at once";
  for (int i = 0; i < 8; ++i)
    ASSERT_FALSE(KeyPressed());
  EXPECT_GT(clock_.NowNs(), start) << "then polling blocks";
  Hold(SDLK_DOWN, SDL_SCANCODE_DOWN, true);
  while (!KeyPressed()) {
  }
  const std::int64_t found = clock_.NowNs();
  std::vector<int> codes;
  while (KeyPressed())
    codes.push_back(ReadKey());
  EXPECT_EQ(codes, (V{0, 80}));
  EXPECT_EQ(clock_.NowNs(), found);
}

// A frame the display's refresh holds back shows, when it comes, everything drawn since the
// last one: what was drawn before it was held back as well as what came after.
TEST_F(SdlHostTest, AFrameHeldBackShowsEverythingDrawnSinceTheLastOne) {
  BuildPalette();
  Screen.fill(15);  // (60, 0, 0): red 243
  WaitTicks(1);
  const auto blackBlock = [](int x0, int y0) {
    for (int y = y0; y < y0 + 8; ++y) {
      for (int x = x0; x < x0 + 16; ++x)
        PutPixel(x, y, 0);
    }
  };
  // Source tiles (32, 16) and (200, 120) cover window pixels (120, 72) and (624, 446).
  PutPixel(0, 0, 1);
  host_->SleepUntil(host_->Ticks());  // shown at once
  blackBlock(32, 16);
  host_->SleepUntil(host_->Ticks());  // no time has passed since that frame: held back
  EXPECT_EQ(Shown(120, 72), 243 << 16);
  blackBlock(200, 120);
  WaitTicks(1);
  EXPECT_EQ(Shown(120, 72), 0) << "drawn before the frame was held back";
  EXPECT_EQ(Shown(624, 446), 0) << "drawn after";
  EXPECT_EQ(Shown(30, 30), 243 << 16);
}

// A pause shows in the picture: the Screen dimmed, the banner at its centre. The Screen itself
// never holds either.
TEST_F(SdlHostTest, APauseDimsThePictureAndShowsTheBanner) {
  BuildPalette();
  Screen.fill(15);  // (60, 0, 0): red 243
  WaitTicks(1);
  EXPECT_EQ(Shown(10, 10), 243 << 16);
  const int dimmed = ((243 * 96) >> 8) << 16;
  struct Cause {
    const char* name;
    std::function<void()> pause, resume;
  };
  const Cause causes[] = {
      {"Pause key", [&] { Key(SDLK_PAUSE, SDL_SCANCODE_PAUSE); },
       [&] { Key(SDLK_PAUSE, SDL_SCANCODE_PAUSE); }},
      {"focus", [&] { Window(SDL_WINDOWEVENT_FOCUS_LOST); },
       [&] { Window(SDL_WINDOWEVENT_FOCUS_GAINED); }},
  };
  for (const Cause& cause : causes) {
    PutPixel(0, 0, static_cast<std::uint8_t>(Screen[0] ^ 1));
    host_->SleepUntil(host_->Ticks());  // shows the change at once, no time passes
    const std::int64_t shownAt = clock_.NowNs();
    cause.pause();
    Pump();
    // The pause came 2 ms after a frame: the display's refresh holds the paused frame back,
    // and the paused wait lasts only until it falls due.
    host_->SleepUntil(host_->Ticks() + 1);
    EXPECT_EQ(Shown(10, 10), 243 << 16) << cause.name;
    EXPECT_LT(clock_.NowNs() - shownAt, 20 * Millisecond) << cause.name;
    host_->SleepUntil(host_->Ticks() + 1);
    EXPECT_EQ(Shown(10, 10), dimmed) << cause.name << ": dimmed to 96/256";
    // The banner's pixels (159, 99) and (160, 99) cover window columns 477..482 and rows
    // 357..359 whole: its colour 15 at full brightness, its colour 0 black.
    EXPECT_EQ(Shown(478, 358), 243 << 16) << cause.name;
    EXPECT_EQ(Shown(481, 358), 0) << cause.name;
    EXPECT_EQ(Shown(475, 358), dimmed) << cause.name;
    for (int i = 1; i < ScreenWidth * ScreenHeight; ++i)
      ASSERT_EQ(Screen[static_cast<std::size_t>(i)], 15) << cause.name << ": pixel " << i;

    cause.resume();
    Pump();
    WaitTicks(1);
    EXPECT_EQ(Shown(10, 10), 243 << 16) << cause.name;
    EXPECT_EQ(Shown(481, 358), 243 << 16) << cause.name;
  }
}

// A tick's wait is one sleep to the tick's deadline, where WaitTicks returns; a key pressed
// during the sleep is handled right after it, so the step that follows sees it.
TEST_F(SdlHostTest, WaitTicksSleepsToTheTicksDeadline) {
  const TickClock ticks(start_);
  WaitTicks(1);
  EXPECT_EQ(clock_.NowNs(), ticks.DeadlineNs(1));
  EXPECT_EQ(host_->Ticks(), 1u);
  Sleep(20);  // a step that takes 20 ms
  WaitTicks(2);
  EXPECT_EQ(clock_.NowNs(), ticks.DeadlineNs(3));
  EXPECT_EQ(host_->Ticks(), 3u);
  EXPECT_EQ(clock_.sleeps, (std::vector<std::int64_t>{ticks.DeadlineNs(1), ticks.DeadlineNs(2),
                                                      ticks.DeadlineNs(3)}));

  clock_.sleeps.clear();
  clock_.onSleep = [&] {
    Key(SDLK_a, SDL_SCANCODE_A);
    Text("a");
    clock_.onSleep = nullptr;
  };
  WaitTicks(1);
  EXPECT_EQ(clock_.sleeps, std::vector<std::int64_t>{ticks.DeadlineNs(4)});
  EXPECT_EQ(clock_.NowNs(), ticks.DeadlineNs(4));
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
}

// The sound device is looked for once the first frame is shown; without one the game runs
// silent, and says so in one line.
TEST_F(SdlHostTest, WithoutASoundDeviceTheGameSaysSoInOneLineAndRuns) {
  testing::ScopedEnv noAudio{"SDL_AUDIODRIVER", "no-such-driver"};
  settings_.mute = true;
  ::testing::internal::CaptureStderr();
  Open();
  Sound(440);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ::testing::internal::CaptureStderr();
  WaitTicks(1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.rfind("mukha: no audio device (", 0), 0u) << said;
  EXPECT_NE(said.find("); running without sound\n"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(Title(), "mukha") << "nothing to mute";
  NoSound();
  Key(SDLK_F10, SDL_SCANCODE_F10);  // muting nothing still answers
  EXPECT_EQ(Codes(), V{});
  EXPECT_EQ(host_->Ticks(), 1u);
}

// With --repeat-rate the desktop's repeats are dropped and the host repeats a held key itself:
// the first after a quarter second, then one every 1/rate seconds, until the key is let go.
TEST_F(SdlHostTest, RepeatRateReplacesTheDesktopsRepeat) {
  settings_.repeatRate = 10;
  Open();
  KeyDown(SDLK_UP, SDL_SCANCODE_UP);
  EXPECT_EQ(Codes(), (V{0, 72}));  // pressed 2 ms from now, at the poll
  KeyDown(SDLK_UP, SDL_SCANCODE_UP, 0, true);
  EXPECT_EQ(Codes(), V{}) << "the desktop's repeat";
  Sleep(244);
  EXPECT_EQ(Codes(), V{}) << "248 ms after the press";
  Sleep(1);
  EXPECT_EQ(Codes(), (V{0, 72})) << "251 ms after the press";
  Sleep(96);
  EXPECT_EQ(Codes(), V{}) << "349 ms";
  Sleep(1);
  EXPECT_EQ(Codes(), (V{0, 72})) << "352 ms";
  KeyUp(SDLK_UP, SDL_SCANCODE_UP);
  EXPECT_EQ(Codes(), V{});
  Sleep(500);
  EXPECT_EQ(Codes(), V{}) << "let go";

  // Without it, the desktop's repeats are the keystrokes.
  settings_.repeatRate.reset();
  Open();
  KeyDown(SDLK_UP, SDL_SCANCODE_UP);
  KeyDown(SDLK_UP, SDL_SCANCODE_UP, 0, true);
  EXPECT_EQ(Codes(), (V{0, 72, 0, 72}));
  Sleep(1000);
  EXPECT_EQ(Codes(), V{});
}

TEST_F(SdlHostTest, NoFocusPauseKeepsTheGameRunningWithoutTheFocus) {
  settings_.focusPause = false;
  Open();
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Pump();
  EXPECT_EQ(Title(), "mukha");
  const std::uint64_t ticks = host_->Ticks();
  Sleep(120);  // 2.2 ticks
  EXPECT_EQ(host_->Ticks(), ticks + 2);
  Key(SDLK_UP, SDL_SCANCODE_UP);
  EXPECT_EQ(Codes(), (V{0, 72}));
}

// --mute starts muted, which the title says; F10 unmutes.
TEST_F(SdlHostTest, MuteStartsMutedAndF10Unmutes) {
  settings_.mute = true;
  settings_.volume = 80;
  Open();
  EXPECT_EQ(Title(), "mukha - muted (F10)");
  Key(SDLK_F10, SDL_SCANCODE_F10);
  EXPECT_EQ(Codes(), V{});
  EXPECT_EQ(Title(), "mukha");
}

// Scripted keys reach the game at their tick, at real time as in the headless host.
TEST_F(SdlHostTest, ScriptedKeysArriveAtTheirTick) {
  timeline_.AddKey(2, {'a', 30});
  timeline_.AddKey(3, {'b', 48});
  WaitTicks(1);
  EXPECT_FALSE(KeyPressed());
  WaitTicks(1);
  EXPECT_EQ(host_->Ticks(), 2u);
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'b');  // ReadKey waits for it
  EXPECT_EQ(host_->Ticks(), 3u);
}

// A new size draws the whole picture anew, letterboxed for the new size; an expose (the
// window uncovered) sends it to the display again though nothing changed.
TEST_F(SdlHostTest, ResizeAndExposeDrawThePictureAgain) {
  BuildPalette();
  Screen.fill(15);  // (60, 0, 0): red 243
  WaitTicks(1);
  SDL_SetWindowSize(window_, 640, 400);
  Pump();
  WaitTicks(1);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->w, 640);
  ASSERT_EQ(surface->h, 400);
  // 4:3 in 640x400: a picture of 533x400 (rounded), centred, black bars of 53 either side.
  EXPECT_EQ(Shown(320, 200), 243 << 16);
  EXPECT_EQ(Shown(60, 200), 243 << 16);
  EXPECT_EQ(Shown(40, 200), 0);
  EXPECT_EQ(Shown(600, 200), 0);

  // SDL's dummy display keeps every frame sent to it as a file: nothing changed, nothing
  // sent; the window uncovered, the picture sent again.
  const testing::TempDir dir;
  const InFolder inDir(dir.Path());
  const testing::ScopedEnv saveFrames{"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"};
  const auto frames = [&] {
    const auto entries = std::filesystem::directory_iterator(dir.Path());
    return std::distance(begin(entries), end(entries));
  };
  WaitTicks(1);
  WaitTicks(1);
  EXPECT_EQ(frames(), 0);
  Window(SDL_WINDOWEVENT_EXPOSED);
  Pump();
  WaitTicks(1);
  EXPECT_EQ(frames(), 1);
}

// The text console hides the window; graphics mode shows it again. Losing the focus while
// hidden pauses nothing.
TEST_F(SdlHostTest, TextModeHidesTheWindow) {
  EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN);
  SetVideoMode(TextMode);
  EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Pump();
  EXPECT_EQ(Title(), "mukha");
  SetVideoMode(GraphicsMode);
  EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN);
}

// Esc during the title lets the rest of it run at once: the same drawing, the clock moved on
// as the headless host's is, the Esc kept out of the key queue and every other key kept.
TEST_F(SdlHostTest, EscSkipsTheTitleAndOnlyTimeChanges) {
  const TickClock ticks(start_);
  ShowTitle(false);
  const auto finished = Screen;
  const std::uint64_t length = host_->Ticks();
  EXPECT_GE(length, 224u);

  struct Case {
    const char* name;
    std::function<void()> esc;
  };
  const Case cases[] = {
      {"a scripted Esc", [&] { timeline_.AddKey(host_->Ticks() + 5, keys::Esc); }},
      {"a typed Esc", [&] { Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }},
  };
  for (const Case& c : cases) {
    Screen.fill(7);
    const std::uint64_t from = host_->Ticks();
    const std::int64_t wallFrom = clock_.NowNs();
    timeline_.AddKey(from + 3, {'a', 30});
    c.esc();
    ShowTitle(false);
    EXPECT_EQ(Screen, finished) << c.name;
    EXPECT_GE(host_->Ticks(), from + length) << c.name << ": the clock jumped to the end";
    EXPECT_LE(clock_.NowNs() - wallFrom, ticks.DeadlineNs(6)) << c.name << ": in no time";
    EXPECT_EQ(Codes(), V{'a'}) << c.name;
  }
  // After the title an Esc is a key again.
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(Codes(), V{27});
}

class SdlArcadeTest : public SdlHostTest {
 protected:
  SdlArcadeTest() { settings_.arcadeControls = true; }
  // The codes typed in each of the next `n` ticks, as "ticks apart" strings: one code a tick.
  std::vector<V> PerTick(int n) {
    std::vector<V> out;
    for (int i = 0; i < n; ++i) {
      host_->SleepUntil(host_->Ticks() + 1);
      out.push_back(Codes());
    }
    return out;
  }
};

TEST_F(SdlArcadeTest, HeldKeysTypeOnceATickInTurnAndStopWhenLetGo) {
  Hold(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
  EXPECT_EQ(Codes(), (V{0, 77})) << "from the first tick";
  EXPECT_EQ(PerTick(2), (std::vector<V>{{0, 77}, {0, 77}}));
  Hold(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
  Text(" ");
  // The desktop's own repeats of the arrow change nothing.
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.windowID = SDL_GetWindowID(window_);
  repeat.key.keysym = {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 0};
  repeat.key.repeat = 1;
  SDL_PushEvent(&repeat);
  EXPECT_EQ(PerTick(4), (std::vector<V>{{32}, {0, 77}, {32}, {0, 77}}));
  Hold(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
  EXPECT_EQ(Codes(), V{}) << "a released key stops at once";
  EXPECT_EQ(PerTick(2), (std::vector<V>{{32}, {32}}));
  Hold(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
  EXPECT_EQ(PerTick(2), (std::vector<V>{{}, {}}));
}

// SDL's gamepads are taken up only once an input device can be read, which the host looks
// for twice a second.
TEST_F(SdlHostTest, GamepadsAreTakenUpOnceAnInputDeviceCanBeRead) {
  testing::TempDir devices;
  testing::WriteFile(devices / "mouse0", "");
  settings_.inputDevices = devices.Path();
  Open();
  WaitTicks(12);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  testing::WriteFile(devices / "event4", "");
  WaitTicks(12);
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

// A virtual game controller, through SDL's own joystick and controller layers.
class SdlGamepadTest : public SdlHostTest {
 protected:
  // The dummy driver's window never has the focus, and SDL drops joystick events while no
  // window has it, unless told otherwise.
  const testing::ScopedEnv backgroundEvents_{"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"};
  // The host takes up SDL's gamepads where an input device may be read: a folder of the
  // test's own has one.
  testing::TempDir devices_;
  void SetUp() override {
    testing::WriteFile(devices_ / "event0", "");
    settings_.inputDevices = devices_.Path();
    SdlHostTest::SetUp();
    WaitTicks(1);  // the host takes up its gamepads once the first frame is shown
  }
  void TearDown() override {
    Detach();
    SdlHostTest::TearDown();
  }
  void Attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    Pump();  // the host takes the controller up
  }
  void Detach() {
    if (!joystick_) return;
    const int index = DeviceIndex();
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    Pump();
  }
  int DeviceIndex() const {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
  }
  void Press(SDL_GameControllerButton button) {
    SDL_JoystickSetVirtualButton(joystick_, button, 1);
    Pump();
    SDL_JoystickSetVirtualButton(joystick_, button, 0);
    Pump();
  }
  void Stick(SDL_GameControllerAxis axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
    Pump();
  }

  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlGamepadTest, DpadStickAndButtonsTypeTheirKeysAndStartPauses) {
  Attach();
  const struct {
    SDL_GameControllerButton button;
    V codes;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {0, 72}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0, 80}},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {0, 75}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {0, 77}},
      {SDL_CONTROLLER_BUTTON_A, {32}},
      {SDL_CONTROLLER_BUTTON_X, {13}},
      {SDL_CONTROLLER_BUTTON_B, {27}},
      {SDL_CONTROLLER_BUTTON_BACK, {27}},
  };
  for (const auto& b : buttons) {
    Press(b.button);
    EXPECT_EQ(Codes(), b.codes) << "button " << b.button;
  }
  Stick(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(Codes(), (V{0, 75, 0, 80}));

  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(Title(), "mukha - paused (Pause resumes)");
  const std::uint64_t paused = host_->Ticks();
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Codes(), V{});
  Sleep(120);
  EXPECT_EQ(host_->Ticks(), paused);
  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(Title(), "mukha");
}

// The gamepad's map: fire on a shoulder button and a trigger, escape on south alone (taken
// from nothing: fire has moved), Start taken from pause for fullscreen; the other buttons
// keep theirs.
TEST_F(SdlGamepadTest, ButtonsReboundByTheSettingsFileTypeTheirActionsKeys) {
  OpenWithSettings(
      "gamepad.fire = Right Shoulder, Right Trigger\ngamepad.escape = South\n"
      "gamepad.fullscreen = Start\n",
      {"mukha.conf:3: Start was pause's button and is fullscreen's now; pause has no button "
       "left"});
  WaitTicks(1);  // the new host's first frame, after which it takes up its gamepads
  Attach();
  Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  Stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  EXPECT_EQ(Codes(), (V{32, 32}));
  Press(SDL_CONTROLLER_BUTTON_A);
  Press(SDL_CONTROLLER_BUTTON_B);  // east and Back were escape's, which South replaced
  Press(SDL_CONTROLLER_BUTTON_BACK);
  Press(SDL_CONTROLLER_BUTTON_X);
  Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(Codes(), (V{27, 13, 0, 75}));
  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_EQ(Title(), "mukha") << "Start no longer pauses";
}

TEST_F(SdlGamepadTest, AControllerPluggedInOrPulledOutMidGameIsTakenUpOrLetGo) {
  for (int round = 0; round < 2; ++round) {
    Attach();
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Codes(), V{32}) << "round " << round;
    // Pulled out while its button is held: nothing more comes of it.
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    Pump();
    Detach();
    EXPECT_EQ(Codes(), (V{0, 72})) << "round " << round;
    Sleep(1000);  // a held gamepad button would repeat by now
    EXPECT_EQ(Codes(), V{}) << "round " << round;
  }
}

class SdlScreenshotTest : public SdlHostTest {
 protected:
  SdlScreenshotTest() {
    settings_.screenshotFolder = dir_ + "/Pictures/mukha";
    settings_.screenshotAsSeen = true;
  }
  const testing::TempDir scratch_;
  const std::string dir_ = scratch_.Path();
};

// F12 writes into the settings' folder, made as needed, the indexed picture and the picture
// as seen: each Screen pixel a whole 5x6 block at 1600x1200, in the DAC's colours. The title
// bar shows the path for a while.
TEST_F(SdlScreenshotTest, F12WritesIntoItsFolderThePictureAndThePictureAsSeen) {
  BuildPalette();
  PutPixel(3, 4, 15);  // (60, 0, 0): red 243
  Key(SDLK_F12, SDL_SCANCODE_F12);
  EXPECT_EQ(Codes(), V{});
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(settings_.screenshotFolder))
    shots.push_back(entry.path());
  std::sort(shots.begin(), shots.end());  // "-seen.png" before ".png"
  ASSERT_EQ(shots.size(), 2u);
  std::swap(shots[0], shots[1]);
  ASSERT_EQ(shots[1].string(),
            shots[0].string().substr(0, shots[0].string().size() - 4) + "-seen.png");
  testing::IndexedImage indexed;
  ASSERT_TRUE(testing::ReadIndexedPng(shots[0].string(), &indexed));
  EXPECT_EQ(indexed.At(3, 4), 15);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, shots[1].c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(image.width, 1600u);
  ASSERT_EQ(image.height, 1200u);
  const auto red = [&](int x, int y) { return rgb[(static_cast<std::size_t>(y) * 1600 + x) * 3]; };
  for (int y = 24; y < 30; ++y)
    for (int x = 15; x < 20; ++x)
      ASSERT_EQ(red(x, y), 243) << x << "," << y;
  EXPECT_EQ(red(14, 24), 0);
  EXPECT_EQ(red(20, 24), 0);
  EXPECT_EQ(red(15, 23), 0);
  EXPECT_EQ(red(15, 30), 0);

  EXPECT_EQ(Title(), "mukha - saved " + shots[0].string());
  Sleep(3100);
  Pump();
  EXPECT_EQ(Title(), "mukha");
}

// F12 on a full disk (a file size limit stands in for it) says so in one line and leaves no
// empty or half picture; the next F12, with room again, takes the name.
TEST_F(SdlScreenshotTest, F12OnAFullDiskLeavesNoPicture) {
  const std::string folder = settings_.screenshotFolder;
  ::testing::internal::CaptureStderr();
  {
    const testing::FileSizeLimit full(500);
    Key(SDLK_F12, SDL_SCANCODE_F12);
    EXPECT_EQ(Codes(), V{});
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("mukha: screenshot: cannot write '" + folder + "/mukha-"), std::string::npos)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  Key(SDLK_F12, SDL_SCANCODE_F12);
  EXPECT_EQ(Codes(), V{});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

}  // namespace
}  // namespace mukha
