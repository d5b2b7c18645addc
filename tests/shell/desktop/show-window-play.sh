#!/bin/sh
# Tries the show scene in the real window with the mouse (xdotool): the change-background button
# clicked twice, each click checked by the background the scene logs (the next one in the cycle
# houses 1, street 2, garden 3) and repeated if it did not take; a screenshot of each background
# (ImageMagick's import) is kept.
#   show-window-play.sh FROSTBUD OUTDIR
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

name=show-window-play
. "$here/window-lib.sh"

SDL_AUDIODRIVER=dummy "$program" --scene Show --model 2 --size 768x1024 >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

wait_for_window 100 || fail "no window appeared"
logged "I/Show: background [123]" 20 || fail "the show scene did not start"
current=$(sed -n 's/.*I\/Show: background \([123]\).*/\1/p' "$log" | tail -n 1)
sleep 1.5
shot "0-background$current"

# change: clicks the button (design (688, 80)) until the next background is logged, at most three times
change() {
    want=$((current % 3 + 1))
    before=$(grep -c "I/Show: background" "$log" || true)
    for _ in 1 2 3; do
        alive "the click for background $want"
        click 688 944
        end=$(($(now_ms) + 2000))
        while [ "$(grep -c "I/Show: background" "$log" || true)" -le "$before" ]; do
            [ "$(now_ms)" -lt "$end" ] || break
            sleep 0.1
        done
        [ "$(grep -c "I/Show: background" "$log" || true)" -gt "$before" ] && break
        echo "the click for background $want not taken yet; again"
    done
    got=$(sed -n 's/.*I\/Show: background \([123]\).*/\1/p' "$log" | tail -n 1)
    [ "$got" = "$want" ] || fail "the button showed background $got, not $want"
    current=$want
}

change
sleep 1.5
shot "1-background$current"
change
sleep 1.5
shot "2-background$current"
echo "show-window-play: the button went through two backgrounds; shots in $out"
