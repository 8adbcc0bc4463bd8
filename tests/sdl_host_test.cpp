// The desktop host under SDL's dummy video and audio drivers, fed with synthetic events:
// keys into the key queue, the host's own keys, pause, and leaving by the window.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/palette.h"
#include "platform/pit/tick_clock.h"
#include "platform/platform.h"
#include "support/png_read.h"

namespace mukha {
namespace {

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ResetPlatformState();
    std::string error;
    host_ = MakeSdlHost(options_, timeline_, &error);
    ASSERT_TRUE(host_) << error;
    SetHost(host_.get());
    SetVideoMode(GraphicsMode);
    window_ = SDL_GetWindowFromID(1);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    SetHost(nullptr);
    host_.reset();
  }

  void Key(SDL_Keycode sym, SDL_Scancode scancode, std::uint16_t mod = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(window_);
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
  }
  void Text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(window_);
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
  }
  void Window(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window_);
    event.window.event = what;
    SDL_PushEvent(&event);
  }
  void Button(SDL_GameControllerButton button) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.button = static_cast<std::uint8_t>(button);
    SDL_PushEvent(&event);
    event.type = SDL_CONTROLLERBUTTONUP;
    SDL_PushEvent(&event);
  }
  // Lets the host look at the events pushed (it polls them at most once a millisecond).
  void Pump() {
    Sleep(2);
    host_->Pump();
  }
  // Every code ReadKey gives until the queue is empty.
  std::vector<int> Codes() {
    Pump();
    std::vector<int> codes;
    while (KeyPressed())
      codes.push_back(ReadKey());
    return codes;
  }
  static void Sleep(int ms) { SleepUntilNs(MonotonicNs() + ms * 1'000'000LL); }
  std::string Title() const { return SDL_GetWindowTitle(window_); }

  Options options_;
  Timeline timeline_;
  std::unique_ptr<Host> host_;
  SDL_Window* window_ = nullptr;
};

using V = std::vector<int>;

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
  Button(SDL_CONTROLLER_BUTTON_START);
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
  Key(SDLK_F10, SDL_SCANCODE_F10);
  EXPECT_EQ(Codes(), V{});
  EXPECT_EQ(Title(), "mukha");

  // F12 writes the Screen to a new file each time, never over an older one.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  char dir[] = "/tmp/mukha-shots-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  PutPixel(3, 4, 200);
  for (int i = 0; i < 3; ++i)
    Key(SDLK_F12, SDL_SCANCODE_F12);
  EXPECT_EQ(Codes(), V{});
  std::vector<std::string> shots;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    shots.push_back(entry.path().filename().string());
    testing::IndexedImage image;
    ASSERT_TRUE(testing::ReadIndexedPng(entry.path().string(), &image)) << entry.path();
    EXPECT_EQ(image.At(3, 4), 200);
  }
  EXPECT_EQ(shots.size(), 3u);
  for (const std::string& name : shots)
    EXPECT_EQ(name.rfind("mukha-", 0), 0u) << name;
  ASSERT_EQ(chdir(previous), 0);
  std::filesystem::remove_all(dir);
}

TEST_F(SdlHostTest, PauseStopsTheTickCountAndHoldsBackKeys) {
  Key(SDLK_PAUSE, SDL_SCANCODE_PAUSE);
  Pump();
  EXPECT_NE(Title().find("paused"), std::string::npos) << Title();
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
  try {
    Pump();
    FAIL() << "closing the window did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
    EXPECT_TRUE(exit.banner);
  }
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
  auto shown = [&](int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint8_t r, g, b;
    SDL_GetRGB(reinterpret_cast<const std::uint32_t*>(row)[x], surface->format, &r, &g, &b);
    return (r << 16) | (g << 8) | b;
  };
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

TEST_F(SdlHostTest, WaitTicksSleepsToTheTick) {
  const std::uint64_t start = host_->Ticks();
  WaitTicks(1);
  const std::int64_t before = MonotonicNs();
  WaitTicks(2);
  const double ms = (MonotonicNs() - before) / 1e6;
  EXPECT_GE(host_->Ticks(), start + 3);
  EXPECT_NEAR(ms, 2 * 54.925, 10);
}

}  // namespace
}  // namespace mukha
