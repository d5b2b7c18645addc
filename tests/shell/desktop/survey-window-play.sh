#!/bin/sh
# Answers the player survey in the real window with the mouse (xdotool): the gender, then the age
# with the digit keys 1, 2 and 3 (two digits at most) and OK, each answer checked in the shell's log
# of the bridge's analytics events, and a screenshot (ImageMagick's import) of each step kept. The
# game's store is a fresh folder, so both questions are asked.
#   survey-window-play.sh FROSTBUD OUTDIR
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
rm -rf "$out" && mkdir -p "$out/data"

name=survey-window-play
. "$here/window-lib.sh"

XDG_DATA_HOME=$out/data SDL_AUDIODRIVER=dummy "$program" --scene survey --size 768x1024 >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

wait_for_window 100 || fail "no window appeared"
logged "I/survey: survey gallery ready" 20 || fail "the gallery did not start"
sleep 1
shot 1-gender

# answer X Y EVENT: clicks until the shell logs the analytics event, at most three times
answer() {
    for _ in 1 2 3; do
        alive "the click for $3"
        click "$1" "$2"
        logged "analytics event (not sent): $3\$" 3 && return 0
        echo "the click for $3 not taken yet; again"
    done
    fail "no click sent $3"
}

answer 254 552 "gender,girl"
logged "I/survey: gender done" 5 || fail "the gallery was not told of the gender"
sleep 1
shot 2-age
for x in 264 384 504; do
    alive "the digit key at $x"
    click "$x" 442
    sleep 0.4
done
shot 3-typed
answer 504 802 "age,12"
logged "I/survey: age done" 5 || fail "the gallery was not told of the age"
sleep 1.2
shot 4-answered
[ "$(grep -c 'analytics event (not sent):' "$log")" -eq 2 ] || fail "not exactly two answers were sent"
echo "survey-window-play: both questions answered; shots in $out"
