/* A bare presenter to measure the desktop host against: a 320x200 picture that changes every
 * tick, converted through a palette and expanded by a whole factor by nearest neighbour
 * straight into the window surface, 1,193,182 / 65,536 times a second.
 *   --scale N     a window of 320N x 240N, the picture expanded N times (default 3)
 *   --fullscreen  the desktop's size, the largest whole factor that fits
 *   --sound       an audio device open all the time, playing silence, as a plain game would
 *                 (48 kHz mono float, 512-sample blocks)
 * Runs until its window is closed or it gets SIGINT or SIGTERM. Built and run by
 * bench/measure_cpu.sh. */
#include <SDL.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { Width = 320, Height = 200, Lines = 240 };

static int64_t NowNs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

static void Silence(void* user, Uint8* stream, int bytes) {
  (void)user;
  memset(stream, 0, (size_t)bytes);
}

int main(int argc, char** argv) {
  int factor = 3, fullscreen = 0, sound = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      factor = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--fullscreen") == 0) {
      fullscreen = 1;
    } else if (strcmp(argv[i], "--sound") == 0) {
      sound = 1;
    } else {
      SDL_Log("usage: reference-presenter [--scale N] [--fullscreen] [--sound]");
      return 2;
    }
  }
  if (factor < 1 || factor > 8) return 2;
  static uint8_t picture[Width * Height];
  uint32_t palette[256];
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  if (sound) {
    SDL_AudioSpec want, have;
    memset(&want, 0, sizeof want);
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = Silence;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 1;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(NULL, 0, &want, &have, 0);
    if (device == 0) return 1;
    SDL_PauseAudioDevice(device, 0);
  }
  SDL_Window* window =
      SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width * factor,
                       Lines * factor, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!window) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->format->BytesPerPixel != 4) return 1;
  if (fullscreen) {
    const int fx = surface->w / Width, fy = surface->h / Lines;
    factor = fx < fy ? fx : fy;
    if (factor < 1) return 1;
  }
  for (int i = 0; i < 256; ++i)
    palette[i] = SDL_MapRGB(surface->format, (Uint8)i, (Uint8)(255 - i), (Uint8)((i * 7) & 255));
  SDL_FillRect(surface, NULL, 0);
  const int left = (surface->w - Width * factor) / 2, top = (surface->h - Height * factor) / 2;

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
    /* Palette lookup and expansion into the surface, the whole picture every tick. */
    uint8_t* base = (uint8_t*)surface->pixels + (size_t)top * surface->pitch + (size_t)left * 4;
    for (int y = 0; y < Height; ++y) {
      uint32_t* row = (uint32_t*)(base + (size_t)y * factor * surface->pitch);
      for (int x = 0; x < Width; ++x) {
        const uint32_t c = palette[picture[y * Width + x]];
        for (int r = 0; r < factor; ++r) row[x * factor + r] = c;
      }
      for (int r = 1; r < factor; ++r)
        memcpy((uint8_t*)row + (size_t)r * surface->pitch, row, (size_t)Width * factor * 4);
    }
    SDL_UpdateWindowSurface(window);

    const int64_t deadline = start + (int64_t)((__int128)tick * 65536 * 1000000000 / 1193182);
    struct timespec until = {(time_t)(deadline / 1000000000), (long)(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) != 0) {
    }
  }
}
