// The picture of the browser host: the Screen scaled as the desktop scales it (whole copies,
// a blend of two only where a Screen row or column boundary falls inside an output pixel) to
// the canvas's size in device pixels, and only what changed since the last frame handed to
// the page. The canvas shows these pixels one to one; the browser scales nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/palette.h"
#include "platform/picture/pause_frame.h"
#include "platform/picture/scaler.h"

namespace mukha {

class WebPicture {
 public:
  explicit WebPicture(IndexedPicture pauseBanner) : pauseBanner_(std::move(pauseBanner)) {}

  // The area the page has for the picture, in device pixels; the picture is the largest 4:3
  // one that fits, centred (Layout().picture). Everything is drawn again at the next Show.
  void SetArea(int width, int height);
  const Rect& Picture() const { return layout_.picture; }

  // While paused the canvas shows the Screen dimmed with the pause banner over it; the Screen
  // itself stays as it is.
  void SetPaused(bool paused);
  // The next Show draws everything (after the display mode changed, or the page lost its
  // canvas's content).
  void Invalidate() { drawAll_ = true; }

  // Hands the page what changed in the Screen or the DAC since the last frame: the Screen's
  // written-tile marks tell which tiles may differ, and only the smallest rectangles around
  // their changed pixels are converted and put on the canvas.
  void Show();

  // For the tests: a picture of one-pixel squares of colours 0 and 15 through the scaler, in
  // place of the Screen (which stays as it is) until the Screen changes.
  void ShowCheckerboard();

  // The Screen as R, G, B, A bytes through the DAC, 320x200, for F12's PNG.
  const std::uint8_t* ScreenRgba();

 private:
  void LoadPalette();
  void Put(const Rect* rects, int count);

  IndexedPicture pauseBanner_;
  Layout layout_;
  PictureScaler scaler_;
  std::vector<std::uint32_t> pixels_;  // the canvas, row by row
  // What the canvas shows, to find what changed.
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> shown_{};
  DacTable shownDac_{};
  TileMask unshown_{};  // tiles written since the last frame
  bool drawAll_ = true;
  bool paused_ = false;
  std::array<std::uint32_t, 256> palette_{};
  std::vector<std::uint32_t> full_;  // a whole 320x200 picture: paused frame, checkerboard
  std::vector<std::uint8_t> rgba_;
};

}  // namespace mukha
