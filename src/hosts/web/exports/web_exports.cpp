// What the page calls while the logic waits (page/*.js), and the hooks of the tests and
// measurements (tests/web/, bench/web_bench.mjs).
#include <emscripten.h>

#include "platform/platform.h"
#include "web/web_host_private.h"

using mukha::web_host::activeHost;

extern "C" {

// The sound has started: the tone that sounds now is sent to it.
EMSCRIPTEN_KEEPALIVE void mukha_audio_started() {
  if (activeHost) activeHost->AudioStarted();
}

EMSCRIPTEN_KEEPALIVE void mukha_set_sound(int volume, int mute) {
  if (activeHost) activeHost->SetSound(volume, mute != 0);
}

// The page has `width` x `height` device pixels for the picture: returns where the picture
// goes in them (x, y, width, height), and draws it there at once. Nullptr without a host.
EMSCRIPTEN_KEEPALIVE const int* mukha_set_area(int width, int height) {
  static int rect[4];
  if (!activeHost) return nullptr;
  activeHost->Picture().SetArea(width, height);
  const mukha::Rect& p = activeHost->Picture().Picture();
  rect[0] = p.x;
  rect[1] = p.y;
  rect[2] = p.w;
  rect[3] = p.h;
  activeHost->Redraw();
  return rect;
}

// The Screen as 320x200 R, G, B, A bytes through the DAC (F12's picture).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* mukha_screen_rgba() {
  return activeHost ? activeHost->Picture().ScreenRgba() : nullptr;
}

// For the tests and measurements: the tick count now (-1 without a host).
EMSCRIPTEN_KEEPALIVE double mukha_ticks() {
  return activeHost ? static_cast<double>(activeHost->Ticks()) : -1;
}

// For the tests and measurements: the tick count now; wakes for a tick, the first and last
// (page time in ms, tick); the median, 99th percentile and largest lateness in ms.
EMSCRIPTEN_KEEPALIVE const double* mukha_timing() {
  return activeHost ? activeHost->Timing() : nullptr;
}

EMSCRIPTEN_KEEPALIVE void mukha_timing_reset() {
  if (activeHost) activeHost->ResetTiming();
}

// For the tests: plays a tone through the speaker operations, as the game does (0: off).
EMSCRIPTEN_KEEPALIVE void mukha_test_tone(int hz) {
  if (!activeHost) return;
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

// For the tests: a checkerboard of single pixels on the canvas, scaled as the Screen is.
EMSCRIPTEN_KEEPALIVE void mukha_test_checkerboard() {
  if (activeHost) activeHost->Picture().ShowCheckerboard();
}

}  // extern "C"
