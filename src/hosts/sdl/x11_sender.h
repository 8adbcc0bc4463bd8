// The rectangles of the window surface that changed, sent to an X11 display without waiting
// for it. SDL's update sends the surface through memory shared with the X server and then
// waits for the server's answer before the memory may be drawn into again: a second wake-up
// every tick, which costs about as much as all the rest of a tick's work. Here the pixels
// travel in the requests themselves, copied out of the surface as the request is made, so
// nothing waits: a tick's picture is one write into the connection. The whole surface (the
// first picture, a new size, an exposure) still goes through SDL.
#pragma once

#include <SDL.h>

namespace mukha {

class X11Sender {
 public:
  // For the window's X11 connection, taken at the first Send; with another video driver
  // nothing is sent (Send is false).
  explicit X11Sender(SDL_Window* window) : sdlWindow_(window) {}
  ~X11Sender();
  X11Sender(const X11Sender&) = delete;
  X11Sender& operator=(const X11Sender&) = delete;

  // Sends `rects` of `surface` (the window's surface) to the window. False when they could
  // not be sent (no X11, or the display refused the first of them): SDL's update is then
  // the way, from this one on.
  bool Send(SDL_Surface* surface, const SDL_Rect* rects, int count);

 private:
  enum class State { Unopened, Unchecked, Working, Unusable };
  // Finds the connection, the window's depth and colours, and makes a graphics context.
  bool Open();

  SDL_Window* sdlWindow_;
  State state_ = State::Unopened;
  void* display_ = nullptr;  // Display*
  unsigned long window_ = 0;
  void* gc_ = nullptr;  // GC
  int depth_ = 0;
  unsigned long masks_[3] = {};
};

}  // namespace mukha
