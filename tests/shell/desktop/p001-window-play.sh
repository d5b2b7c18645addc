#!/bin/sh
# Plays the building scene through in the real window with the mouse (xdotool) and keeps a
# screenshot of every stage (ImageMagick's import), then checks that the next scene was reached.
#   p001-window-play.sh FROSTBUD OUTDIR [MODEL [home [MORE]]]
# With "home" the game starts as a player starts it, at the splash: the home screen's play button is
# pressed and the model chosen there, and the building scene is then played the same way. MORE, a
# shell script, is sourced once the next scene is shown, to play on in the same game.
# Without a display it starts itself under xvfb-run. Points below are window pixels of a
# 768 x 1024 window (origin top-left).
#
# A gesture made while the scene is still animating is ignored by the scene, and a loaded machine
# can stretch any fixed wait, so every gesture is checked and repeated when it did not take:
# the game plays to SDL's disk audio driver, and the sound that an accepted gesture makes shows
# up in that file (nothing else in this scene makes a sound on its own). The end of tidying and of
# smoothing is seen on the screen instead: the rubbing mittens come (the only red there then), and
# at the end sparkles burst and the mittens go.
set -eu
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x1280x24" "$0" "$@"
fi
program=$1
out=$2
model=${3:-1}
start=${4:-scene}
more=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
layout=$here/../../../assets/snow/P001/P001.plist
log=$out/frostbud.log
sound=$out/sound.raw
rm -rf "$out" && mkdir -p "$out"

name="p001-window-play (model $model)"
. "$here/window-lib.sh"

options="--scene P001 --model $model"
[ "$start" = home ] && options="" && name="game-window-play (model $model)"
# shellcheck disable=SC2086
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$sound "$program" $options --size 768x1024 >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

wait_for_window 100 || fail "no window appeared"


# Sound: a mark is a byte offset into the disk audio file, taken once the sounds of earlier
# gestures have died away (at most 3 s); heard MARK SECONDS waits for a sample louder than
# silence after it.
peak_since() {
    tail -c +$(($1 + 1)) "$sound" | od -An -td2 -v |
        awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}
mark() {
    end=$(($(now_ms) + 3000))
    while :; do
        size=$(stat -c %s "$sound" 2>/dev/null || echo 0)
        size=$((size / 4 * 4))
        # the last 150 ms (16-bit stereo at 44.1 kHz): longer than the pauses inside one sound
        [ "$size" -gt 26460 ] && [ "$(peak_since $((size - 26460)))" -le 1000 ] && break
        [ "$(now_ms)" -lt "$end" ] || break
        sleep 0.05
    done
    echo "$size"
}
heard() {
    end=$(($(now_ms) + $(awk -v s="$2" 'BEGIN { printf "%d", s * 1000 }')))
    while [ "$(peak_since "$1")" -le 1000 ]; do
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.1
    done
}


# look: grabs the window into probe.ppm (quick, uncompressed) and prints three shares in 0..1:
# strongly red pixels around the left and the right rubbing mitten of the smoothing stage, and
# golden ones around the snowman's neck, where the sparkles of the finished snowman burst.
look() {
    import -window "$wid" "$out/probe.ppm" || return 1
    convert "$out/probe.ppm" \( -clone 0 -crop 124x190+250+530 \) \( -clone 0 -crop 124x190+455+530 \) \
        \( -clone 0 -crop 200x200+384+412 \) -delete 0 +repage -sample 50% -depth 8 rgb:- |
        od -An -tu1 -v | awk '
        function pixel(r, g, b, p, k) {
            k = p < 5890 ? 1 : p < 11780 ? 2 : 3
            seen[k]++
            if (k < 3 && r - (g > b ? g : b) > 76) hit[k]++
            if (k == 3 && r > 204 && g > 153 && b < 140) hit[k]++
        }
        { for (i = 1; i <= NF; i++) { c[n % 3] = $i; if (n % 3 == 2) pixel(c[0], c[1], c[2], int(n / 3)); n++ } }
        END { if (seen[3]) printf "%.4f %.4f %.4f\n", hit[1] / seen[1], hit[2] / seen[2], hit[3] / seen[3] }'
}
# seen mittens|smooth: both mittens are there; or the snowman is finished (sparkles, or the
# mittens gone), the probe then showing it
seen() {
    shares=$(look) || return 1
    awk -v want="$1" -v shares="$shares" 'BEGIN {
        if (split(shares, s, " ") != 3) exit 1
        if (want == "mittens") exit !(s[1] > 0.03 && s[2] > 0.03)
        exit !(s[3] > 0.005 || (s[1] < 0.01 && s[2] < 0.01))
    }'
}

at() { xdotool mousemove --window "$wid" "$1" "$2"; }
# glide X0 Y0 X1 Y1 STEPS: the held mouse moves in even steps, a few frames apart
glide() {
    i=1
    while [ "$i" -le "$5" ]; do
        at $(($1 + ($3 - $1) * i / $5)) $(($2 + ($4 - $2) * i / $5))
        sleep 0.03
        i=$((i + 1))
    done
}
drag() {
    at "$1" "$2"
    xdotool mousedown 1
    sleep 0.05
    glide "$@"
    xdotool mouseup 1
}

entered() { grep -c "onEnterTransitionDidFinish" "$log" || true; }
if [ "$start" = home ]; then
    # The splash hands over to the home screen; its play button comes in, and once it has been
    # pressed the models wobble and can be chosen. Each of them stands 242 points above the bottom.
    logged "onEnterTransitionDidFinish" 20 || fail "the home screen did not come"
    sleep 1.5
    shot home-0-first-visit
    click 384 716
    sleep 2
    shot home-1-models
    click $((175 + 140 * (model - 1))) 782
    end=$(($(now_ms) + 20000))
    until [ "$(entered)" -ge 2 ]; do
        alive "the way into the building scene"
        [ "$(now_ms)" -lt "$end" ] || fail "the model did not start the building scene"
        sleep 0.1
    done
fi
logged "onEnterTransitionDidFinish" 20 || fail "the building scene did not start"
sleep 1
shot 0-start

# Stage 1: five downward strokes on the shovel. A stroke answers at once with "shovel_hold"; the
# shovel takes 1.6 s to come back, and a drag before that is ignored.
stroke=1
while [ "$stroke" -le 5 ]; do
    tries=0
    while :; do
        alive "stroke $stroke"
        before=$(mark)
        drag 594 504 594 604 10
        heard "$before" 1 && break
        tries=$((tries + 1))
        [ "$tries" -lt 8 ] || fail "stroke $stroke was never taken"
        echo "stroke $stroke not taken yet; again"
        sleep 0.5
    done
    if [ "$stroke" = 1 ]; then
        sleep 1.7
        shot 1-first-stroke
        sleep 0.2
    else
        sleep 1.9
    fi
    stroke=$((stroke + 1))
done
sleep 1
shot 2-body-done

# Stage 2: rubbing grows the head by 0.1 of scale a rub (a rub takes 0.8 s) from its scale in the
# layout until it reaches 0.65.
head_scale=$(awk '/<key>head<\/key>/ { h = 1 } h && /<key>scale<\/key>/ { gsub(/.*<string>|<\/string>.*/, ""); print; exit }' "$layout")
[ -n "$head_scale" ] || fail "no starting scale of the head in $layout"
rubs=$(awk -v s="$head_scale" 'BEGIN { n = 0; while (s + 0.1 * n < 0.65 - 1e-4) n++; print n }')
rubbed=0 tries=0
while [ "$rubbed" -lt "$rubs" ]; do
    alive "rub $((rubbed + 1))"
    before=$(mark)
    drag 200 784 230 784 5
    if heard "$before" 1; then
        rubbed=$((rubbed + 1))
        sleep 1
    else
        tries=$((tries + 1))
        [ "$tries" -lt 10 ] || fail "only $rubbed of $rubs rubs were taken"
        echo "rub $((rubbed + 1)) not taken yet; again"
        sleep 0.4
    fi
done
# The head is made 0.8 s after the last rub began; the gloves then show the way to the body.
sleep 0.5
shot 3-head-made

# Stage 3: drag the head onto the body. It can be picked up ("snow_head") once the gloves have
# shown the way; entering the target area places it ("snow_all").
tries=0
while :; do
    alive "the head drag"
    tries=$((tries + 1))
    [ "$tries" -le 8 ] || fail "the head was never put on the body"
    before=$(mark)
    at 200 784
    xdotool mousedown 1
    if ! heard "$before" 1.2; then
        echo "the head cannot be picked up yet; again"
        xdotool mouseup 1
        sleep 0.5
        continue
    fi
    sleep 0.4
    before=$(mark)
    glide 200 784 614 384 20
    xdotool mouseup 1
    heard "$before" 1 && break
    echo "the head was not placed; again"
    sleep 0.8
done
sleep 0.6
before=$(mark)
sleep 1.2
shot 4-head-on

# Stages 4 and 5: the head settles and the can slides in ("can_move"); then every stick and leaf
# goes into the can. A piece that misses slides back, and a drag on an empty place does nothing,
# so a round that leaves a piece behind is simply played again.
heard "$before" 6 || fail "the can never came"
sleep 0.8
shot 5-can-in
round=0
while :; do
    alive "tidying"
    round=$((round + 1))
    [ "$round" -le 3 ] || fail "the sticks and leaves were not all thrown away"
    for piece in 650,357 415,289 528,369 620,899 330,924 680,979 470,969; do
        drag "${piece%,*}" "${piece#*,}" 149 619 10
        sleep 0.6
    done
    end=$(($(now_ms) + 8000))
    until seen mittens; do
        if [ "$(now_ms)" -ge "$end" ]; then
            echo "a piece is left; the round again"
            continue 2
        fi
        sleep 0.3
    done
    break
done
sleep 0.4
shot 6-tidied

# Stage 6: rubbing the snowman smooth takes forty-one steps, one per 100 ms at most. The mouse
# moves once a look at the window, so the look that first sees the finished snowman comes a
# moment after it, well before the fade into the next scene starts one second later.
before=$(mark)
at 414 724
xdotool mousedown 1
x=408 moves=0
while :; do
    alive "smoothing"
    at "$x" 724
    x=$((828 - x)) moves=$((moves + 1))
    sleep 0.05
    seen smooth && break
    [ "$moves" -lt 400 ] || fail "the snowman never became smooth"
    if [ "$moves" = 20 ]; then
        heard "$before" 0.1 || fail "rubbing the snowman made no sound"
        seen mittens || fail "the mittens left before the snowman was smooth"
        shot 7-smoothing
    fi
done
[ "$moves" -ge 41 ] || fail "the snowman was smooth after $moves moves; it takes forty-one steps"
convert "$out/probe.ppm" "$out/8-smooth.png"
echo "shot $out/8-smooth.png (after $moves moves)"
xdotool mouseup 1

logged "the decoration scene is shown" 10 || fail "the next scene was not reached"
sleep 0.5
shot 9-next-scene
[ -z "$more" ] || . "$more"
rm -f "$out/probe.ppm" "$sound"  # the sound is only of use when a step fails
kill "$pid"
wait "$pid" 2>/dev/null || true
trap - EXIT
[ "$start" != home ] || for shot in home-0-first-visit home-1-models; do
    [ -s "$out/$shot.png" ] || fail "no screenshot $shot"
done
for name in 0-start 1-first-stroke 2-body-done 3-head-made 4-head-on 5-can-in 6-tidied 7-smoothing 8-smooth \
    9-next-scene; do
    [ -s "$out/$name.png" ] || fail "no screenshot $name"
done
# The decoration scene has its dark blue category bar along the bottom, where the building scene
# shows pale snow.
bar=$(convert "$out/9-next-scene.png" -crop 768x60+0+950 +repage -colorspace Gray -format '%[fx:mean]' info:)
awk -v b="$bar" 'BEGIN { exit !(b < 0.7) }' || fail "the last shot is not the next scene (bottom brightness $bar)"
[ "$start" = home ] && echo "game-window-play (model $model): played from the start; screenshots in $out" ||
    echo "p001-window-play (model $model): played through; screenshots in $out"
