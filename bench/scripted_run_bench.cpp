// A headless run of the program driven by a long script: one key a tick (Up, which the menu
// takes and ignores) for `events` ticks, ended by --until. The host asks the timeline for the
// next event on every idle poll, so the run's cost shows whether those queries stay cheap
// however many events the script holds.
#include <benchmark/benchmark.h>

#include "headless/headless_host.h"
#include "platform/host.h"
#include "platform/keystrokes.h"
#include "platform/timeline.h"
#include "program/logic_state.h"
#include "program/main_loop.h"

namespace mukha {
namespace {

void BM_ScriptedHeadlessRun(benchmark::State& state) {
  const auto events = static_cast<std::uint64_t>(state.range(0));
  const auto until = static_cast<std::uint64_t>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    ResetPlatformState();
    ResetLogicState();
    SetFixedSeed(1);
    Timeline timeline;
    for (std::uint64_t tick = 0; tick < events; ++tick)
      timeline.AddKey(tick, keys::Up);
    timeline.SetUntil(until);
    HeadlessHost host(timeline, 0);
    SetHost(&host);
    state.ResumeTiming();
    try {
      RunStartupAndMainLoop();
      state.SkipWithError("the run ended before --until");
    } catch (const ProgramExit& exit) {
      if (exit.code != 0) state.SkipWithError(exit.message.c_str());
    }
    state.PauseTiming();
    SetHost(nullptr);
    state.ResumeTiming();
  }
}

// A million-line script cut short at tick 20,000; 100,000 keys over 100,000 ticks; a million
// keys over a million ticks (about fifteen hours of play).
BENCHMARK(BM_ScriptedHeadlessRun)
    ->Args({1'000'000, 20'000})
    ->Args({100'000, 100'000})
    ->Args({1'000'000, 1'000'000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mukha
