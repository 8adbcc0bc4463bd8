// Ctrl+C, SIGTERM and SIGHUP (the terminal closed) on the headless host: they end the run as
// they end a window's, at the host's next step and with what every end has (the banner, the
// recording of the run so far, the sound trace), exit code 0. A second one ends the program
// at once, with nothing more written.
#pragma once

namespace mukha {

// Catches the three signals while it lives, where they are not ignored (as under nohup), and
// puts their handlers back at the end.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
};

// Whether one of them has come since the StopSignals were set up.
bool StopSignalCaught();

}  // namespace mukha
