// The window host's own ways with an X11 display: when the event pump runs (the rule on a
// clock of the test's own, and the look at the connection) and the changed rectangles sent
// without waiting, on a real X server (an Xvfb of the test's own; skipped without one).
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sdl/display_events.h"
#include "sdl/x11_sender.h"
#include "support/run_binary.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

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

// Reads the window's pixels back from the X server.
std::vector<std::uint32_t> WindowPixels(SDL_Window* window, int w, int h) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  std::vector<std::uint32_t> pixels;
  if (!SDL_GetWindowWMInfo(window, &info)) return pixels;
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0,
                            static_cast<unsigned>(w), static_cast<unsigned>(h), ~0UL, ZPixmap);
  if (!image) return pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

TEST(X11Sender, TheChangedRectanglesReachTheWindowAndNothingElse) {
  OwnXServer server;
  if (server.Name().empty()) GTEST_SKIP() << "no Xvfb";
  testing::ScopedEnv display{"DISPLAY", server.Name()};
  testing::ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
  testing::ScopedEnv acceleration{"SDL_FRAMEBUFFER_ACCELERATION", "0"};
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  constexpr int W = 64, H = 48;
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, W, H, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  ASSERT_EQ(surface->format->BytesPerPixel, 4);
  const std::uint32_t grey = SDL_MapRGB(surface->format, 90, 90, 90);
  SDL_FillRect(surface, nullptr, grey);
  SDL_UpdateWindowSurface(window);
  // Two rectangles in colours of their own, and the surface changed outside them too: only
  // the rectangles may reach the window.
  const SDL_Rect rects[] = {{3, 5, 10, 7}, {40, 30, 20, 18}};
  const std::uint32_t colours[] = {SDL_MapRGB(surface->format, 255, 0, 0),
                                   SDL_MapRGB(surface->format, 0, 128, 255)};
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 255, 0));
  for (int i = 0; i < 2; ++i)
    SDL_FillRect(surface, &rects[i], colours[i]);
  {
    X11Sender sender(window);  // gone before the window and the display
    // The first send waits for the display's answer; the second does not.
    for (int round = 0; round < 2; ++round)
      EXPECT_TRUE(sender.Send(surface, rects, 2));
  }
  const std::vector<std::uint32_t> seen = WindowPixels(window, W, H);
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(W * H));
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      std::uint32_t want = grey;
      for (int i = 0; i < 2; ++i) {
        const SDL_Rect& r = rects[i];
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) want = colours[i];
      }
      ASSERT_EQ(seen[static_cast<std::size_t>(y * W + x)], want & 0xFFFFFF) << x << "," << y;
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
}

TEST(X11Sender, AnyOtherDriverLeavesItToSdl) {
  testing::ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  const SDL_Rect rect{0, 0, 8, 8};
  EXPECT_FALSE(X11Sender(window).Send(surface, &rect, 1));
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
}  // namespace mukha
