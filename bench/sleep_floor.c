/* The machine's own floor for the tick's lateness: a bare loop that sleeps to absolute
 * deadlines one PIT tick (65,536 / 1,193,182 s) apart with clock_nanosleep, its timer slack
 * at 1 ns as the desktop host sets it, and nothing else; prints how late each wake-up was.
 *   sleep-floor TICKS
 * Built and run by bench/measure_cpu.sh after the host's own lateness. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <time.h>

static long long NowNs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static int Compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? atoi(argv[1]) : 0;
  if (ticks < 1 || ticks > 1000000) {
    fprintf(stderr, "usage: sleep-floor TICKS\n");
    return 2;
  }
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  double* late = malloc((size_t)ticks * sizeof *late);
  if (!late) return 1;
  const long long start = NowNs();
  for (int i = 1; i <= ticks; ++i) {
    const long long deadline = start + (long long)((__int128)i * 65536 * 1000000000 / 1193182);
    const struct timespec until = {(time_t)(deadline / 1000000000), (long)(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) != 0) {
    }
    late[i - 1] = (double)(NowNs() - deadline) / 1e6;
  }
  qsort(late, (size_t)ticks, sizeof *late, Compare);
  printf("max_ms=%g  p50_ms=%g  p99_ms=%g\n", late[ticks - 1], late[ticks / 2],
         late[(int)(0.99 * (ticks - 1))]);
  free(late);
  return 0;
}
