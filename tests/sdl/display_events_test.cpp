// When the window's event pump runs: the rule on a clock of the test's own, and the look at
// a real X server's connection (an Xvfb of the test's own; skipped without one).
#include "sdl/display_events.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/run_binary.h"

extern char** environ;

namespace mukha {
namespace {

constexpr std::int64_t Ms = 1'000'000;

TEST(PumpRule, RunsAtTheStartAfterEventsAndNowAndThen) {
  PumpRule rule;
  EXPECT_TRUE(rule.Due(0));  // nothing pumped yet
  rule.Pumped(0);
  EXPECT_FALSE(rule.Due(55 * Ms));
  EXPECT_FALSE(rule.Due(PumpRule::MaxGapNs - 1));
  EXPECT_TRUE(rule.Due(PumpRule::MaxGapNs));
  // After an event every poll pumps for a while (SDL hands out a focus change later, and an
  // input method's text comes after its key).
  rule.Pumped(1000 * Ms);
  rule.EventCame(1000 * Ms);
  EXPECT_TRUE(rule.Due(1055 * Ms));
  rule.Pumped(1055 * Ms);
  EXPECT_TRUE(rule.Due(1000 * Ms + PumpRule::AfterEventNs - 1));
  rule.Pumped(1000 * Ms + PumpRule::AfterEventNs - 1);
  EXPECT_FALSE(rule.Due(1000 * Ms + PumpRule::AfterEventNs + 55 * Ms));
}

TEST(DisplayEvents, AnyOtherDriverMayAlwaysHaveEvents) {
  testing::ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_TRUE(DisplayEvents(window).MayHaveEvents());
  EXPECT_TRUE(DisplayEvents(nullptr).MayHaveEvents());
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// An Xvfb of the test's own; its display's name, or empty when none could be started.
class OwnXServer {
 public:
  OwnXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("Xvfb"),
                    const_cast<char*>("-displayfd"),
                    const_cast<char*>("3"),
                    const_cast<char*>("-screen"),
                    const_cast<char*>("0"),
                    const_cast<char*>("640x480x24"),
                    const_cast<char*>("-nolisten"),
                    const_cast<char*>("tcp"),
                    nullptr};
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char number[16] = {};
    // The server writes its display's number once it takes connections.
    if (pid_ > 0 && read(fds[0], number, sizeof number - 1) > 0) name_ = ":" + std::string(number);
    close(fds[0]);
    while (!name_.empty() && (name_.back() == '\n'))
      name_.pop_back();
  }
  ~OwnXServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Pumps until the display says nothing waits (a new window's events take a moment to stop).
bool QuietWithin(const DisplayEvents& display, int polls) {
  for (int i = 0; i < polls; ++i) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (!display.MayHaveEvents()) return true;
    SDL_Delay(10);
  }
  return false;
}

TEST(DisplayEvents, AnX11ConnectionSaysWhenSomethingWaits) {
  OwnXServer server;
  if (server.Name().empty()) GTEST_SKIP() << "no Xvfb";
  testing::ScopedEnv display{"DISPLAY", server.Name()};
  testing::ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  DisplayEvents events(window);
  ASSERT_TRUE(QuietWithin(events, 200));
  // Showing the window brings events (the map, the exposure, the focus), read or not.
  SDL_ShowWindow(window);
  EXPECT_TRUE(events.MayHaveEvents());
  bool exposed = false;
  for (int i = 0; i < 200 && !exposed; ++i) {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      exposed |= event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED;
    if (!exposed) SDL_Delay(10);
  }
  EXPECT_TRUE(exposed);
  EXPECT_TRUE(QuietWithin(events, 200));
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
}  // namespace mukha
