/* Prints the processor time used so far by each process named by its pid, in nanoseconds,
 * one line each (-1 for a process that is gone). It reads the process's own CPU clock, which
 * counts every thread, those that have ended too, to the nanosecond (the per-thread counters
 * in /proc lose the threads that ended, and the per-process ones count in 10 ms ticks).
 * Built and run by bench/measure_cpu.sh. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <time.h>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    clockid_t clock;
    struct timespec used;
    if (clock_getcpuclockid((pid_t)atoi(argv[i]), &clock) != 0 || clock_gettime(clock, &used) != 0) {
      puts("-1");
    } else {
      printf("%lld\n", (long long)used.tv_sec * 1000000000LL + used.tv_nsec);
    }
  }
  return 0;
}
