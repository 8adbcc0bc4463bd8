/*
 * Copies changed rectangles of a 32-bit window surface to an X11 window as XPutImage requests. The
 * first Send runs Open, then tests the display with a synchronous round trip; later ones only
 * flush. Once the state is Unusable, Send returns false for good and the caller has to update the
 * window another way. Built without MUKHA_X11, Send just returns false.
 */
#include "sdl/x11_sender.h"

#include <SDL_syswm.h>

namespace mukha {

#if defined(MUKHA_X11)

namespace {

bool refused = false;
// Xlib's default handler would end the process on a protocol error; this one only records it for
// Send.
int NoteRefusal(Display*, XErrorEvent*) {
  refused = true;
  return 0;
}

}  // namespace

bool X11Sender::Open() {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the caller's version filled in first, or it fails.
  SDL_VERSION(&info.version);
  if (!sdlWindow_ || !SDL_GetWindowWMInfo(sdlWindow_, &info) || info.subsystem != SDL_SYSWM_X11 ||
      !info.info.x11.display)
    return false;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) ||
      (attributes.depth != 24 && attributes.depth != 32) || !attributes.visual)
    return false;
  gc_ = XCreateGC(display, info.info.x11.window, 0, nullptr);
  if (!gc_) return false;
  // Members are set only once the context exists, so a failed Open leaves gc_ null and the
  // destructor frees nothing.
  display_ = display;
  window_ = info.info.x11.window;
  depth_ = attributes.depth;
  masks_[0] = attributes.visual->red_mask;
  masks_[1] = attributes.visual->green_mask;
  masks_[2] = attributes.visual->blue_mask;
  return true;
}

X11Sender::~X11Sender() {
  // Uses the connection, so the sender must be destroyed before the display closes.
  if (gc_) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
}

bool X11Sender::Send(SDL_Surface* surface, const SDL_Rect* rects, int count) {
  if (state_ == State::Unopened) state_ = Open() ? State::Unchecked : State::Unusable;
  if (state_ == State::Unusable || surface->format->BytesPerPixel != 4) return false;
  auto* display = static_cast<Display*>(display_);
  // An image header over the surface's own pixels: they are copied as each request is made.
  XImage image{};
  image.width = surface->w;
  image.height = surface->h;
  image.format = ZPixmap;
  image.data = static_cast<char*>(surface->pixels);
  image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = depth_;
  // The pitch in bytes, which may exceed width * 4 when rows are padded.
  image.bytes_per_line = surface->pitch;
  image.bits_per_pixel = 32;
  image.red_mask = masks_[0];
  image.green_mask = masks_[1];
  image.blue_mask = masks_[2];
  if (!XInitImage(&image)) {
    state_ = State::Unusable;
    return false;
  }
  // The first time, the display's answer is waited for: a display that refuses these
  // images is left to SDL from then on.
  const bool check = state_ == State::Unchecked;
  XErrorHandler previous = check ? XSetErrorHandler(NoteRefusal) : nullptr;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    XPutImage(display, window_, static_cast<GC>(gc_), &image, r.x, r.y, r.x, r.y,
              static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
  }
  if (!check) {
    XFlush(display);
    return true;
  }
  refused = false;
  // Errors arrive asynchronously; XSync returns after the server has handled the requests, so the
  // handler must stay installed until then.
  XSync(display, False);
  XSetErrorHandler(previous);
  state_ = refused ? State::Unusable : State::Working;
  return !refused;
}

#else

X11Sender::~X11Sender() = default;
bool X11Sender::Send(SDL_Surface*, const SDL_Rect*, int) {
  return false;
}

#endif

}  // namespace mukha
