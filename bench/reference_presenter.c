/* A bare presenter to measure the desktop host against: a 320x200 picture that changes every
 * tick, converted through a palette and expanded 3x by nearest-neighbour straight into the
 * window surface, 1,193,182 / 65,536 times a second. Runs until its window is closed or it
 * gets SIGINT or SIGTERM. Built and run by bench/measure_cpu.sh. */
#include <SDL.h>
#include <stdint.h>
#include <string.h>
#include <time.h>

enum { Width = 320, Height = 200, Factor = 3 };

static int64_t NowNs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

int main(void) {
  static uint8_t picture[Width * Height];
  uint32_t palette[256];
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        Width * Factor, 240 * Factor, 0);
  if (!window) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->format->BytesPerPixel != 4) return 1;
  for (int i = 0; i < 256; ++i) palette[i] = SDL_MapRGB(surface->format, i, 255 - i, (i * 7) & 255);
  SDL_FillRect(surface, NULL, 0);

  const int64_t start = NowNs();
  for (uint64_t tick = 1;; ++tick) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        SDL_Quit();
        return 0;
      }
    }
    /* The picture moves on: a few blocks in new places, as a game step would draw. */
    for (int k = 0; k < 8; ++k) {
      const int bx = (int)((tick * 5 + k * 41) % (Width - 16)), by = (int)((tick * 3 + k * 23) % (Height - 16));
      for (int v = 0; v < 16; ++v) memset(&picture[(by + v) * Width + bx], (int)(tick + k), 16);
    }
    /* Palette lookup and 3x expansion into the surface, the whole picture every tick. */
    uint8_t* base = (uint8_t*)surface->pixels + (size_t)(240 - Height) * Factor / 2 * surface->pitch;
    for (int y = 0; y < Height; ++y) {
      uint32_t* row = (uint32_t*)(base + (size_t)y * Factor * surface->pitch);
      for (int x = 0; x < Width; ++x) {
        const uint32_t c = palette[picture[y * Width + x]];
        row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = c;
      }
      for (int r = 1; r < Factor; ++r) memcpy((uint8_t*)row + (size_t)r * surface->pitch, row, Width * Factor * 4);
    }
    SDL_UpdateWindowSurface(window);

    const int64_t deadline = start + (int64_t)((__int128)tick * 65536 * 1000000000 / 1193182);
    struct timespec until = {(time_t)(deadline / 1000000000), (long)(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) != 0) {
    }
  }
}
