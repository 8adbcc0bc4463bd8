// Converting the whole Screen into window pixels: the default 960x720 window (4:3, blends on
// the rows) and 1440x1080 (blends on both axes).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/picture/scaler.h"

namespace mukha {
namespace {

void BM_ScaleWholeScreen(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::mt19937 random(1);
  std::vector<std::uint8_t> screen(320 * 200);
  for (auto& p : screen)
    p = static_cast<std::uint8_t>(random());
  std::array<std::uint32_t, 256> palette;
  for (auto& c : palette)
    c = static_cast<std::uint32_t>(random());
  PictureScaler scaler;
  scaler.SetSize(w, h);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  for (auto _ : state) {
    scaler.Draw(screen.data(), palette.data(), PictureScaler::AllOf, out.data(), w);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ScaleWholeScreen)->Args({960, 720})->Args({1440, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mukha
