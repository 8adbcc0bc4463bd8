// How late the desktop host's tick wait returns against the tick's deadline, over 1,000
// ticks (55 s), with a picture that changes every tick. Meant for a display (bench/
// measure_cpu.sh runs it under xvfb-run); without one it runs on SDL's dummy video driver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/palette.h"
#include "platform/pit/pit.h"
#include "platform/platform.h"
#include "sdl/sdl_host.h"

namespace mukha {
namespace {

void BM_TickLateness(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  Timeline timeline;
  std::string error;
  std::unique_ptr<Host> host = MakeSdlHost(WindowSettings{}, timeline, &error);
  if (!host) {
    state.SkipWithError(error.c_str());
    return;
  }
  SetHost(host.get());
  SetVideoMode(GraphicsMode);
  BuildPalette();
  const double tickMs = 1000.0 * PitTickDivisor / PitClockHz;
  std::vector<double> late;
  for (auto _ : state) {
    late.clear();
    WaitTicks(1);
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
      const int x = (i * 5) % 300, y = (i * 3) % 180;
      for (int v = 0; v < 16; ++v)
        std::memset(&Screen[(y + v) * ScreenWidth + x], i & 0xFF, 16);
      MarkWritten(x, y, x + 15, y + 15);
      WaitTicks(1);
      const double time = host->Time();
      late.push_back((time - std::floor(time)) * tickMs);
    }
  }
  std::sort(late.begin(), late.end());
  auto at = [&](double q) {
    return late[static_cast<std::size_t>(q * static_cast<double>(late.size() - 1))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = late.back();
  SetVideoMode(TextMode);
  SetHost(nullptr);
}
// It takes a minute and opens a window, so it runs only when asked for (bench/measure_cpu.sh
// sets MUKHA_BENCH_LATENESS=1).
const bool Registered = [] {
  if (std::getenv("MUKHA_BENCH_LATENESS")) {
    benchmark::RegisterBenchmark("BM_TickLateness", BM_TickLateness)
        ->Arg(1000)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  return true;
}();

}  // namespace
}  // namespace mukha
