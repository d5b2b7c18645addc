#!/bin/sh
# Tries the skeleton viewer in the real window with the mouse (xdotool): each click plays the bird's
# next animation, checked by the line the viewer logs, and a screenshot of each (ImageMagick's
# import) is kept; while the bird rests, its orange breast must be on the screen where the viewer
# puts it.
#   skeleton-window-play.sh FROSTBUD OUTDIR
# Without a display it starts itself under xvfb-run. Points are pixels of a 768 x 1024 window
# (origin top-left), which shows the design area at scale 1: window y = 1024 - design y.
set -eu
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x1280x24" "$0" "$@"
fi
program=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
log=$out/frostbud.log
rm -rf "$out" && mkdir -p "$out"

name=skeleton-window-play
. "$here/window-lib.sh"

SDL_AUDIODRIVER=dummy "$program" --scene skeleton --size 768x1024 >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

wait_for_window 100 || fail "no window appeared"

# said TEXT SECONDS: waits for the viewer to log a line holding TEXT
said() { logged "I/skeleton: $1" "$2"; }
# next ANIMATION: clicks until the viewer plays it, at most three times
next() {
    before=$(grep -c "I/skeleton: playing $1" "$log" || true)
    for _ in 1 2 3; do
        alive "the click for $1"
        click 384 300
        end=$(($(now_ms) + 1500))
        while [ "$(grep -c "I/skeleton: playing $1" "$log" || true)" -le "$before" ]; do
            [ "$(now_ms)" -lt "$end" ] || break
            sleep 0.1
        done
        [ "$(grep -c "I/skeleton: playing $1" "$log" || true)" -gt "$before" ] && return 0
        echo "the click for $1 not taken yet; again"
    done
    fail "no click started $1"
}

said "skeleton viewer ready" 20 || fail "the viewer did not start"
grep -q "I/skeleton: playing bird1" "$log" || fail "the viewer did not start with the entrance"
sleep 1.5
shot 1-bird1

next bird2
# The breast, below and in front of the head, 3 times the bird's own (16, -6) from its root at
# (384, 594): orange, so much redder than blue. A loaded machine may take a while to draw.
for _ in $(seq 1 25); do
    sleep 0.2
    shot 2-bird2 >/dev/null
    set -- $(pixel "$out/2-bird2.png" 432 612)
    [ "$1" -gt "$(($3 + 60))" ] && break
done
set -- $(pixel "$out/2-bird2.png" 432 612)
[ "$1" -gt "$(($3 + 60))" ] || fail "no orange breast at (432, 612) while the bird rests: $*"

next bird3
sleep 0.6
shot 3-bird3
next bird1
echo "skeleton-window-play: every animation played; shots in $out"
