#!/usr/bin/env bash
# Whole-process measurements of the desktop host in real (Xvfb) windows, as a player's machine
# runs it, all of a round side by side (bench/README.md explains the method and its figures):
#   - CPU: every process on a virtual X server of its own (1280x1024x24), and with the real
#     sound server on a PulseAudio of its own playing into a null sink; COPIES (default 3) of
#     each kind: the menu (once the title has slid in), the scripted game of
#     bench/game_script.txt ("game", nearly silent), the one of bench/dense_script.txt
#     ("dense", which sounds as much as a player can make it) and the bare reference presenter
#     (bench/reference_presenter.c, which holds its audio stream open playing silence when it
#     has sound); each with no audio driver, SDL's dummy driver and PulseAudio; at 960x720
#     (the default window), --scale 1 and --fullscreen (with a window manager on that server).
#     The CPU share of one core over MEASURE_SECONDS (default 20) after a 16 s warm-up, of the
#     client and, in a second column, of its X server (and of its sound server), read from
#     each process's own CPU clock; ROUNDS (default 3) rounds. A cell is the median of its
#     copies; a ratio is taken round by round from those medians; the table shows the median
#     over the rounds (min-max).
#   - the time from exec to the first picture in the window (the first call that presents,
#     noted by bench/first_frame.c preloaded), 960x720, FIRST_FRAME_RUNS (default 20) runs of
#     mukha and of the reference each, interleaved in a random order, with the dummy driver
#     and with PulseAudio; with FIRST_FRAME_OTHER=DIR, DIR/mukha (another build, as the one
#     before a change) takes its turns among them.
#   - the tick's lateness against its deadline over 1,000 ticks (bench/tick_lateness.cpp), and
#     the machine's floor for it: a bare sleep to the same deadlines (bench/sleep_floor.c).
# Usage: bench/measure_cpu.sh   (uses the build in build/; configure and build it first)
# mukha runs with --no-focus-pause, as nothing gives its window the focus, and --no-config.
# Environment: BUILD, MEASURE_SECONDS, ROUNDS, COPIES, FIRST_FRAME_RUNS, FIRST_FRAME_OTHER,
#   SKIP_LATENESS=1, SKIP_CPU=1, SKIP_FIRST_FRAME=1, RAW (a file that keeps every measurement,
#   one a line).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
MEASURE_SECONDS=${MEASURE_SECONDS:-20}
ROUNDS=${ROUNDS:-3}
COPIES=${COPIES:-3}
FIRST_FRAME_RUNS=${FIRST_FRAME_RUNS:-20}
WARMUP_SECONDS=16

# Virtual X servers, a window manager and a sound server: the bench's own packages.
source scripts/deps.sh
mukha_install_deps "${MUKHA_BENCH_PACKAGES[@]}"
cmake --build "$BUILD" --target mukha >/dev/null
[ -n "${SKIP_LATENESS:-}" ] || cmake --build "$BUILD" --target mukha_bench >/dev/null
# shellcheck disable=SC2046
cc -O2 -Wall -Wextra bench/reference_presenter.c $(pkg-config --cflags --libs sdl2) \
  -o "$BUILD/reference-presenter"
cc -O2 -Wall -Wextra bench/process_cpu.c -o "$BUILD/process-cpu"
cc -O2 -Wall -Wextra bench/sleep_floor.c -o "$BUILD/sleep-floor"
cc -O2 -Wall -Wextra -shared -fPIC bench/first_frame.c -o "$BUILD/first-frame.so" -ldl
LOGS=$(mktemp -d)
# Each window's run is kept as a player's is, into a state folder of the bench's own.
export XDG_STATE_HOME=$LOGS/state
RAW=${RAW:-$LOGS/raw.txt}
: >"$RAW"
STARTED=()
cleanup() {
  local pid
  for pid in "${STARTED[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  STARTED=()
}
trap 'cleanup; rm -rf "$LOGS"' EXIT

# server [wm]: starts a virtual X server (and a window manager on it); its display in
# DISPLAY_NAME, its pid in SERVER_PID.
server() {
  local file="$LOGS/display.$RANDOM$RANDOM" display=
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  SERVER_PID=$!
  STARTED+=($!)
  for _ in $(seq 200); do
    display=$(cat "$file" 2>/dev/null || true)
    [ -n "$display" ] && break
    sleep 0.05
  done
  [ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  if [ "${1:-}" = wm ]; then
    DISPLAY=:$display matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
    STARTED+=($!)
    sleep 0.3
  fi
  DISPLAY_NAME=:$display
}

# sound_server: starts a PulseAudio of its own with a null sink at 48 kHz, as a desktop's sound
# server plays into a sound card; its address in PULSE_ADDRESS, its pid in SOUND_PID.
sound_server() {
  local dir
  dir=$(mktemp -d "$LOGS/pulse.XXXXXX")
  HOME=$dir XDG_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir/run PULSE_STATE_PATH=$dir/state \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    -L "module-null-sink sink_name=bench rate=48000" \
    -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    >/dev/null 2>"$dir/log" &
  SOUND_PID=$!
  STARTED+=($!)
  for _ in $(seq 200); do
    [ -S "$dir/native" ] && break
    sleep 0.05
  done
  [ -S "$dir/native" ] || { echo "PulseAudio did not start (see $dir/log)" >&2; exit 1; }
  PULSE_ADDRESS=unix:$dir/native
}

# client SOUND ARGS...: starts a program on the display DISPLAY_NAME with that sound; its pid
# in CLIENT_PID, its sound server's in SOUND_PID (none: empty).
client() {
  local sound=$1 err=$LOGS/client.$RANDOM$RANDOM.err
  shift
  SOUND_PID=
  case $sound in
    none) env DISPLAY="$DISPLAY_NAME" SDL_AUDIODRIVER=none "$@" >/dev/null 2>"$err" & ;;
    dummy) env DISPLAY="$DISPLAY_NAME" SDL_AUDIODRIVER=dummy "$@" >/dev/null 2>"$err" & ;;
    pulse)
      sound_server
      env DISPLAY="$DISPLAY_NAME" SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="$PULSE_ADDRESS" \
        "$@" >/dev/null 2>"$err" & ;;
  esac
  CLIENT_PID=$!
  STARTED+=($!)
}

SIZES=(960x720 scale1 fullscreen)
declare -A SIZE_ARGS=([960x720]="" [scale1]="--scale 1" [fullscreen]="--fullscreen")
KINDS=(menu game dense reference)
SOUNDS=(none dummy pulse)
MUKHA=("$BUILD/mukha" --no-focus-pause --no-config)

# One round: every kind, size, sound and copy side by side, sampled at the same moments. Each
# process's line in RAW: round size kind sound copy client-% x-% sound-server-% peak-MB.
round() {
  local r=$1 size kind sound copy args wm names=() pids=() xs=() snds=()
  for size in "${SIZES[@]}"; do
    for kind in "${KINDS[@]}"; do
      for sound in "${SOUNDS[@]}"; do
        for copy in $(seq "$COPIES"); do
          wm=
          [ "$size" = fullscreen ] && wm=wm
          server $wm
          # shellcheck disable=SC2206
          case $kind in
            menu) args=("${MUKHA[@]}" ${SIZE_ARGS[$size]}) ;;
            game) args=("${MUKHA[@]}" --seed 1 --script bench/game_script.txt ${SIZE_ARGS[$size]}) ;;
            dense) args=("${MUKHA[@]}" --seed 1 --script bench/dense_script.txt ${SIZE_ARGS[$size]}) ;;
            reference) args=("$BUILD/reference-presenter" ${SIZE_ARGS[$size]})
                       [ "$sound" = none ] || args+=(--sound) ;;
          esac
          client "$sound" "${args[@]}"
          names+=("$size $kind $sound $copy")
          pids+=("$CLIENT_PID")
          xs+=("$SERVER_PID")
          snds+=("${SOUND_PID:-0}")
        done
      done
    done
  done
  sleep "$WARMUP_SECONDS"
  local all=("${pids[@]}" "${xs[@]}" "${snds[@]}") n=${#pids[@]} i
  mapfile -t b0 < <("$BUILD/process-cpu" "${all[@]}")
  local t0=$EPOCHREALTIME
  sleep "$MEASURE_SECONDS"
  mapfile -t b1 < <("$BUILD/process-cpu" "${all[@]}")
  local t1=$EPOCHREALTIME
  for i in $(seq 0 $((n - 1))); do
    local mem
    mem=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"${pids[$i]}"/status 2>/dev/null || echo nan)
    awk -v r="$r" -v name="${names[$i]}" -v t0="$t0" -v t1="$t1" -v mem="$mem" \
      -v c0="${b0[$i]}" -v c1="${b1[$i]}" -v x0="${b0[$((n + i))]}" -v x1="${b1[$((n + i))]}" \
      -v s0="${b0[$((2 * n + i))]}" -v s1="${b1[$((2 * n + i))]}" -v sp="${snds[$i]}" '
      function share(a, b) { return (a < 0 || b < 0) ? "nan" : sprintf("%.4f", (b - a) / 1e9 * 100 / (t1 - t0)) }
      BEGIN { printf "%s %s %s %s %s %s\n", r, name, share(c0, c1), share(x0, x1),
              sp == 0 ? "-" : share(s0, s1), mem }' >>"$RAW"
    if [ "${b1[$i]}" -lt 0 ]; then echo "  round $r: ${names[$i]} ended early" >&2; fi
  done
  cleanup
}

# The table, from RAW: medians of the copies, ratios round by round, medians over rounds.
table() {
  awk -v rounds="$ROUNDS" '
    function median(list,    n, v, i, j, t) {
      n = split(list, v, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
      if (n == 0) return "nan"
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    function range(list,    n, v, i, lo, hi) {
      n = split(list, v, " "); lo = hi = v[1]
      for (i = 2; i <= n; i++) { if (v[i] + 0 < lo + 0) lo = v[i]; if (v[i] + 0 > hi + 0) hi = v[i] }
      return sprintf("%.2f (%.2f-%.2f)", median(list), lo, hi)
    }
    function pct(x) { return x < 0.1 ? sprintf("%.3f", x) : sprintf("%.2f", x) }
    $5 != "nan" {
      key = $2 " " $3 " " $4 " " $1
      client[key] = client[key] " " $6; xs[key] = xs[key] " " $7
      both[key] = both[key] " " ($6 + $7 + ($8 == "-" ? 0 : $8))
      if ($8 != "-") snd[key] = snd[key] " " $8
      if ($4 == "pulse" || $4 == "none") mem[$2 " " $3 " " $4] = mem[$2 " " $3 " " $4] " " $9
    }
    END {
      split("960x720 scale1 fullscreen", sizes, " "); split("menu game dense reference", kinds, " ")
      split("none dummy pulse", sounds, " ")
      printf "| window | process | no audio driver | SDL dummy driver | PulseAudio | peak MB (none / pulse) |\n"
      printf "|---|---|---|---|---|---|\n"
      for (s = 1; s <= 3; s++) for (k = 1; k <= 4; k++) {
        line = sprintf("| %s | %s |", k == 1 ? sizes[s] : "", kinds[k])
        for (d = 1; d <= 3; d++) {
          c = x = n = ""
          for (r = 1; r <= rounds; r++) {
            key = sizes[s] " " kinds[k] " " sounds[d] " " r
            c = c " " median(client[key]); x = x " " median(xs[key])
            if (key in snd) n = n " " median(snd[key])
          }
          cell = pct(median(c)) " % + X " pct(median(x)) " %"
          if (n != "") cell = cell " + sound " pct(median(n)) " %"
          line = line " " cell " |"
        }
        line = line sprintf(" %.1f / %.1f |", median(mem[sizes[s] " " kinds[k] " none"]),
                            median(mem[sizes[s] " " kinds[k] " pulse"]))
        print line
      }
      print ""
      printf "| window | ratio | no audio driver | SDL dummy driver | PulseAudio |\n|---|---|---|---|---|\n"
      for (s = 1; s <= 3; s++) for (g = 2; g <= 3; g++) for (w = 0; w <= 1; w++) {
        line = sprintf("| %s | %s / reference%s |", g == 2 && w == 0 ? sizes[s] : "", kinds[g],
                       w ? ", with its servers" : "")
        for (d = 1; d <= 3; d++) {
          list = ""
          for (r = 1; r <= rounds; r++) {
            a = sizes[s] " " kinds[g] " " sounds[d] " " r; b = sizes[s] " reference " sounds[d] " " r
            num = median(w ? both[a] : client[a]); den = median(w ? both[b] : client[b])
            list = list " " sprintf("%.3f", num / den)
          }
          line = line " " range(list) " |"
        }
        print line
      }
      printf "\npeak memory, game / reference (960x720, PulseAudio): %.2f\n",
        median(mem["960x720 game pulse"]) / median(mem["960x720 reference pulse"])
    }' "$RAW"
}

echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores."
if [ -z "${SKIP_CPU:-}" ]; then
  per_round=$(( ${#SIZES[@]} * ${#KINDS[@]} * ${#SOUNDS[@]} * COPIES ))
  echo "CPU share of one core: $ROUNDS rounds of $per_round clients side by side ($COPIES copies of"
  echo "each kind), each on an Xvfb of its own (1280x1024x24), $WARMUP_SECONDS s warm-up, $MEASURE_SECONDS s measured;"
  echo "load average at the start $(cut -d' ' -f1-3 /proc/loadavg)."
  for r in $(seq "$ROUNDS"); do round "$r"; done
  echo "Load average at the end $(cut -d' ' -f1-3 /proc/loadavg)."
  echo
  table
  echo "A cell: the client's share, its X server's and (PulseAudio) its sound server's, medians"
  echo "of $COPIES copies, then over $ROUNDS rounds; ratios: median (min-max) over the rounds."
  echo "Goals: game / reference at most 0.8 at --scale 1 with no audio driver; dense / reference"
  echo "at most 0.5 at 960x720 on PulseAudio; the menu under 0.05 % everywhere."
fi

# One start to the first picture, 960x720: prints the milliseconds from exec.
first_frame() {
  local kind=$1 sound=$2 args start
  case $kind in
    mukha) args=("${MUKHA[@]}") ;;
    other) args=("$FIRST_FRAME_OTHER/mukha" "${MUKHA[@]:1}") ;;
    reference) args=("$BUILD/reference-presenter" --sound) ;;
  esac
  rm -f "$LOGS/frame"
  local audio=(SDL_AUDIODRIVER=dummy)
  [ "$sound" = pulse ] && audio=(SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="$PULSE_ADDRESS")
  start=$EPOCHREALTIME
  env DISPLAY="$DISPLAY_NAME" "${audio[@]}" FIRST_FRAME_FILE="$LOGS/frame" \
    LD_PRELOAD="$PWD/$BUILD/first-frame.so" "${args[@]}" >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 500); do [ -s "$LOGS/frame" ] && break; sleep 0.005; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v s="$start" -v f="$(cat "$LOGS/frame" 2>/dev/null || echo nan)" \
    'BEGIN {printf "%.2f\n", f / 1000 - s * 1000}'
}

if [ -z "${SKIP_FIRST_FRAME:-}" ]; then
  echo
  echo "Time from exec to the first picture in the window, 960x720, $FIRST_FRAME_RUNS runs of each,"
  echo "interleaved in a random order (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
  server
  sound_server
  frame_kinds=(mukha reference)
  [ -z "${FIRST_FRAME_OTHER:-}" ] || frame_kinds+=(other)
  for sound in dummy pulse; do
    declare -A FRAMES=([mukha]="" [reference]="" [other]="")
    while read -r kind; do
      FRAMES[$kind]+=" $(first_frame "$kind" "$sound")"
    done < <(for _ in $(seq "$FIRST_FRAME_RUNS"); do printf '%s\n' "${frame_kinds[@]}"; done | shuf)
    for kind in "${frame_kinds[@]}"; do echo "first-frame $sound $kind${FRAMES[$kind]}" >>"$RAW"; done
    awk -v sound="$sound" -v m="${FRAMES[mukha]}" -v f="${FRAMES[reference]}" -v o="${FRAMES[other]}" '
      function sorted(list, v,    n, i, j, t) {
        n = split(list, v, " ")
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
        return n
      }
      function median(v, n) { return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
      BEGIN {
        nm = sorted(m, a); nf = sorted(f, b)
        printf "  %-6s mukha %.1f ms (%.1f-%.1f), reference %.1f ms (%.1f-%.1f): ratio of the medians %.2f\n",
          sound, median(a, nm), a[1], a[nm], median(b, nf), b[1], b[nf], median(a, nm) / median(b, nf)
        if (o != "") {
          no = sorted(o, c)
          printf "  %-6s other build %.1f ms (%.1f-%.1f): against the reference %.2f, this build against it %.2f\n",
            sound, median(c, no), c[1], c[no], median(c, no) / median(b, nf), median(a, nm) / median(c, no)
        }
      }'
  done
  echo "  (goal: a ratio of at most 1.0)"
  cleanup
fi

if [ -z "${SKIP_LATENESS:-}" ]; then
  echo
  echo "Tick lateness against the deadline over 1,000 ticks (55 s), load average $(cut -d' ' -f1-3 /proc/loadavg):"
  server
  DISPLAY=$DISPLAY_NAME MUKHA_BENCH_LATENESS=1 "$BUILD/mukha_bench" --benchmark_filter=TickLateness 2>/dev/null |
    awk '/BM_TickLateness/ {for (i = 1; i <= NF; i++) if ($i ~ /_ms=/) printf "  %s", $i; print ""}'
  cleanup
  echo "  The machine's floor, a bare sleep to the same deadlines (bench/sleep_floor.c), 400 ticks:"
  "$BUILD/sleep-floor" 400 | sed 's/^/  /'
  echo "  (goal: p99 at most 0.25 ms)"
fi
[ "$RAW" = "$LOGS/raw.txt" ] || echo "Every measurement: $RAW"
