#!/bin/sh
# Starts frostbud (demo mode) in a window under Xvfb, clicks it twice with xdotool and checks that
# a screenshot was taken and that the clicks made sound through SDL2_mixer's disk driver.
#   window_check.sh FROSTBUD OUTDIR
set -eu
program=$1
out=$2
rm -rf "$out" && mkdir -p "$out"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/sound.raw" "$program" --demo --size 576x768 >"$out/frostbud.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
. "$(cd "$(dirname "$0")" && pwd)/window-lib.sh"
wait_for_window 50 || { echo "no window appeared"; cat "$out/frostbud.log"; exit 1; }
sleep 1
xdotool mousemove --window "$wid" 200 300 click 1
sleep 0.2
xdotool mousemove --window "$wid" 400 500 click 1
sleep 0.2
import -window root "$out/window.png"
sleep 1
kill $pid
wait $pid 2>/dev/null || true
trap - EXIT
test -s "$out/window.png"
peak=$(od -An -td2 -v "$out/sound.raw" | awk '{for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v }} END { print m + 0 }')
echo "window shot $out/window.png, sound peak $peak"
[ "$peak" -gt 1000 ]
