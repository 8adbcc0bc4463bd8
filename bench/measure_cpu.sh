#!/usr/bin/env bash
# Whole-process measurements of the desktop host in real (Xvfb) windows, every process on a
# virtual X server of its own (1280x1024), all of a round side by side:
#   - the CPU share of one core over MEASURE_SECONDS (default 20) after a 16 s warm-up, and
#     the peak memory, of the menu (once the title has slid in) and of a scripted game, each
#     without a sound device and with SDL's dummy one, at 960x720 (the default window),
#     --scale 1 and --fullscreen (with a window manager on that server), against the bare
#     reference presenter (bench/reference_presenter.c) in the same six conditions; three
#     rounds (ROUNDS), min / median / max of each and of each ratio taken round by round.
#     Goals: the game at most 0.75x the reference with sound and 0.8x without; the menu
#     under 0.05 % everywhere.
#   - the time from exec to the first picture in the window (the first call that presents,
#     noted by bench/first_frame.c preloaded), 960x720 with the dummy sound device, over
#     10 runs, mukha and the reference in turn. Goal: at most 1.1x the reference's.
#   - the tick's lateness against its deadline over 1,000 ticks (goal: p99 under 0.25 ms).
# Usage: bench/measure_cpu.sh   (uses the build in build/; configure and build it first)
# mukha runs with --no-focus-pause, as nothing gives its window the focus.
# Environment: BUILD (build directory), MEASURE_SECONDS, ROUNDS, SKIP_LATENESS=1.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
MEASURE_SECONDS=${MEASURE_SECONDS:-20}
ROUNDS=${ROUNDS:-3}
WARMUP_SECONDS=16

# The measurements need virtual X servers and a window manager; nothing else installs them.
source scripts/deps.sh
mukha_install_deps xvfb xauth matchbox-window-manager
cmake --build "$BUILD" --target mukha >/dev/null
[ -n "${SKIP_LATENESS:-}" ] || cmake --build "$BUILD" --target mukha_bench >/dev/null
# shellcheck disable=SC2046
cc -O2 -Wall -Wextra bench/reference_presenter.c $(pkg-config --cflags --libs sdl2) \
  -o "$BUILD/reference-presenter"
cc -O2 -Wall -Wextra bench/process_cpu.c -o "$BUILD/process-cpu"
cc -O2 -Wall -Wextra -shared -fPIC bench/first_frame.c -o "$BUILD/first-frame.so" -ldl
LOGS=$(mktemp -d)
SERVERS=()
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}" "${SERVERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# server [wm]: starts a virtual X server (and a window manager on it); its display in DISPLAY_NAME.
server() {
  local file="$LOGS/display.$RANDOM$RANDOM" display=
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  SERVERS+=($!)
  for _ in $(seq 200); do
    display=$(cat "$file" 2>/dev/null || true)
    [ -n "$display" ] && break
    sleep 0.05
  done
  [ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  if [ "${1:-}" = wm ]; then
    DISPLAY=:$display matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
    SERVERS+=($!)
    sleep 0.3
  fi
  DISPLAY_NAME=:$display
}

SIZES=(960x720 scale1 fullscreen)
declare -A SIZE_ARGS=([960x720]="" [scale1]="--scale 1" [fullscreen]="--fullscreen")
declare -A REF_ARGS=([960x720]="" [scale1]="--scale 1" [fullscreen]="--fullscreen")
KINDS=(menu game reference)
SOUNDS=(silent sound)
declare -A SHARE MEMORY

# One round: all 18 processes side by side, sampled at the same moments.
round() {
  local r=$1 size kind sound display name args
  declare -A pid before
  PIDS=()
  SERVERS=()
  for size in "${SIZES[@]}"; do
    for kind in "${KINDS[@]}"; do
      for sound in "${SOUNDS[@]}"; do
        name=$kind/$sound/$size
        if [ "$size" = fullscreen ]; then server wm; else server; fi
        display=$DISPLAY_NAME
        # No sound device: an audio driver that does not exist. With one: SDL's dummy.
        local driver=none
        [ "$sound" = sound ] && driver=dummy
        case $kind in
          menu) args=("$BUILD/mukha" --no-focus-pause ${SIZE_ARGS[$size]}) ;;
          game) args=("$BUILD/mukha" --no-focus-pause --seed 1 --script bench/game_script.txt
                      ${SIZE_ARGS[$size]}) ;;
          reference) args=("$BUILD/reference-presenter" ${REF_ARGS[$size]})
                     [ "$sound" = sound ] && args+=(--sound) ;;
        esac
        DISPLAY=$display SDL_AUDIODRIVER=$driver "${args[@]}" >/dev/null \
          2>"$LOGS/${name//\//-}.err" &
        pid[$name]=$!
        PIDS+=($!)
      done
    done
  done
  sleep "$WARMUP_SECONDS"
  local names=("${!pid[@]}") pids=() i
  for name in "${names[@]}"; do pids+=("${pid[$name]}"); done
  mapfile -t b0 < <("$BUILD/process-cpu" "${pids[@]}")
  local t0=$EPOCHREALTIME
  sleep "$MEASURE_SECONDS"
  mapfile -t b1 < <("$BUILD/process-cpu" "${pids[@]}")
  local t1=$EPOCHREALTIME
  for i in "${!names[@]}"; do
    name=${names[$i]}
    if [ "${b0[$i]}" -lt 0 ] || [ "${b1[$i]}" -lt 0 ]; then
      echo "  round $r: $name ended early (see $LOGS/${name//\//-}.err)" >&2
      SHARE[$name/$r]=nan
    else
      SHARE[$name/$r]=$(awk -v a="${b0[$i]}" -v b="${b1[$i]}" -v t0="$t0" -v t1="$t1" \
        'BEGIN {printf "%.4f", (b - a) / 1e9 * 100 / (t1 - t0)}')
    fi
    MEMORY[$name/$r]=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"${pid[$name]}"/status 2>/dev/null || echo nan)
  done
  cleanup
  PIDS=()
  SERVERS=()
}

# stats VALUES...: "min / median / max" of the numbers given.
stats() {
  printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s / %s / %s", fmt(v[1]), fmt(m), fmt(v[NR])}
    function fmt(x) { return x < 0.1 ? sprintf("%.4f", x) : sprintf("%.3f", x) }'
}

echo "CPU share of one core: $ROUNDS rounds of 18 processes side by side, each on an Xvfb"
echo "server of its own (1280x1024x24), $WARMUP_SECONDS s warm-up, $MEASURE_SECONDS s measured; $(nproc) cores,"
echo "load average at the start $(cut -d' ' -f1-3 /proc/loadavg)."
for r in $(seq "$ROUNDS"); do round "$r"; done
echo "Load average at the end $(cut -d' ' -f1-3 /proc/loadavg)."
echo
printf '| %-10s | %-11s | %-30s | %-30s | %-7s |\n' window process \
  "no sound device: % of a core" "dummy sound device: %" "peak MB"
printf '|%s|%s|%s|%s|%s|\n' "------------" "-------------" "--------------------------------" \
  "--------------------------------" "---------"
for size in "${SIZES[@]}"; do
  for kind in "${KINDS[@]}"; do
    row=()
    for sound in "${SOUNDS[@]}"; do
      values=()
      for r in $(seq "$ROUNDS"); do values+=("${SHARE[$kind/$sound/$size/$r]}"); done
      row+=("$(stats "${values[@]}")")
    done
    mem=()
    for r in $(seq "$ROUNDS"); do mem+=("${MEMORY[$kind/sound/$size/$r]}"); done
    printf '| %-10s | %-11s | %-30s | %-30s | %7.1f |\n' "$size" "$kind" "${row[0]}" "${row[1]}" \
      "$(stats "${mem[@]}" | awk -F' / ' '{print $2}')"
  done
  row=()
  for sound in "${SOUNDS[@]}"; do
    values=()
    for r in $(seq "$ROUNDS"); do
      values+=("$(awk -v g="${SHARE[game/$sound/$size/$r]}" -v f="${SHARE[reference/$sound/$size/$r]}" \
        'BEGIN {printf "%.3f", g / f}')")
    done
    row+=("$(stats "${values[@]}")")
  done
  printf '| %-10s | %-11s | %-30s | %-30s | %-7s |\n' "$size" "game / ref." "${row[0]}" "${row[1]}" ""
done
echo "min / median / max over the rounds; peak memory: the median, with the sound device."
echo "Goals: game / reference at most 0.8 without a sound device and 0.75 with one; the menu"
echo "under 0.05 % everywhere."

echo
echo "Time from exec to the first picture in the window, 960x720, dummy sound device, 10 runs each:"
server
display=$DISPLAY_NAME
declare -A FRAMES
for run in $(seq 10); do
  for kind in mukha reference; do
    case $kind in
      mukha) args=("$BUILD/mukha" --no-focus-pause) ;;
      reference) args=("$BUILD/reference-presenter" --sound) ;;
    esac
    rm -f "$LOGS/frame"
    start=$EPOCHREALTIME
    DISPLAY=$display SDL_AUDIODRIVER=dummy FIRST_FRAME_FILE=$LOGS/frame \
      LD_PRELOAD=$PWD/$BUILD/first-frame.so "${args[@]}" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 500); do [ -s "$LOGS/frame" ] && break; sleep 0.01; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    FRAMES[$kind/$run]=$(awk -v s="$start" -v f="$(cat "$LOGS/frame" 2>/dev/null || echo nan)" \
      'BEGIN {printf "%.2f", f / 1000 - s * 1000}')
  done
done
for kind in mukha reference; do
  values=()
  for run in $(seq 10); do values+=("${FRAMES[$kind/$run]}"); done
  printf '  %-10s ms min / median / max: %s\n' "$kind" "$(stats "${values[@]}")"
done
values=()
for run in $(seq 10); do
  values+=("$(awk -v a="${FRAMES[mukha/$run]}" -v b="${FRAMES[reference/$run]}" 'BEGIN {printf "%.3f", a / b}')")
done
printf '  %-10s    min / median / max: %s (goal: at most 1.1)\n' "ratio" "$(stats "${values[@]}")"
cleanup
SERVERS=()

if [ -z "${SKIP_LATENESS:-}" ]; then
  echo
  echo "Tick lateness against the deadline over 1,000 ticks (55 s):"
  MUKHA_BENCH_LATENESS=1 "$BUILD/mukha_bench" --benchmark_filter=TickLateness 2>/dev/null |
    awk '/BM_TickLateness/ {for (i = 1; i <= NF; i++) if ($i ~ /_ms=/) printf "  %s", $i; print ""}'
fi
