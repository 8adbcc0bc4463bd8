// The desktop host's test fixture: the host opened on SDL's dummy video and audio drivers
// with a virtual clock, and synthetic events (keys, text, window events, gamepad buttons)
// pushed into SDL's queue, as a desktop would deliver them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/recording.h"
#include "sdl/sdl_host.h"
#include "shell/settings.h"
#include "support/logic_state.h"
#include "support/run_binary.h"

namespace mukha {

constexpr std::int64_t Millisecond = 1'000'000;

// A clock that stands still until something sleeps or waits; it notes every sleep.
class VirtualClock final : public MonotonicClock {
 public:
  std::int64_t NowNs() override { return now_; }
  void SleepUntilNs(std::int64_t deadlineNs) override {
    sleeps.push_back(deadlineNs);
    now_ = std::max(now_, deadlineNs);
    if (onSleep) onSleep();
  }
  bool WaitEventUntilNs(std::int64_t deadlineNs, SDL_Event* event) override {
    if (SDL_PollEvent(event)) return true;
    now_ = std::max(now_, deadlineNs);
    return false;
  }
  void Advance(std::int64_t ns) { now_ += ns; }

  std::vector<std::int64_t> sleeps;
  // Runs at the end of every sleep, as if it had happened meanwhile.
  std::function<void()> onSleep;

 private:
  std::int64_t now_ = 1000 * 1000 * Millisecond;
};

// Works in `folder` for as long as it lives, then goes back.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

class SdlHostTest : public ::testing::Test {
 protected:
  // A pause banner of two pixels: colour 15, then colour 0.
  SdlHostTest() { settings_.pauseBanner = {2, 1, {15, 0}}; }

  void SetUp() override {
    testing::ResetAllLogicState();
    Open();
  }
  void TearDown() override {
    SetHost(nullptr);
    host_.reset();
    testing::ResetAllLogicState();
  }

  // Opens the host with settings_ (in place of one already open) in graphics mode.
  void Open() {
    SetHost(nullptr);
    host_.reset();
    std::string error;
    start_ = clock_.NowNs();
    host_ = MakeSdlHost(settings_, timeline_, &error, clock_);
    ASSERT_TRUE(host_) << error;
    SetHost(host_.get());
    SetVideoMode(GraphicsMode);
    window_ = nullptr;
    for (std::uint32_t id = 1; id < 100 && !window_; ++id)
      window_ = SDL_GetWindowFromID(id);
    ASSERT_NE(window_, nullptr);
  }

  // Opens the host with the keys and buttons a settings file's `lines` set, read by the
  // settings file's own reader, which warns as `warnings` says.
  void OpenWithSettings(const std::string& lines, const std::vector<std::string>& warned = {}) {
    std::vector<std::string> warnings;
    const FileSettings file = ParseSettings(lines, "mukha.conf", &warnings);
    EXPECT_EQ(warnings, warned);
    settings_.keys = file.values.keys;
    settings_.buttons = file.values.buttons;
    Open();
  }

  void Key(SDL_Keycode sym, SDL_Scancode scancode, std::uint16_t mod = 0) {
    KeyDown(sym, scancode, mod);
    KeyUp(sym, scancode);
  }
  // A key pressed, or (`repeat`) the desktop's repeat of a key held.
  void KeyDown(SDL_Keycode sym, SDL_Scancode scancode, std::uint16_t mod = 0, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(window_);
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&event);
  }
  void KeyUp(SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(window_);
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
  }
  // A key pressed and held (`down`) or let go.
  void Hold(SDL_Keycode sym, SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(window_);
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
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
  void Sleep(int ms) { clock_.Advance(ms * Millisecond); }
  std::string Title() const { return SDL_GetWindowTitle(window_); }
  // The window's pixel (x, y) as 0xRRGGBB.
  int Shown(int x, int y) const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4) return -1;
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint8_t r, g, b;
    SDL_GetRGB(reinterpret_cast<const std::uint32_t*>(row)[x], surface->format, &r, &g, &b);
    return (r << 16) | (g << 8) | b;
  }

  // SDL's dummy drivers for this test only: the next test, or a binary it runs, finds the
  // environment as it was.
  testing::ScopedEnv videoDriver_{"SDL_VIDEODRIVER", "dummy"};
  testing::ScopedEnv audioDriver_{"SDL_AUDIODRIVER", "dummy"};
  WindowSettings settings_;
  VirtualClock clock_;
  std::int64_t start_ = 0;  // the host's tick 0
  Timeline timeline_;
  std::unique_ptr<WindowHost> host_;
  SDL_Window* window_ = nullptr;
};

using V = std::vector<int>;

}  // namespace mukha
