#!/usr/bin/env bash
# Makes the README's pictures with the headless host: the title sliding in, the menu, a game
# and the frog fight, from fixed key scripts and seed 1, so the same build makes the same
# pictures. Each 320x200 screenshot is enlarged twice with square pixels (every pixel a 2x2
# block, netpbm's pamenlarge) into docs/title.png, docs/menu.png, docs/game.png and
# docs/frog.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mukha_install_deps netpbm
cmake --preset default >/dev/null
cmake --build --preset default --target mukha

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# START GAME as soon as the menu is up, then a shot every fourth tick while the fly steps
# left and right.
{
  echo "230 Enter"
  for tick in $(seq 280 4 700); do
    echo "$tick Space"
    case $((tick % 24)) in
      0) printf '%s Left\n%s Left\n' "$tick" "$((tick + 1))" ;;
      12) printf '%s Right\n%s Right\n' "$tick" "$((tick + 1))" ;;
    esac
  done
} >"$work/game.txt"

build/mukha --headless --seed 1 --script "$work/game.txt" --until 410 \
  --screenshot 180:"$work/title.png" --screenshot 250:"$work/menu.png" \
  --screenshot 402:"$work/game.png"
# The same game from 99 kills: the first kill calls the frog.
build/mukha --headless --seed 1 --start-kills 99 --script "$work/game.txt" --until 370 \
  --screenshot 360:"$work/frog.png"

mkdir -p docs
for picture in title menu game frog; do
  pngtopam "$work/$picture.png" | pamenlarge 2 | pnmtopng -compression 9 >"docs/$picture.png"
  echo "docs/$picture.png"
done
