// The player's own keys in the window: a settings file's key lines, read by its own reader,
// make the bound keys type the keystrokes of the keys they stand for, held, repeated and
// recorded as those keys are.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "game/fly_and_shot.h"
#include "game/state.h"
#include "headless/headless_host.h"
#include "platform/platform.h"
#include "platform/recording.h"
#include "sdl/sdl_host_fixture.h"

namespace mukha {
namespace {

// "key.fire = Left Ctrl": Left Ctrl fires, Space no longer does (nor types its character),
// and every other key does what it did, with Ctrl held too.
TEST_F(SdlHostTest, FireOnLeftCtrlTakesSpaceAwayAndNothingElse) {
  OpenWithSettings("key.fire = Left Ctrl\n");
  KeyDown(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
  EXPECT_EQ(Codes(), V{32});
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LCTRL);
  Text(" ");
  EXPECT_EQ(Codes(), V{});
  Key(SDLK_UP, SDL_SCANCODE_UP, KMOD_LCTRL);
  Key(SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_LCTRL);
  Key(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL);
  Key(SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_LCTRL | KMOD_NUM);
  Key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL);
  EXPECT_EQ(Codes(), (V{0, 72, 0, 80, 0, 75, 0, 77, 13}));
  KeyUp(SDLK_LCTRL, SDL_SCANCODE_LCTRL);
  Key(SDLK_h, SDL_SCANCODE_H, KMOD_LSHIFT);
  Text("H");  // a capital H, read as the Up arrow
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  Button(SDL_CONTROLLER_BUTTON_A);  // the gamepad's map is its own
  EXPECT_EQ(Codes(), (V{72, 27, 32}));
  Key(SDLK_F10, SDL_SCANCODE_F10);
  Pump();
  EXPECT_EQ(Title(), "mukha - muted (F10)");
  Key(SDLK_PAUSE, SDL_SCANCODE_PAUSE);
  Pump();
  EXPECT_EQ(Title(), "mukha - paused, muted (Pause resumes)");
}

// "key.left = A" and "key.right = D": the fly moves by those keys, on a Latin or a Cyrillic
// layout alike (the key's place, not its letter), and the arrows no longer move it.
TEST_F(SdlHostTest, LeftAndRightOnAAndDMoveTheFly) {
  OpenWithSettings("key.left = A\nkey.right = D\n");
  ResetGame();
  const std::int16_t start = Game.FlyX;
  const auto step = [&](SDL_Keycode sym, SDL_Scancode scancode, const char* text) {
    Key(sym, scancode);
    Text(text);
    Pump();
    ReadKeysAndAct();
    return Game.FlyX - start;
  };
  EXPECT_EQ(step(SDLK_a, SDL_SCANCODE_A, "a"), -3);
  EXPECT_EQ(step(SDLK_a, SDL_SCANCODE_A, "A"), -6);
  EXPECT_EQ(step(SDLK_d, SDL_SCANCODE_D, "d"), -3);
  EXPECT_EQ(step(0x444, SDL_SCANCODE_A, "ф"), -6) << "A's place on a Cyrillic layout";
  EXPECT_EQ(step(0x432, SDL_SCANCODE_D, "в"), -3);
  Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
  Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  EXPECT_EQ(Codes(), V{}) << "the arrows were given to no action";
  // The other letters type as they did.
  Key(SDLK_s, SDL_SCANCODE_S);
  Text("s");
  EXPECT_EQ(Codes(), V{'s'});
}

// A bound key is held and repeated as the key it stands for: the host's own repeat, and the
// arcade controls' keystroke a tick.
TEST_F(SdlHostTest, ABoundKeyRepeatsAsTheKeyItStandsFor) {
  settings_.repeatRate = 10;
  OpenWithSettings("key.fire = Left Ctrl\n");
  KeyDown(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
  EXPECT_EQ(Codes(), V{32});
  KeyDown(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, true);
  EXPECT_EQ(Codes(), V{}) << "the desktop's repeat";
  Sleep(250);
  EXPECT_EQ(Codes(), V{32}) << "ours, after a quarter second";
  KeyUp(SDLK_LCTRL, SDL_SCANCODE_LCTRL);
  Sleep(500);
  EXPECT_EQ(Codes(), V{});

  settings_.repeatRate.reset();
  settings_.arcadeControls = true;
  OpenWithSettings("key.fire = Left Ctrl\nkey.right = D\n");
  Hold(SDLK_d, SDL_SCANCODE_D, true);
  Text("d");
  EXPECT_EQ(Codes(), (V{0, 77}));
  Hold(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true);
  std::vector<V> ticks;
  for (int i = 0; i < 4; ++i) {
    host_->SleepUntil(host_->Ticks() + 1);
    ticks.push_back(Codes());
  }
  EXPECT_EQ(ticks, (std::vector<V>{{32}, {0, 77}, {32}, {0, 77}}));
}

// A recording holds the game's keystrokes: made with Left Ctrl for fire and A for left, it
// plays back the same on the default map, in the window and headless.
TEST_F(SdlHostTest, ARecordingMadeWithOneMapPlaysBackWithAnother) {
  OpenWithSettings("key.fire = Left Ctrl\nkey.left = A\n");
  const auto run = [] {
    V codes;
    for (int step = 0; step < 12; ++step) {
      WaitTicks(1);
      while (KeyPressed())
        codes.push_back(ReadKey());
    }
    return codes;
  };
  int sleeps = 0;
  clock_.onSleep = [&] {
    if (++sleeps == 3) Key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    if (sleeps == 6) {
      Key(SDLK_a, SDL_SCANCODE_A);
      Text("a");
    }
    if (sleeps == 8) Key(SDLK_SPACE, SDL_SCANCODE_SPACE);  // fire's no more
  };
  StartRecording("test", 1, {});
  const V recorded = run();
  clock_.onSleep = nullptr;
  EXPECT_EQ(recorded, (V{32, 0, 75}));
  const Recording recording = FinishRecording(true, host_->Ticks(), 0, true, "");

  settings_ = WindowSettings{};
  Open();
  ResetPlatformState();
  StartPlayback(recording, "run.rec", timeline_);
  EXPECT_EQ(run(), recorded) << "in the window, with the default map";
  EXPECT_EQ(FinishPlayback(true), std::nullopt);

  ResetPlatformState();
  Timeline timeline;
  HeadlessHost headless(timeline, 0);
  SetHost(&headless);
  StartPlayback(recording, "run.rec", timeline);
  EXPECT_EQ(run(), recorded) << "headless";
  EXPECT_EQ(FinishPlayback(true), std::nullopt);
  SetHost(host_.get());
}
}  // namespace
}  // namespace mukha
