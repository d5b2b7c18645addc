#!/bin/sh
# Tries the drawing kit's gallery in the real window with the mouse: a blue stroke on the drawing
# page, undo, then a red fill of the snowman's head on the colouring page, checking the window's
# pixels after each and keeping the screenshots.
#   canvas-window-play.sh FROSTBUD OUTDIR
set -eu
program=$1
out=$2
rm -rf "$out" && mkdir -p "$out"
log="$out/frostbud.log"
SDL_AUDIODRIVER=dummy "$program" --scene canvas --size 768x1024 >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
. "$(cd "$(dirname "$0")" && pwd)/window-lib.sh"
wait_for_window 100 || { echo "no window appeared"; cat "$log"; exit 1; }
fail() { echo "canvas-window: $*"; exit 1; }

# The window shows the 768 x 1024 design area one to one, y counted from the top.
at() { xdotool mousemove --window "$wid" "$1" "$2"; }
click() {
    at "$1" "$2"
    xdotool mousedown 1
    sleep 0.05
    xdotool mouseup 1
    sleep 0.2
}
# pixel X Y: "R G B" of a fresh screenshot NAME
pixel() {
    import -window "$wid" "$out/$1.png"
    convert "$out/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
# wait_log PATTERN: up to 10 s for the gallery to log it
wait_log() {
    for _ in $(seq 1 50); do
        grep -q "I/CanvasGallery: $1" "$log" && return 0
        sleep 0.2
    done
    fail "the gallery never logged \"$1\""
}

wait_log "colour 0"
sleep 0.5
click 545 734  # the blue swatch
wait_log "colour 4"
at 120 324
xdotool mousedown 1
for x in 160 200 240 280 320 360 400 440 480 520 560 600; do
    sleep 0.03
    at "$x" 324
done
sleep 0.05
xdotool mouseup 1
sleep 0.3
set -- $(pixel stroke 360 324)
[ "$3" -gt "$(($1 + 60))" ] || fail "the stroke is not blue: $*"

click 380 859  # undo
wait_log "undo"
set -- $(pixel undone 360 324)
[ "$1" -gt 240 ] && [ "$3" -gt 240 ] || fail "undo left the stroke: $*"

click 660 859  # the colouring page
wait_log "page"
click 85 734  # red
click 384 194  # the head
wait_log "fill"
sleep 0.2
set -- $(pixel filled 384 194)
[ "$1" -gt "$(($3 + 60))" ] || fail "the head is not red: $*"
set -- $(pixel filled 384 500)
[ "$1" -gt 240 ] && [ "$3" -gt 240 ] || fail "the fill leaked into the body: $*"

kill $pid
wait $pid 2>/dev/null || true
trap - EXIT
echo "canvas-window: stroke, undo and fill shown, screenshots in $out"
