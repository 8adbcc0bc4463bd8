// The browser build's frontend: the page's canvas, keys and Web Audio. The page keeps its
// own settings; the end of the program is shown in the page.
#include "shell/run.h"
#include "web/web_host.h"

namespace mukha {

namespace {

class BrowserFrontend final : public Frontend {
 public:
  void Configure(Options*) override {}

  std::unique_ptr<Host> OpenWindow(const Options& options, Timeline& timeline,
                                   std::string*) override {
    return MakeWebHost({options.window.volume, options.window.mute}, timeline);
  }

  bool KeepChanges() override { return true; }

  // The page keeps no runs yet.
  bool KeepsRun(const Options&) override { return false; }
  void KeepRun(std::vector<std::uint8_t>) override {}

  void Ended(int code) override { ReportProgramEnd(code); }
};

}  // namespace

std::unique_ptr<Frontend> MakeFrontend() {
  return std::make_unique<BrowserFrontend>();
}

}  // namespace mukha
