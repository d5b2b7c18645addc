#!/bin/sh
# Plays the decoration scene through for each snowman model on a 3:4 and a 9:16 frame in the
# headless runner: every category opened, one item of each put on, the eyes blinking, a nose moved,
# a mouth knocked off, an ornament pinched and twisted, reset, dressed again and next. It checks the
# sounds (a category tap each, a piece each), the reset question, that next reached the show
# scene's stand-in, and, with CHECKER (p001_golden_check), every screenshot, shrunk, against the
# goldens tests/scenes/golden/p006-modelN-WxH-SHOT.png; FROSTBUD_UPDATE_GOLDENS=1 rewrites them.
# The script is written for 768 x 1024; on the 9:16 frame the layout is scaled by 0.75 about the
# bottom centre (x = 384), and so are its points, but for the buttons of the pop-up menu, which
# keep to the screen's corner: their lines give their 9:16 point in a "# 9:16 X Y" comment.
# usage: p006-play-run.sh HEADLESS SCRIPT OUT [CHECKER]
set -eu
headless=$1 script=$2 out=$3 checker=${4:-}
fail() {
    echo "p006-play-run: $*" >&2
    exit 1
}
count() { grep -c "^playEffect $1" "$2" || true; }
shots="0-start 1-eye-list 2-face-and-clothes 3-dressed 4-blink 5-nose-moved-mouth-off 6-ornament-pinched 7-reset 8-dressed-again 9-next"
mkdir -p "$out"
awk -v s=0.75 '
    function x(v) { return 384 + (v - 384) * s }
    function y(v) { return v * s }
    /# 9:16 / { n = split($0, w, " "); print $1, w[n - 1], w[n]; next }
    $1 == "down" || $1 == "move" { print $1, $2, x($3), y($4); next }
    $1 == "tap" { print $1, x($2), y($3); next }
    $1 == "drag" { print $1, x($2), y($3), x($4), y($5), $6; next }
    { print }' "$script" > "$out/p006-play-tall.script"
for run in 1 2 3 4 1:tall 2:tall 3:tall 4:tall; do
    model=${run%%:*}
    if [ "$run" = "$model" ]; then
        size=768x1024 play=$script dir=$out/model$model
    else
        size=1080x1920 play=$out/p006-play-tall.script dir=$out/model$model-tall
    fi
    rm -rf "$dir"
    "$headless" --scene P006 --model "$model" --size "$size" --shell-answer 3=Y --script "$play" --out "$dir" \
        > "$dir.log" 2>&1 || {
        cat "$dir.log"
        exit 1
    }
    for shot in $shots; do
        [ -s "$dir/$shot.png" ] || fail "$run ($size): no screenshot $shot"
    done
    audio=$dir/audio.txt
    # Twelve category taps; ten pieces put on, then a nose and a hat again.
    [ "$(count sound/effect/ui_move.wav "$audio")" = 12 ] || fail "$run ($size): not twelve category taps heard"
    [ "$(count sound/effect/button_item.mp3 "$audio")" = 12 ] || fail "$run ($size): not twelve pieces taken out"
    grep -q "^callback 3 tag 106 Reset?|Are you sure you want to reset?$" "$dir/bridge.txt" ||
        fail "$run ($size): the reset question was not asked"
    [ "$(grep -c 'I/Show: background' "$dir.log")" = 1 ] || fail "$run ($size): next did not lead on once"
    if [ -n "$checker" ]; then
        # shellcheck disable=SC2086
        "$checker" "$dir" "p006-model$model-$size" $shots || fail "$run ($size): screenshots differ from the goldens"
    fi
done
echo "p006-play-run: four models dressed on 768 x 1024 and 1080 x 1920; screenshots in $out"
