#include "sdl/video.h"

#include <glob.h>
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/picture/pause_frame.h"
#include "platform/platform.h"

namespace mukha {

namespace {

// A GPU the host can use: a DRM render node. Without one, OpenGL is a software rasterizer
// that costs far more than writing the pixels ourselves.
bool HasRenderNode() {
  glob_t found{};
  const bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return any;
}

// SDL's own switch, when the user sets it in the environment: "0" or "false" for the
// software path, anything else for the GPU path.
std::optional<bool> UserAcceleration() {
  const char* value = SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION");
  if (!value) return std::nullopt;
  return !(std::strcmp(value, "0") == 0 || strcasecmp(value, "false") == 0);
}

// True when the OpenGL behind the renderer rasterizes in software.
bool SoftwareGl() {
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const auto* name = reinterpret_cast<const char*>(getString(0x1F01));  // GL_RENDERER
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"}) {
    if (std::strstr(name, soft)) return true;
  }
  return false;
}

}  // namespace

VideoOutput::~VideoOutput() {
  CloseRenderer();
  sender_.reset();  // its graphics context, while the display is still open
  if (bufferSurface_) SDL_FreeSurface(bufferSurface_);
  if (window_) SDL_DestroyWindow(window_);
}

bool VideoOutput::UseRenderer() const {
  if (auto user = UserAcceleration()) return *user;
  return HasRenderNode();
}

bool VideoOutput::Open(const WindowSettings& settings, std::string* error) {
  settings_ = &settings;
  int scale = settings.scale;
  Rect size = StartWindowSize(scale, settings.aspect);
  // A start-up size larger than the desktop comes down by whole steps.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    while (scale > 1 && (size.w > usable.w || size.h > usable.h)) {
      size = StartWindowSize(--scale, settings.aspect);
    }
  }
  // A size the player left the window at last time is taken as it was, never below the least.
  if (settings.windowSize) {
    const Rect least = MinimumWindowSize(settings.aspect);
    size = {0, 0, std::max(settings.windowSize->first, least.w),
            std::max(settings.windowSize->second, least.h)};
  }
  windowedW_ = size.w;
  windowedH_ = size.h;

  const bool gpu = UseRenderer();
  if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_ = SDL_CreateWindow("mukha", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                             size.h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  windowId_ = SDL_GetWindowID(window_);
  if (gpu && !OpenRenderer()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!renderer_) sender_ = std::make_unique<X11Sender>(window_);
  return true;
}

void VideoOutput::FinishWindow() {
  const Rect minimum = MinimumWindowSize(settings_->aspect);
  SDL_SetWindowMinimumSize(window_, minimum.w, minimum.h);
  SetIcon(settings_->icon);
  RefreshInterval();
}

bool VideoOutput::OpenRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) return false;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  const bool chosenByUser = UserAcceleration().has_value();
  if (std::strcmp(info.name, "software") == 0 ||
      (!chosenByUser && std::strncmp(info.name, "opengl", 6) == 0 && SoftwareGl())) {
    CloseRenderer();
    return false;
  }
  textureFormat_ = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
  if (!textureFormat_) {
    CloseRenderer();
    return false;
  }
  return true;
}

void VideoOutput::CloseRenderer() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (textureFormat_) SDL_FreeFormat(textureFormat_);
  textureFormat_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
}

void VideoOutput::RefreshInterval() {
  SDL_DisplayMode mode{};
  int hz = 60;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    hz = mode.refresh_rate;
  // A little under one refresh, so that a frame drawn every refresh is never held back.
  frameNs_ = std::max<std::int64_t>(1'000'000, 1'000'000'000 / hz - 1'000'000);
}

void VideoOutput::Show() {
  if (!shownOnce_ && settings_->fullscreen) ToggleFullscreen();
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  // The first frame is never held back; its display's refresh is asked for after it.
  if (presented_) RefreshInterval();
  shown_ = shownOnce_ = true;
  drawAll_ = sizeChanged_ = true;
}

void VideoOutput::Hide() {
  SDL_HideWindow(window_);
  shown_ = false;
}

void VideoOutput::ToggleFullscreen() {
  if (!fullscreen_) {
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullscreen_ = true;
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    fullscreen_ = false;
  }
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  sizeChanged_ = true;
  RefreshInterval();
}

bool VideoOutput::Fullscreen() const {
  return shownOnce_ ? fullscreen_ : settings_->fullscreen;
}

std::pair<int, int> VideoOutput::WindowedSize() const {
  if (fullscreen_ || !window_) return {windowedW_, windowedH_};
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void VideoOutput::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

std::optional<std::int64_t> VideoOutput::PendingDueNs() const {
  if (!pending_) return std::nullopt;
  return lastPresentNs_ + frameNs_;
}

void VideoOutput::Update(std::int64_t nowNs) {
  if (!shown_) return;
  bandsKnown_ = false;
  bool changed = drawAll_ || sizeChanged_ || exposed_ || Dac() != shownDac_;
  if (!changed) {
    // The bands found here are the ones the frame draws.
    FindBands();
    changed = bandCount_ > 0;
  }
  if (!changed) {
    pending_ = false;
    return;
  }
  if (nowNs - lastPresentNs_ < frameNs_) {
    pending_ = true;
    return;
  }
  pending_ = false;
  lastPresentNs_ = nowNs;
  Present();
}

void VideoOutput::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused_) pausedFrame_.resize(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
  drawAll_ = true;
}

void VideoOutput::Present() {
  // The paused frame is drawn whole each time, so it needs the whole palette.
  const bool full = drawAll_ || sizeChanged_ || paused_ || Dac() != shownDac_;
  if (!full && !bandsKnown_) FindBands();
  if (renderer_) {
    PresentRenderer(full);
  } else {
    PresentSurface(full);
  }
  if (full) {
    shownScreen_ = Screen;
  } else {
    // Everything outside the bands is the same already.
    for (int i = 0; i < bandCount_; ++i) {
      const Band& b = bands_[i];
      const std::size_t width = static_cast<std::size_t>(b.lastColumn - b.firstColumn + 1);
      for (int y = b.firstRow; y <= b.lastRow; ++y) {
        const std::size_t at =
            static_cast<std::size_t>(y) * ScreenWidth + static_cast<std::size_t>(b.firstColumn);
        std::memcpy(&shownScreen_[at], &Screen[at], width);
      }
    }
  }
  // What is shown now equals the Screen: nothing written before can differ any more.
  unshownTiles_ = {};
  if (full) TilesWritten = {};
  shownDac_ = Dac();
  drawAll_ = sizeChanged_ = exposed_ = bandsKnown_ = false;
  presented_ = true;
}

void VideoOutput::FindBands() {
  // Only the tiles written since the last frame can differ from it. They are kept until a
  // frame shows them, since the refresh limit may hold a frame back while the logic draws on.
  for (std::size_t i = 0; i < unshownTiles_.size(); ++i)
    unshownTiles_[i] |= TilesWritten[i];
  TilesWritten = {};
  bandCount_ =
      FindChangedBands(Screen.data(), shownScreen_.data(), unshownTiles_, bands_, MaxBands);
  bandsKnown_ = true;
}

int VideoOutput::DrawPicture(bool full, std::uint32_t black, std::uint32_t* out, int pitch,
                             Rect* drawn) {
  if (paused_) {
    ComposePausedFrame(Screen.data(), palette_.data(), black, settings_->pauseBanner,
                       pausedFrame_.data());
    drawn[0] = scaler_.DrawColours(pausedFrame_.data(), out, pitch);
    return drawn[0].w > 0 && drawn[0].h > 0 ? 1 : 0;
  }
  // All of the Screen, or the bands that differ from what is shown.
  const Band* bands = full ? &PictureScaler::AllOf : bands_;
  const int count = full ? 1 : bandCount_;
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const Rect r = scaler_.Draw(Screen.data(), palette_.data(), bands[i], out, pitch);
    if (r.w > 0 && r.h > 0) drawn[written++] = r;
  }
  return written;
}

void VideoOutput::LoadPalette(const SDL_PixelFormat* format) {
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    const Rgb24 c = ExpandEntry(Dac()[i]);
    palette_[i] = SDL_MapRGB(format, c[0], c[1], c[2]);
  }
}

bool VideoOutput::FollowOutputSize(int w, int h) {
  if (w == outputW_ && h == outputH_ && !sizeChanged_) return false;
  outputW_ = w;
  outputH_ = h;
  layout_ = ComputeLayout(w, h, settings_->aspect, settings_->integerScaling);
  return true;
}

bool VideoOutput::FitBufferSurface() {
  const Rect& p = layout_.picture;
  if (bufferSurface_ && bufferSurface_->w == p.w && bufferSurface_->h == p.h) return true;
  if (bufferSurface_) SDL_FreeSurface(bufferSurface_);
  bufferSurface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(p.w, 1), std::max(p.h, 1), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  return bufferSurface_ != nullptr;
}

void VideoOutput::PresentSurface(bool full) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (FollowOutputSize(surface->w, surface->h)) {
    scaler_.SetSize(layout_.picture.w, layout_.picture.h);
    full = true;
  }
  const Rect& p = layout_.picture;
  // A window surface of another depth gets the picture through a 32-bit one, which is then
  // blitted into it.
  const bool direct = surface->format->BytesPerPixel == 4;
  if (!direct && !FitBufferSurface()) return;
  SDL_Surface* target = direct ? surface : bufferSurface_;
  if (full) LoadPalette(target->format);

  if (full) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  // Where the picture's top left pixel goes: the letterbox's corner in the window surface,
  // or the start of the 32-bit one.
  auto* base = static_cast<std::uint32_t*>(target->pixels);
  if (direct) {
    base = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(p.y) * surface->pitch) +
           p.x;
  }
  Rect drawn[MaxBands];
  const int rectCount =
      DrawPicture(full, SDL_MapRGB(target->format, 0, 0, 0), base, target->pitch / 4, drawn);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  // The rectangles drawn, in the window's coordinates.
  SDL_Rect rects[MaxBands];
  for (int i = 0; i < rectCount; ++i) {
    SDL_Rect from{drawn[i].x, drawn[i].y, drawn[i].w, drawn[i].h};
    rects[i] = {from.x + p.x, from.y + p.y, from.w, from.h};
    if (!direct) {
      SDL_Rect to = rects[i];
      SDL_BlitSurface(bufferSurface_, &from, surface, &to);
    }
  }
  if (full || exposed_) {
    SDL_UpdateWindowSurface(window_);
  } else if (rectCount > 0 && !(sender_ && sender_->Send(surface, rects, rectCount))) {
    SDL_UpdateWindowSurfaceRects(window_, rects, rectCount);
  }
}

bool VideoOutput::FitTexture() {
  const int tw = ScreenWidth * layout_.factorX, th = ScreenHeight * layout_.factorY;
  if (texture_ && scaler_.Width() == tw && scaler_.Height() == th) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  scaler_.SetSize(tw, th);
  buffer_.assign(static_cast<std::size_t>(tw) * th, 0);
  return true;
}

void VideoOutput::PresentRenderer(bool full) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (FollowOutputSize(w, h)) {
    if (!FitTexture()) return;
    full = true;
  }
  if (!texture_) return;
  if (full) LoadPalette(textureFormat_);
  const int tw = scaler_.Width();
  Rect drawn[MaxBands];
  const int count =
      DrawPicture(full, SDL_MapRGB(textureFormat_, 0, 0, 0), buffer_.data(), tw, drawn);
  for (int i = 0; i < count; ++i) {
    const Rect& r = drawn[i];
    const SDL_Rect rect{r.x, r.y, r.w, r.h};
    SDL_UpdateTexture(texture_, &rect, &buffer_[static_cast<std::size_t>(r.y) * tw + r.x], tw * 4);
  }
  const Rect& p = layout_.picture;
  const SDL_Rect destination{p.x, p.y, p.w, p.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

void VideoOutput::SetIcon(const RgbaPicture& icon) {
  const int w = icon.width, h = icon.height;
  if (w <= 0 || h <= 0 || icon.pixels.size() != static_cast<std::size_t>(w) * h * 4) return;
  // SDL copies the pixels; it only reads them here.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(icon.pixels.data()), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

}  // namespace mukha
