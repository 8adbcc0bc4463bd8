/*
 * Turns the Screen's colour indices into canvas pixels and hands the page the rectangles that were
 * redrawn. Show either redraws the whole picture or compares the Screen with shown_, the copy of
 * what was last drawn, and converts just the bands that differ. Both ways scale into pixels_,
 * which persists between frames, so a partial draw relies on the rest of it being current.
 * Whatever makes that untrue sets drawAll_, and the next full draw clears it.
 */
#include "web/web_picture.h"

#include <emscripten.h>

#include <cstring>

#include "platform/platform.h"

// clang-format off
EM_JS(void, PagePut, (const void* pixels, int width, int height, const int* rects, int count), {
  mukhaPage.put(pixels, width, height, rects, count);
});
// clang-format on

namespace mukha {

namespace {

// Canvas pixels are the bytes R, G, B, A in memory: a little-endian word A B G R.
std::uint32_t CanvasPixel(const Rgb24& c) {
  // Red 0x12, green 0x34, blue 0x56 gives 0xFF563412, which lies in memory as 12 34 56 FF.
  return 0xFF000000u | static_cast<std::uint32_t>(c[2]) << 16 |
         static_cast<std::uint32_t>(c[1]) << 8 | c[0];
}

constexpr std::uint32_t Black = 0xFF000000u;
constexpr int MaxBands = 8;

}  // namespace

void WebPicture::SetArea(int width, int height) {
  layout_ = ComputeLayout(width, height, AspectMode::FourThree, false);
  const Rect& p = layout_.picture;
  if (p.w != scaler_.Width() || p.h != scaler_.Height()) {
    scaler_.SetSize(p.w, p.h);
    pixels_.assign(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h), Black);
  }
  drawAll_ = true;
}

void WebPicture::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  drawAll_ = true;
}

void WebPicture::LoadPalette() {
  const DacTable& dac = Dac();
  for (std::size_t i = 0; i < palette_.size(); ++i)
    palette_[i] = CanvasPixel(ExpandEntry(dac[i]));
}

void WebPicture::Show() {
  // The marks are gathered before the return for an empty area: TilesWritten is cleared on every
  // call, so tiles written meanwhile would otherwise be forgotten.
  for (std::size_t i = 0; i < unshown_.size(); ++i)
    unshown_[i] |= TilesWritten[i];
  TilesWritten = {};
  const Rect& p = layout_.picture;
  if (p.w <= 0 || p.h <= 0) return;
  // A DAC change recolours pixels whose Screen bytes stay the same, which a comparison with shown_
  // would miss. While paused, every call draws in full.
  const bool full = drawAll_ || paused_ || Dac() != shownDac_;
  if (full) {
    LoadPalette();
    Rect drawn;
    if (paused_) {
      full_.resize(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
      ComposePausedFrame(Screen.data(), palette_.data(), Black, pauseBanner_, full_.data());
      drawn = scaler_.DrawColours(full_.data(), pixels_.data(), p.w);
    } else {
      drawn =
          scaler_.Draw(Screen.data(), palette_.data(), PictureScaler::AllOf, pixels_.data(), p.w);
    }
    shown_ = Screen;
    shownDac_ = Dac();
    unshown_ = {};
    drawAll_ = false;
    Put(&drawn, 1);
    return;
  }
  Band bands[MaxBands];
  const int count = FindChangedBands(Screen.data(), shown_.data(), unshown_, bands, MaxBands);
  unshown_ = {};
  Rect drawn[MaxBands];
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const Band& b = bands[i];
    const Rect r = scaler_.Draw(Screen.data(), palette_.data(), b, pixels_.data(), p.w);
    if (r.w > 0 && r.h > 0) drawn[written++] = r;
    // lastColumn is inclusive: columns 8 to 15 are 8 bytes. Only the band's part of shown_ is
    // brought up to date, even if it scaled to an empty rectangle.
    const std::size_t width = static_cast<std::size_t>(b.lastColumn - b.firstColumn + 1);
    for (int y = b.firstRow; y <= b.lastRow; ++y) {
      const std::size_t at =
          static_cast<std::size_t>(y) * ScreenWidth + static_cast<std::size_t>(b.firstColumn);
      std::memcpy(&shown_[at], &Screen[at], width);
    }
  }
  Put(drawn, written);
}

void WebPicture::ShowCheckerboard() {
  const Rect& p = layout_.picture;
  if (p.w <= 0 || p.h <= 0) return;
  LoadPalette();
  full_.resize(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x)
      full_[static_cast<std::size_t>(y * ScreenWidth + x)] = palette_[(x + y) % 2 ? 15 : 0];
  }
  const Rect drawn = scaler_.DrawColours(full_.data(), pixels_.data(), p.w);
  // The canvas no longer shows the Screen.
  drawAll_ = true;
  Put(&drawn, 1);
}

void WebPicture::Put(const Rect* rects, int count) {
  if (count == 0) return;
  // Four ints per rectangle, in the order x, y, w, h. There is room for MaxBands of them, so
  // callers must not pass more.
  int boxes[4 * MaxBands];
  for (int i = 0; i < count; ++i) {
    boxes[4 * i] = rects[i].x;
    boxes[4 * i + 1] = rects[i].y;
    boxes[4 * i + 2] = rects[i].w;
    boxes[4 * i + 3] = rects[i].h;
  }
  const Rect& p = layout_.picture;
  PagePut(pixels_.data(), p.w, p.h, boxes, count);
}

// The result points into rgba_, so the next call overwrites it.
const std::uint8_t* WebPicture::ScreenRgba() {
  LoadPalette();
  rgba_.resize(static_cast<std::size_t>(ScreenWidth) * ScreenHeight * 4);
  for (std::size_t i = 0; i < Screen.size(); ++i) {
    const std::uint32_t c = palette_[Screen[i]];
    std::memcpy(&rgba_[4 * i], &c, 4);
  }
  return rgba_.data();
}

}  // namespace mukha
