/* Key-to-screen latency of the desktop host, as a player sees it: presses a key through the X
 * server (XTest) at random moments, and so at random phases of the 18.2 Hz tick, and watches
 * the window's pixels (XShm) until its effect shows. Two ways:
 *   game   Space in a game, once the last shot has left: the step after the next tick takes
 *          a shot from the ammunition and redraws its count in the status bar, which is
 *          watched (nothing else draws there). When a press shows nothing (no ammunition
 *          left, the game lost), the game is ended with Esc and a new one started.
 *   rules  Enter on the rules screen, which the step after the next tick leaves, clearing the
 *          whole screen and drawing the title again; the rules' top lines are watched. Between
 *          presses, Down and Enter in the menu go back to the rules.
 * Either way each press waits for the next tick, at which the logic reads its keys, and then
 * goes the host's whole way: SDL's event, the key queue, the step, the picture and the
 * present. bench/key_probe.c, preloaded into the host, times that last part (the key event
 * handed out to the present returned) in the same presses.
 * Usage: key-latency game|rules PRESSES   (DISPLAY: the X server the host's window is on)
 * Run by bench/measure_latency.sh, which starts the host; prints one line per press
 * ("INJECTED_NS SEEN_NS", CLOCK_MONOTONIC) on stdout. */
#define _DEFAULT_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static Window window;
static XImage* image;
static XShmSegmentInfo segment;
static int stripLeft, stripTop, stripHeight, width;

static int64_t Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

static void Sleep(double seconds) {
  struct timespec t = {(time_t)seconds, (long)((seconds - (double)(time_t)seconds) * 1e9)};
  nanosleep(&t, NULL);
}

/* The top-level window named "mukha", or 0. */
static Window FindWindow(void) {
  Window root, parent, *children = NULL, found = 0;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = NULL;
    XWindowAttributes a;
    if (XFetchName(display, children[i], &name) && name && strcmp(name, "mukha") == 0 &&
        XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
      found = children[i];
    if (name) XFree(name);
  }
  if (children) XFree(children);
  return found;
}

static void Press(KeySym sym) {
  const KeyCode code = XKeysymToKeycode(display, sym);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
}

/* The watched strip of the window, grabbed into `pixels`. */
static void Grab(uint32_t* pixels) {
  XShmGetImage(display, window, image, stripLeft, stripTop, AllPlanes);
  memcpy(pixels, image->data, (size_t)width * (size_t)stripHeight * 4);
}

static long Differ(const uint32_t* a, const uint32_t* b) {
  long n = 0;
  for (long i = 0; i < (long)width * stripHeight; ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
  return n;
}

int main(int argc, char** argv) {
  if (argc != 3 || (strcmp(argv[1], "game") != 0 && strcmp(argv[1], "rules") != 0)) {
    fprintf(stderr, "usage: key-latency game|rules PRESSES\n");
    return 2;
  }
  const int game = strcmp(argv[1], "game") == 0;
  const int presses = atoi(argv[2]);
  display = XOpenDisplay(NULL);
  if (!display) return 1;
  int event, error, major, minor;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor) || !XShmQueryExtension(display)) {
    fprintf(stderr, "key-latency: the X server lacks XTest or XShm\n");
    return 1;
  }
  for (int i = 0; i < 200 && !(window = FindWindow()); ++i) Sleep(0.05);
  if (!window) {
    fprintf(stderr, "key-latency: no window named mukha\n");
    return 1;
  }
  XWindowAttributes a;
  XGetWindowAttributes(display, window, &a);
  if (game) {  /* the count of shots: Screen columns 150 to 190, rows 2 to 16 */
    stripLeft = a.width * 150 / 320;
    width = a.width * 40 / 320;
    stripTop = a.height * 2 / 200;
    stripHeight = a.height * 14 / 200;
  } else {  /* the rules' top lines: the whole width, rows 14 to 34 */
    stripLeft = 0;
    width = a.width;
    stripTop = a.height * 14 / 200;
    stripHeight = a.height * 20 / 200;
  }
  image = XShmCreateImage(display, a.visual, (unsigned)a.depth, ZPixmap, NULL, &segment,
                          (unsigned)width, (unsigned)stripHeight);
  segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)image->height,
                         IPC_CREAT | 0600);
  segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, NULL);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XWarpPointer(display, None, window, 0, 0, 0, 0, a.width / 2, a.height / 2);

  uint32_t* before = malloc((size_t)width * (size_t)stripHeight * 4);
  uint32_t* now = malloc((size_t)width * (size_t)stripHeight * 4);
  uint32_t* menu = malloc((size_t)width * (size_t)stripHeight * 4);
  /* The rules' text gone, not their fly passing; any change of the shots' count. */
  const long enough = game ? 8 : (long)width * stripHeight / 50;
  srand((unsigned)Now());
  /* Skip the title's slide (Esc). */
  Press(XK_Escape);
  Sleep(1.0);
  Grab(menu);
  int done = 0, missed = 0, fresh = 1;
  while (done < presses && missed < 20) {
    if (game && fresh) {
      /* START GAME, and the fly's rise into view. */
      Press(XK_Return);
      Sleep(3.0);
      fresh = 0;
    } else if (!game) {
      /* INFO, and the rules screen: its top lines differ from the title's. */
      Press(XK_Down);
      Sleep(0.15);
      Press(XK_Return);
      int shown = 0;
      for (int i = 0; i < 300 && !shown; ++i) {
        Sleep(0.01);
        Grab(before);
        shown = Differ(before, menu) > enough;
      }
      if (!shown) {
        ++missed;
        Press(XK_Return);
        Sleep(2.0);
        continue;
      }
    }
    Sleep(0.1 + 0.0549 * 4 * rand() / (double)RAND_MAX); /* four ticks' worth of phases */
    Grab(before);
    const int64_t injected = Now();
    Press(game ? XK_space : XK_Return);
    int64_t seen = -1;
    while (Now() - injected < 500000000LL) {
      Grab(now);
      if (Differ(now, before) > enough) {
        seen = Now();
        break;
      }
      usleep(100);
    }
    if (seen < 0) {
      ++missed;
      if (game) {
        /* No shot left, or the game is over: end it (or its closing wander), then again. */
        Press(XK_Escape);
        Sleep(2.5);
        Press(XK_Escape);
        Sleep(2.0);
        fresh = 1;
      }
      continue;
    }
    printf("%lld %lld\n", (long long)injected, (long long)seen);
    fflush(stdout);
    ++done;
    /* The shot's flight to the top; the title drawn again after the rules (25 ticks). */
    Sleep(game ? 1.8 : 1.6);
    if (!game) Grab(menu);
  }
  XShmDetach(display, &segment);
  shmdt(segment.shmaddr);
  XCloseDisplay(display);
  return done == presses ? 0 : 1;
}
