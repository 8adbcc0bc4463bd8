#!/usr/bin/env bash
# Two windows of the game open at once on one settings file, kept as a link into a folder of
# dotfiles: one is muted with F10, the other resized, and both changes must be in the file
# when both have ended, the link still a link. Each window has an X server of its own (Xvfb),
# and xdotool presses the key and resizes the window as a player would.
#   tests/scripts/two_windows_test.sh MUKHA_BINARY
# Exits 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
binary=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done

work=$(mktemp -d /tmp/mukha-two-windows-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# An X server of its own, started in this shell so that the cleanup ends it.
start_x() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display-$1" >/dev/null 2>&1 &
  pids+=($!)
}
# Prints the display number of the X server started as $1, once it has one.
display_of() {
  local file=$work/display-$1
  for _ in $(seq 100); do
    [ -s "$file" ] && { cat "$file"; return; }
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  exit 1
}
start_x a
start_x b
a=$(display_of a)
b=$(display_of b)

mkdir -p "$work/dotfiles" "$work/config/mukha"
printf '# my settings\nvolume = 35\n' >"$work/dotfiles/mukha.conf"
ln -s ../../dotfiles/mukha.conf "$work/config/mukha/mukha.conf"
# Esc skips the title (to about tick 220); each run ends at tick 300, in the menu.
printf '5 Esc\n' >"$work/esc.txt"

run() {
  DISPLAY=:$1 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state \
    "$binary" --no-focus-pause --script "$work/esc.txt" --until 300 \
    --screenshot "2:$work/ready-$2.png" >"$work/out-$2" 2>"$work/err-$2" &
  pids+=($!)
}
run "$a" a
pid_a=$!
run "$b" b
pid_b=$!
for name in a b; do
  for _ in $(seq 200); do
    [ -e "$work/ready-$name.png" ] && break
    sleep 0.05
  done
  [ -e "$work/ready-$name.png" ] || { echo "window $name did not come up" >&2; exit 1; }
done
# Both have read the settings file; now the player changes each window.
window_a=$(DISPLAY=:$a xdotool search --sync --name '^mukha')
DISPLAY=:$a xdotool windowfocus --sync "$window_a" key F10
window_b=$(DISPLAY=:$b xdotool search --sync --name '^mukha')
DISPLAY=:$b xdotool windowsize --sync "$window_b" 640 480

status=0
wait "$pid_a" || status=$?
wait "$pid_b" || status=$?
[ "$status" -eq 0 ] || { echo "a run failed: $(cat "$work"/err-*)" >&2; exit 1; }

conf=$work/dotfiles/mukha.conf
expected=$'# my settings\nvolume = 35\nmute = yes\nwindow = 640x480'
alternative=$'# my settings\nvolume = 35\nwindow = 640x480\nmute = yes'
text=$(cat "$conf")
if [ "$text" != "$expected" ] && [ "$text" != "$alternative" ]; then
  printf 'both changes should be kept, the file holds:\n%s\n' "$text" >&2
  exit 1
fi
[ -L "$work/config/mukha/mukha.conf" ] || { echo "the settings link was replaced" >&2; exit 1; }
[ "$(ls -A "$work/dotfiles")" = mukha.conf ] || { echo "left: $(ls -A "$work/dotfiles")" >&2; exit 1; }
echo "both changes kept: mute and the window's size"
