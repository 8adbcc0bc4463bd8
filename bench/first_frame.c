/* Preloaded into a program (LD_PRELOAD) to note when it first shows a picture: the first
 * call of SDL_UpdateWindowSurface, SDL_UpdateWindowSurfaceRects or SDL_RenderPresent writes
 * the wall-clock time in microseconds to the file named by FIRST_FRAME_FILE, then passes the
 * call on. Built and used by bench/measure_cpu.sh. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>

static int noted;

static void Note(void) {
  if (noted) return;
  noted = 1;
  struct timeval now;
  gettimeofday(&now, NULL);
  const char* name = getenv("FIRST_FRAME_FILE");
  FILE* out = name ? fopen(name, "w") : NULL;
  if (!out) return;
  fprintf(out, "%lld\n", (long long)now.tv_sec * 1000000LL + now.tv_usec);
  fclose(out);
}

int SDL_UpdateWindowSurface(void* window) {
  Note();
  int (*next)(void*) = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  return next(window);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  Note();
  int (*next)(void*, const void*, int) =
      (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  return next(window, rects, count);
}

void SDL_RenderPresent(void* renderer) {
  Note();
  void (*next)(void*) = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  next(renderer);
}
