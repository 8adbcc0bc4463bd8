#include "headless/stop_signals.h"

#include <signal.h>

#include <cstddef>
#include <iterator>

namespace mukha {

namespace {

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t caught = 0;
struct sigaction previous[sizeof Signals / sizeof Signals[0]];
bool installed[sizeof Signals / sizeof Signals[0]];

void OnSignal(int signal) {
  if (caught) {
    // The second: as if nothing caught it.
    ::signal(signal, SIG_DFL);
    raise(signal);
    return;
  }
  caught = 1;
}

}  // namespace

StopSignals::StopSignals() {
  caught = 0;
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  // A write or an open of a FIFO that the signal interrupts goes on; the run ends at the next
  // step.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(Signals); ++i) {
    installed[i] = sigaction(Signals[i], nullptr, &previous[i]) == 0 &&
                   previous[i].sa_handler == SIG_DFL &&
                   sigaction(Signals[i], &action, nullptr) == 0;
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(Signals); ++i) {
    if (installed[i]) sigaction(Signals[i], &previous[i], nullptr);
  }
}

bool StopSignalCaught() {
  return caught != 0;
}

}  // namespace mukha
