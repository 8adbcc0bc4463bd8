// The browser build's frontend: the page's canvas, keys and Web Audio. The page keeps its
// own settings (volume and mute in the browser's storage); the end of the program is shown
// in the page. Every run in the page is recorded, as the desktop's window runs are, and the
// page keeps it (page/runs.js): the run so far while it goes on, the whole run at its end,
// each verified by the program here once no run is going on (shell/verify.h).
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/recording.h"
#include "program/logic_version.h"
#include "shell/desktop.h"
#include "shell/run.h"
#include "shell/verify.h"
#include "shell/version.h"
#include "web/web_host.h"

// clang-format off
EM_JS(void, PageKeepRun, (const std::uint8_t* bytes, int size, const char* verdict), {
  mukhaRuns.kept(HEAPU8.slice(bytes, bytes + size), UTF8ToString(verdict));
});
// clang-format on

namespace mukha {

namespace {

// The bytes the page and the program hand each other: a recording to verify, or the run so
// far.
std::vector<std::uint8_t> buffer;
std::string verdictText;

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// What verifying `bytes` found, for the page: {"code", "message", "program", "logic",
// "games": [{"outcome", "kills", "shots", "livesLost", "frogHits", "ticks", "startKills",
// "won", "line"}]}, the line as --verify prints it after "FILE: game N: ". The messages name
// the file "recording".
const std::string& VerdictOf(std::span<const std::uint8_t> bytes) {
  const Verdict verdict = VerifyRecording(bytes, "recording");
  std::string games;
  for (const GameFacts& g : verdict.games) {
    games +=
        std::string(games.empty() ? "" : ",") + "{\"outcome\":" + Json(OutcomeName(g.outcome)) +
        ",\"kills\":" + std::to_string(g.kills) + ",\"shots\":" + std::to_string(g.shots) +
        ",\"livesLost\":" + std::to_string(g.livesLost) +
        ",\"frogHits\":" + std::to_string(g.frogHits) + ",\"ticks\":" + std::to_string(g.ticks) +
        ",\"startKills\":" + std::to_string(g.startKills) +
        ",\"won\":" + (g.Won() ? "true" : "false") + ",\"line\":" + Json(DescribeGame(g)) + "}";
  }
  verdictText = "{\"code\":" + std::to_string(verdict.code) +
                ",\"message\":" + Json(verdict.message) + ",\"program\":" + Json(ProgramVersion) +
                ",\"logic\":" + std::to_string(LogicVersion) + ",\"games\":[" + games + "]}";
  return verdictText;
}

class BrowserFrontend final : public Frontend {
 public:
  void Configure(Options*) override {}

  // The window's settings as the desktop's: the sound, the pause for a lost focus and the
  // pause banner in the game's font.
  std::unique_ptr<Host> OpenWindow(const Options& options, Timeline& timeline,
                                   std::string*) override {
    return MakeWebHost(DesktopSettings(options), timeline);
  }

  bool KeepChanges() override { return true; }

  // Every run in the page is kept (never a playback), in the browser's storage.
  bool KeepsRun(const Options&) override { return true; }

  void KeepRun(std::vector<std::uint8_t> recording) override { kept_ = std::move(recording); }

  // The end is shown with the state the run ended in; then, with nothing running any more, the
  // kept run is verified here and handed to the page.
  void Ended(int code) override {
    ReportProgramEnd(code);
    if (kept_.empty()) return;
    const std::string& verdict = VerdictOf(kept_);
    PageKeepRun(kept_.data(), static_cast<int>(kept_.size()), verdict.c_str());
  }

 private:
  std::vector<std::uint8_t> kept_;
};

}  // namespace

std::unique_ptr<Frontend> MakeFrontend() {
  return std::make_unique<BrowserFrontend>();
}

}  // namespace mukha

// What page/runs.js calls.
extern "C" {

// Room for `size` bytes the page writes in (a recording to verify); returns where. With a
// size below 0, where the buffer's bytes are as they stand (the run so far).
EMSCRIPTEN_KEEPALIVE std::uint8_t* mukha_buffer(int size) {
  if (size >= 0) mukha::buffer.resize(static_cast<std::size_t>(size));
  return mukha::buffer.data();
}

// Verifies the recording in the buffer; returns what it found (VerdictOf, as JSON). Only while
// no run is going on: before the program starts, or after it has ended.
EMSCRIPTEN_KEEPALIVE const char* mukha_verify() {
  return mukha::VerdictOf(mukha::buffer).c_str();
}

// The run so far as a recording in the buffer, as if the page were closed now (called while
// the program waits); returns its size, 0 when the run is not recorded.
EMSCRIPTEN_KEEPALIVE int mukha_run_so_far() {
  if (!mukha::RecordingActive()) return 0;
  mukha::buffer =
      mukha::EncodeRecording(mukha::RecordingSoFar(mukha::CurrentHost().Ticks(), 0, true));
  return static_cast<int>(mukha::buffer.size());
}

}  // extern "C"
