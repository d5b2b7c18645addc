#!/bin/sh
# Tries the widget gallery in the real window with the mouse (xdotool) and keeps a screenshot of
# each step (ImageMagick's import): a slow quarter turn of the wheel, a tap on the badge then at the
# top, a star stopped and the eye blinking, the paged row turned by its button, and a card of the
# free column held and dragged out. Each step is checked by the line the gallery logs.
#   widgets-window-play.sh FROSTBUD OUTDIR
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

name=widgets-window-play
. "$here/window-lib.sh"

SDL_AUDIODRIVER=dummy "$program" --scene widgets --size 768x1024 >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

wait_for_window 100 || fail "no window appeared"

# said TEXT SECONDS: waits for the gallery to log a line holding TEXT
said() { logged "I/widgets: $1" "$2"; }
at() { xdotool mousemove --window "$wid" "$1" "$2"; }
# arc FROM TO STEPS: the held mouse goes round the wheel's centre (260, 524 in the window) 150 pixels
# out, from one angle to another (degrees counter-clockwise from the right, as on screen)
arc() {
    awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN {
        for (i = 0; i <= n; i++) {
            t = (a + (b - a) * i / n) * 3.14159265 / 180
            printf "%d %d\n", 260 + 150 * cos(t) + 0.5, 524 - 150 * sin(t) + 0.5
        } }' | {
        read -r x y
        at "$x" "$y"
        xdotool mousedown 1
        while read -r x y; do
            sleep 0.03
            at "$x" "$y"
        done
        sleep 0.05
        xdotool mouseup 1
    }
}
# try N WHAT PATTERN COMMAND...: does the gesture until the gallery logs PATTERN, at most N times
try() {
    n=$1 what=$2 pattern=$3
    shift 3
    before=$(grep -c "I/widgets: $pattern" "$log" || true)
    tries=0
    while :; do
        alive "$what"
        "$@"
        end=$(($(now_ms) + 1500))
        while [ "$(grep -c "I/widgets: $pattern" "$log" || true)" -le "$before" ]; do
            [ "$(now_ms)" -lt "$end" ] || break
            sleep 0.1
        done
        [ "$(grep -c "I/widgets: $pattern" "$log" || true)" -gt "$before" ] && return 0
        tries=$((tries + 1))
        [ "$tries" -lt "$n" ] || fail "$what was never taken"
        echo "$what not taken yet; again"
    done
}

said "widget gallery ready" 20 || fail "the gallery did not start"
grep -q "onEnterTransitionDidFinish" "$log" || sleep 1
sleep 1
shot 0-start

# A slow quarter turn counter-clockwise, from the top badge round to the left: it rests at -90
# (a degree or so either way where the last mouse step falls).
try 3 "the quarter turn" "wheel let go at" arc 90 180 20
sleep 0.5
rest=$(sed -n 's/.*I\/widgets: wheel let go at \(-*[0-9]*\) after.*/\1/p' "$log" | tail -n 1)
[ "$rest" -le -85 ] && [ "$rest" -ge -95 ] || fail "the wheel was let go at $rest, not at about -90"
shot 1-turned

# The fourth badge is now at the top: a tap selects it and lights its dot.
try 3 "the tap on the top badge" "wheel item 3 selected" click 260 374
sleep 0.5
shot 2-selected

# The first star stops twinkling and the eye blinks.
try 3 "the tap on the star" "star 0 " click 70 874
try 3 "the tap on the eye" "eye blinks" click 270 874
sleep 0.5
shot 3-animations
grep -q "I/widgets: star 0 stopped" "$log" || fail "the first star did not stop"

# The row's right button turns it to its second page.
try 3 "the row's right button" "row page 1 after 0" click 716 164
sleep 0.6
shot 4-row-page

# The column's third card, held still for half a second, leaves the column with the mouse.
hold_and_drag() {
    at 640 479
    xdotool mousedown 1
    sleep 0.5
    i=1
    while [ "$i" -le 10 ]; do
        at $((640 - 22 * i)) $((479 + 2 * i))
        sleep 0.03
        i=$((i + 1))
    done
    sleep 0.05
    xdotool mouseup 1
}
try 3 "the drag out of the column" "column card 3 dropped at" hold_and_drag
shot 5-dropped
grep -q "I/widgets: column card 3 dragged out" "$log" || fail "the card was dropped without being dragged out"
echo "widgets-window-play: every step taken; shots in $out"
