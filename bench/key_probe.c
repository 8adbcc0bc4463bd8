/* Preloaded into the desktop host (LD_PRELOAD) by bench/key_latency.c to time the host's own
 * share of a key's way to the screen without changing what the host does: when SDL hands out
 * a key press (SDL_PollEvent, SDL_PeepEvents or SDL_WaitEventTimeout returning an
 * SDL_KEYDOWN), it notes the time; when the next call that presents (SDL_UpdateWindowSurface,
 * SDL_UpdateWindowSurfaceRects, SDL_RenderPresent, or on X11 the flush that follows the host's
 * own XPutImage) has returned, it writes "PRESS_NS PRESENTED_NS" (CLOCK_MONOTONIC) as one line
 * to the file named by KEY_PROBE_FILE. Nothing else changes: each wrapped call is passed on as
 * it came. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { KeyDown = 0x300 }; /* SDL_KEYDOWN */

static int64_t pressed = -1;
static FILE* out;

static int64_t Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

static void Handed(int got, const void* event) {
  if (got && event && *(const uint32_t*)event == KeyDown && pressed < 0) pressed = Now();
}

static void Presented(void) {
  if (pressed < 0) return;
  const int64_t now = Now();
  if (!out) {
    const char* name = getenv("KEY_PROBE_FILE");
    out = name ? fopen(name, "a") : NULL;
    if (!out) return;
    setvbuf(out, NULL, _IOLBF, 0);
  }
  fprintf(out, "%lld %lld\n", (long long)pressed, (long long)now);
  pressed = -1;
}

int SDL_PollEvent(void* event) {
  static int (*next)(void*);
  if (!next) next = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_PollEvent");
  const int got = next(event);
  Handed(got, event);
  return got;
}

int SDL_PeepEvents(void* events, int count, int action, uint32_t first, uint32_t last) {
  static int (*next)(void*, int, int, uint32_t, uint32_t);
  if (!next) next = (int (*)(void*, int, int, uint32_t, uint32_t))dlsym(RTLD_NEXT, "SDL_PeepEvents");
  const int got = next(events, count, action, first, last);
  if (action == 2) Handed(got > 0, events); /* SDL_GETEVENT */
  return got;
}
int SDL_WaitEventTimeout(void* event, int timeout) {
  static int (*next)(void*, int);
  if (!next) next = (int (*)(void*, int))dlsym(RTLD_NEXT, "SDL_WaitEventTimeout");
  const int got = next(event, timeout);
  Handed(got, event);
  return got;
}

int SDL_UpdateWindowSurface(void* window) {
  static int (*next)(void*);
  if (!next) next = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  const int result = next(window);
  Presented();
  return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static int (*next)(void*, const void*, int);
  if (!next) next = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  const int result = next(window, rects, count);
  Presented();
  return result;
}

void SDL_RenderPresent(void* renderer) {
  static void (*next)(void*);
  if (!next) next = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  next(renderer);
  Presented();
}
/* The host's own sending on X11: images put, then one flush (or, the first time, a sync). */
static int put;
int XPutImage(void* display, unsigned long drawable, void* gc, void* image, int sx, int sy, int dx,
              int dy, unsigned w, unsigned h) {
  static int (*next)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned);
  if (!next)
    next = (int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned))dlsym(
        RTLD_NEXT, "XPutImage");
  put = 1;
  return next(display, drawable, gc, image, sx, sy, dx, dy, w, h);
}
static void Flushed(void) {
  if (!put) return;
  put = 0;
  Presented();
}
int XFlush(void* display) {
  static int (*next)(void*);
  if (!next) next = (int (*)(void*))dlsym(RTLD_NEXT, "XFlush");
  const int result = next(display);
  Flushed();
  return result;
}
int XSync(void* display, int discard) {
  static int (*next)(void*, int);
  if (!next) next = (int (*)(void*, int))dlsym(RTLD_NEXT, "XSync");
  const int result = next(display, discard);
  Flushed();
  return result;
}
