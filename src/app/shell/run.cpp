#include "shell/run.h"

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "game/practice.h"
#include "headless/headless_host.h"
#include "headless/stop_signals.h"
#include "platform/output_file.h"
#include "platform/recording.h"
#include "program/logic_state.h"
#include "program/logic_version.h"
#include "program/main_loop.h"
#include "shell/errors.h"
#include "shell/key_map.h"
#include "shell/recording_input.h"
#include "shell/runs_folder.h"
#include "shell/scores.h"
#include "shell/script.h"
#include "shell/standard_descriptors.h"
#include "shell/verify.h"
#include "shell/version.h"

namespace mukha {

namespace {

// Checks and takes in everything the command line names, before anything is drawn: the
// script, the screenshots, the end, the seeds, the recording to play and the one to make.
// Returns the exit code when the run must not start.
void StartRecordingTheRun() {
  StartRecording(ProgramVersion, LogicVersion, {{"start-kills", PracticeStartKills}});
}

std::optional<int> PrepareRun(const Options& options, Timeline& timeline) {
  if (!options.scriptPath.empty()) {
    if (auto error = LoadScript(options.scriptPath, timeline)) return RefuseInput(*error);
  }
  for (const auto& [tick, file] : options.screenshots)
    timeline.AddScreenshot(tick, file);
  if (options.until) timeline.SetUntil(*options.until);
  if (options.seed) SetFixedSeed(*options.seed);
  PracticeStartKills = static_cast<std::uint8_t>(options.startKills);
  SetStateDigest(&AddLogicState);
  if (!options.playPath.empty()) {
    Recording recording;
    if (auto error = LoadRecording(options.playPath, &recording)) return RefuseInput(*error);
    StartPlayback(std::move(recording), options.playPath, timeline);
  }
  if (!options.recordPath.empty()) StartRecordingTheRun();
  return std::nullopt;
}

// How the logic's run ended: the exit code, whether the logic ended by itself (not a host or
// the playback), whether the exit banner is due, and the line printed on stderr.
struct RunEnd {
  int code = 0;
  bool returned = false;
  bool banner = false;
  std::string message;
};

// Runs the logic from start-up until it ends by itself or a host ends it (ProgramExit).
RunEnd PlayLogic() {
  RunEnd end;
  try {
    RunStartupAndMainLoop();
    end.returned = true;
  } catch (const ProgramExit& exit) {
    if (!exit.message.empty()) PrintError(exit.message);
    end.banner = exit.banner;
    end.code = exit.code;
    end.message = exit.message;
  }
  return end;
}

// Where the outputs that last the whole run go: the sound trace, written as the run goes into
// a file that gets its name only at the end (platform/output_file.h); and the recording of a
// run the frontend keeps, handed to it once the window is closed.
struct RunOutputs {
  OutputFile trace;
  bool keepRun = false;
  std::vector<std::uint8_t> kept;
};

// Sets an output's failure as the run's exit code, unless the run ended with another already.
void OutputFailed(RunEnd* end) {
  if (end->code == 0) end->code = 1;
}

// After the logic: a playback's verdict, the banner on the text console, the recording and the
// sound trace written and the timedemo's line, for the run that began at `started`. Returns
// the exit code.
int FinishRun(Host& host, RunEnd end, std::chrono::steady_clock::time_point started,
              const Options& options, RunOutputs& outputs) {
  // A playback that went another way than the recorded run says so instead of the banner.
  if (auto desync = FinishPlayback(end.returned)) {
    PrintError(*desync);
    end.returned = end.banner = false;
    end.code = 3;
    end.message = *desync;
  }
  // Where a playback keeps the recorded time, its end is the recorded end's tick.
  const std::uint64_t ticks = host.Ticks();
  if (end.returned || end.banner) {
    end.banner = true;
    end.code = ExitToConsole(stdout);
    if (end.code != 0) {
      PrintError(std::string("cannot write the exit banner to standard output: ") +
                 std::strerror(errno));
    }
  } else {
    host.SetDisplay(DisplayKind::Text);
  }
  host.SetTone(0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (RecordingActive()) {
    const Recording recording =
        FinishRecording(end.returned, ticks, end.code, end.banner, end.message);
    std::vector<std::uint8_t> bytes = EncodeRecording(recording);
    if (!options.recordPath.empty()) {
      if (auto error = WriteOutputFile(options.recordPath, bytes)) {
        PrintError("--record: " + *error);
        OutputFailed(&end);
      }
    }
    if (outputs.keepRun) outputs.kept = std::move(bytes);
  }
  if (outputs.trace.IsOpen()) {
    SetSoundTrace(nullptr);
    std::string error;
    if (std::ferror(outputs.trace.Stream())) {
      // Its failure ended the run and was said then; what it holds has a gap.
      outputs.trace.Discard();
    } else if (!outputs.trace.Commit(&error)) {
      PrintError("--trace-sound: " + error);
      OutputFailed(&end);
    }
  }
  if (options.timedemo && end.code != 3) {
    std::printf("timedemo: %llu ticks in %.3f s, %.0f ticks/s (%llu steps)\n",
                static_cast<unsigned long long>(ticks), seconds,
                seconds > 0 ? static_cast<double>(ticks) / seconds : 0.0,
                static_cast<unsigned long long>(WaitsSoFar()));
  }
  return end.code;
}

int Run(int argc, char** argv, Frontend& frontend) {
  // First of all, before anything opens a file or a connection.
  if (!OpenClosedStandardDescriptors()) {
    PrintError("cannot open /dev/null in place of a closed standard descriptor");
    return 1;
  }
  Options options;
  if (auto code = ParseCommandLine(argc, argv, &options)) return *code;
  if (!options.verifyPaths.empty()) return VerifyFiles(options.verifyPaths);
  frontend.Configure(&options);
  if (options.printKeys) return PrintKeys(options.window);
  if (options.scores) return PrintScores(RunsFolder(options.window));
  Timeline timeline;
  if (auto code = PrepareRun(options, timeline)) return *code;

  // A reader gone from a pipe on standard output is a failed write (said, exit code 1), not
  // the end of the program before the recording and the settings are written.
  struct sigaction pipe {
  }, oldPipe{};
  pipe.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &pipe, &oldPipe);
  struct PipeRestore {
    const struct sigaction& old;
    ~PipeRestore() { sigaction(SIGPIPE, &old, nullptr); }
  } pipeRestore{oldPipe};

  std::unique_ptr<Host> host;
  std::optional<StopSignals> stopSignals;
  if (options.headless) {
    stopSignals.emplace();
    host = std::make_unique<HeadlessHost>(timeline, TimeOfDaySeed());
  } else {
    std::string error;
    host = frontend.OpenWindow(options, timeline, &error);
    if (!host) {
      PrintError(error);
      return 1;
    }
  }
  // Every run in the window is kept, recorded from start-up as --record does, unless it plays
  // one back.
  RunOutputs outputs;
  if (!options.headless && options.playPath.empty() && frontend.KeepsRun(options)) {
    outputs.keepRun = true;
    if (!RecordingActive()) StartRecordingTheRun();
  }
  // The trace is made only once the run is sure to start.
  if (!options.soundTracePath.empty()) {
    std::string error;
    if (!outputs.trace.Open(options.soundTracePath, OutputFile::Existing::Replace, &error) ||
        !outputs.trace.Stream()) {
      return RefuseInput("--trace-sound: " + error);
    }
    SetSoundTrace(outputs.trace.Stream());
  }
  SetHost(host.get());

  const auto started = std::chrono::steady_clock::now();
  const RunEnd end = PlayLogic();
  int code = FinishRun(*host, end, started, options, outputs);
  if (!frontend.KeepChanges() && code == 0) code = 1;
  SetHost(nullptr);
  host.reset();
  if (!outputs.kept.empty()) frontend.KeepRun(std::move(outputs.kept));
  return code;
}

}  // namespace

int RunProgram(int argc, char** argv, Frontend& frontend) {
  const int code = Run(argc, argv, frontend);
  frontend.Ended(code);
  return code;
}

}  // namespace mukha
