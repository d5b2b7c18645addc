#!/bin/sh
# Tries the parent gate's test screen in the real window with the mouse (xdotool): the first gate is
# failed by a tap too many on the bird, then the screen's button opens a second one, which is passed
# by tapping the count it asks for. The counts come from the game's log, as the generator is seeded
# from the clock; each step is checked by the line the screen logs and on the screen's pixels, and a
# screenshot of each (ImageMagick's import) is kept.
#   gate-window-play.sh FROSTBUD OUTDIR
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

name=gate-window-play
. "$here/window-lib.sh"

SDL_AUDIODRIVER=dummy "$program" --scene gate --size 768x1024 >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

wait_for_window 100 || fail "no window appeared"

# asked N: the count the Nth gate asked for
asked() { sed -n 's/.*I\/gate: gate asks for \([0-9]\) taps.*/\1/p' "$log" | sed -n "$1p"; }
# bird TIMES GAP: clicks the bird TIMES times, GAP seconds apart
bird() {
    i=0
    while [ "$i" -lt "$1" ]; do
        [ "$i" -gt 0 ] && sleep "$2"
        alive "the taps on the bird"
        click 384 592
        i=$((i + 1))
    done
}
# panel_shown FILE: whether the panel's cream paper is where the gate puts it
panel_shown() {
    set -- $(pixel "$1" 164 512)
    [ "$1" -gt 230 ] && [ "$2" -gt 220 ] && [ "$3" -gt 190 ] && [ "$3" -lt "$1" ]
}

logged "I/gate: gate asks for" 20 || fail "the screen did not open a gate"
first=$(asked 1)
sleep 1
shot 1-open
panel_shown "$out/1-open.png" || fail "no gate panel on the screen"

bird $((first + 1)) 0.3
logged "I/gate: gate closed without passing" 5 || fail "a tap too many did not close the gate"
grep -q "I/gate: gate passed" "$log" && fail "the gate was passed by $((first + 1)) taps for $first"
sleep 1.2
shot 2-failed
panel_shown "$out/2-failed.png" && fail "the failed gate is still on the screen"

click 384 794
end=$(($(now_ms) + 5000))
until [ -n "$(asked 2)" ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "the screen's button opened no second gate"
    alive "the wait for the second gate"
    sleep 0.1
done
second=$(asked 2)
sleep 1
shot 3-second-gate
bird "$second" 0.6
logged "I/gate: gate passed: 17 grown-ups" 5 || fail "$second taps did not pass the gate that asked for $second"
sleep 0.5
shot 4-passed
panel_shown "$out/4-passed.png" && fail "the passed gate is still on the screen"
echo "gate-window-play: failed once with $((first + 1)) taps for $first, passed with $second; shots in $out"
