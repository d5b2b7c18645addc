#!/bin/sh
# Dresses the snowman of the decoration scene in the real window with the mouse (xdotool): one item
# of each category, dragged up out of the list (eyes, nose, mouth, ornament, item) or clicked (scarf,
# arms, cloth, hat), keeps a screenshot of the dressed snowman (ImageMagick's import), then clicks
# next and checks what the scene says it handed over.
#   p006-window-play.sh FROSTBUD OUTDIR [MODEL]
# Without a display it starts itself under xvfb-run. Points are pixels of a 768 x 1024 window
# (origin top-left), which shows the design area at scale 1: window y = 1024 - design y.
set -eu
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x1280x24" "$0" "$@"
fi
program=$1
out=$2
model=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
log=$out/frostbud.log
rm -rf "$out" && mkdir -p "$out"

name="p006-window-play (model $model)"
. "$here/window-lib.sh"

SDL_AUDIODRIVER=dummy "$program" --scene P006 --model "$model" --size 768x1024 >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

wait_for_window 100 || fail "no window appeared"

at() { xdotool mousemove --window "$wid" "$1" "$2"; }
# drag X0 Y0 X1 Y1 STEPS: pressed at the first point, first straight up by 70 (out of the list),
# then in even steps to the second, a few frames apart, and let go there
drag() {
    at "$1" "$2"
    xdotool mousedown 1
    sleep 0.1
    at "$1" $(($2 - 70))
    sleep 0.05
    i=1
    while [ "$i" -le "$5" ]; do
        at $(($1 + ($3 - $1) * i / $5)) $(($2 - 70 + ($4 - $2 + 70) * i / $5))
        sleep 0.03
        i=$((i + 1))
    done
    sleep 0.1
    xdotool mouseup 1
    sleep 0.6
}
# category X: opens the category whose button is at window x X; the side bar slides up and a
# first list shows once how far it goes
category() {
    alive "the category at $1"
    click "$1" 964
    sleep 1.8
}
# piece: clicks the first thumbnail of the open list
piece() {
    click 110 834
    sleep 0.8
}

logged "I/P006: the decoration scene is shown" 20 || fail "the decoration scene did not start"
sleep 1.5
shot 0-start

category 65
drag 110 834 342 274 12
drag 240 834 426 274 12
category 195
drag 110 834 384 312 12
category 325
drag 110 834 384 372 12
category 455
piece
category 585
piece
category 700
piece
# The category bar to its end, for the last three.
at 600 964
xdotool mousedown 1
for x in 550 500 450 400 350 300 250 200 150 100; do
    at "$x" 964
    sleep 0.03
done
xdotool mouseup 1
sleep 1.5
category 443
drag 110 834 384 574 12
category 573
drag 110 834 620 724 12
category 703
piece
# The hat's category again: the side bar goes down.
click 703 964
sleep 1
shot 1-dressed

click 720 146
logged "I/Show: background" 10 || fail "next did not lead on"
sleep 0.5
shot 2-next
worn=$(sed -n 's/.*I\/P006: next: \(.*\) worn.*/\1/p' "$log" | tail -n 1)
want="2 eyes, 1 noses, 1 mouths, 1 hats, 1 scarves, 1 clothes, 2 arms, 1 ornaments, 1 items"
[ "$worn" = "$want" ] || fail "the snowman went next with $worn, not $want"
echo "$name: dressed with $worn; screenshots in $out"
