// The window and how the Screen gets into it. Two paths: where a GPU is found, the picture
// expanded by whole factors goes into a streaming texture that the GPU stretches with linear
// filtering; elsewhere the host writes the final pixels itself into the window surface, and
// only the rows that changed.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/palette.h"
#include "platform/picture/scaler.h"
#include "sdl/sdl_host.h"
#include "sdl/x11_sender.h"

namespace mukha {

class VideoOutput {
 public:
  VideoOutput() = default;
  VideoOutput(const VideoOutput&) = delete;
  VideoOutput& operator=(const VideoOutput&) = delete;
  ~VideoOutput();

  // Creates the window, hidden; false with a one-line reason in *error.
  bool Open(const WindowSettings& settings, std::string* error);
  // What the window's first picture need not wait for: its least size, its icon and the
  // display's refresh interval.
  void FinishWindow();

  void Show();
  void Hide();
  void ToggleFullscreen();
  // In fullscreen (or to start in it, before the window is first shown).
  bool Fullscreen() const;
  // The window's size out of fullscreen.
  std::pair<int, int> WindowedSize() const;
  void SetTitle(const std::string& title);
  std::uint32_t WindowId() const { return windowId_; }
  SDL_Window* Handle() const { return window_; }
  // Whether the picture goes through the GPU's renderer (else into the window surface).
  bool UsesRenderer() const { return renderer_ != nullptr; }

  // While paused the window shows the Screen dimmed with the settings' pause banner over it;
  // the Screen itself stays as it is.
  void SetPaused(bool paused);

  // The window changed size, or needs its content again.
  void SizeChanged() { sizeChanged_ = true; }
  void Exposed() { exposed_ = true; }

  // Presents the Screen with the DAC if either changed since the last frame, or if the
  // window needs it, at most once per display refresh; a frame held back by that limit waits
  // for PendingDueNs.
  void Update(std::int64_t nowNs);
  // When a frame held back by the refresh limit falls due.
  std::optional<std::int64_t> PendingDueNs() const;
  // Whether the window has shown a picture yet.
  bool Presented() const { return presented_; }

 private:
  bool UseRenderer() const;
  bool OpenRenderer();
  void CloseRenderer();
  void Present();
  // Takes the window's or the renderer's output size; true when it changed (or the window
  // says so), with the layout computed anew.
  bool FollowOutputSize(int w, int h);
  // The DAC into palette_, as pixels of `format`.
  void LoadPalette(const SDL_PixelFormat* format);
  // Without a GPU: draws into the window surface, or through bufferSurface_ when that is not
  // 32-bit, and sends the display only the rectangles drawn.
  void PresentSurface(bool full);
  // bufferSurface_ the size of the picture; false if it cannot be made.
  bool FitBufferSurface();
  // With a GPU: draws into buffer_, copies what changed into the texture, stretches it.
  void PresentRenderer(bool full);
  // texture_ (and buffer_ and the scaler) the size of the picture expanded by whole factors;
  // false if it cannot be made.
  bool FitTexture();
  // Finds what changed in the Screen since the last frame into bands_.
  void FindBands();
  // Draws the Screen (all of it, or bands_) or the paused frame into `out` with palette_, and
  // returns how many rectangles of output pixels it wrote into `drawn`.
  int DrawPicture(bool full, std::uint32_t black, std::uint32_t* out, int pitch, Rect* drawn);
  void RefreshInterval();
  void SetIcon(const RgbaPicture& icon);

  const WindowSettings* settings_ = nullptr;
  SDL_Window* window_ = nullptr;
  std::uint32_t windowId_ = 0;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_PixelFormat* textureFormat_ = nullptr;  // the texture's pixels, for mapping colours
  bool shown_ = false, shownOnce_ = false, presented_ = false;
  bool fullscreen_ = false;
  int windowedW_ = 0, windowedH_ = 0;

  bool sizeChanged_ = true, exposed_ = false, drawAll_ = true;
  Layout layout_;
  int outputW_ = -1, outputH_ = -1;
  PictureScaler scaler_;
  // The picture for the texture, or for a window surface that is not 32-bit.
  std::vector<std::uint32_t> buffer_;
  SDL_Surface* bufferSurface_ = nullptr;
  // Without a renderer: the changed rectangles to an X11 display without waiting for it.
  std::unique_ptr<X11Sender> sender_;

  // What is on view: the Screen and the DAC of the last frame.
  std::array<std::uint8_t, 320 * 200> shownScreen_{};
  DacTable shownDac_{};
  std::array<std::uint32_t, 256> palette_{};
  // The tiles written since the last frame that FindBands has taken from TilesWritten.
  TileMask unshownTiles_{};
  // What differs between the Screen and shownScreen_, when bandsKnown_.
  static constexpr int MaxBands = 64;
  Band bands_[MaxBands];
  int bandCount_ = 0;
  bool bandsKnown_ = false;
  bool paused_ = false;
  std::vector<std::uint32_t> pausedFrame_;  // 320x200, while paused

  std::int64_t lastPresentNs_ = 0;
  std::int64_t frameNs_ = 16'666'667;
  bool pending_ = false;
};

}  // namespace mukha
