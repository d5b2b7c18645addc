#!/bin/sh
# Plays the widget gallery in the headless runner on a 3:4 and a 9:16 frame and checks what it
# leaves behind: every shot against the small goldens tests/scenes/golden/widgets-WxH-SHOT.png (with
# CHECKER, p001_golden_check; FROSTBUD_UPDATE_GOLDENS=1 rewrites them) and what the widgets said
# they did, in order. The script is written for 768 x 1024; on the 9:16 frame the gallery is scaled
# by 0.75 about the bottom centre (x = 384), and so are its points.
# usage: widgets-play-run.sh HEADLESS SCRIPT OUT [CHECKER]
set -eu
headless=$1 script=$2 out=$3 checker=${4:-}
fail() {
    echo "widgets-play-run: $*" >&2
    exit 1
}
shots="0-start 1-turned 2-selected 3-flicked 4-first 5-blink 6-open 7-row-page 8-row-button 9-column-flicked
10-dragged-out 11-faded"
# The gallery's own lines, in order: a slow quarter turn rests at -90; the tap on the top badge
# settles the wheel where it is and selects the fourth badge; the flick to the left is let go at
# -134 and carried on; the long flick to the right is let go at -68 and stopped at the first badge
# (the shot shows it); then the star and the eye; the row turns a page by a swipe and one by its
# button, and a card of it is clicked; the column's third card in view after the flick (the
# fifteenth on 768 x 1024) is held, dragged out and dropped where the finger let go.
expected='^wheel let go at -90 after [0-9]+ ms$
^wheel let go at -90 after [0-9]+ ms$
^wheel item 3 selected$
^wheel let go at -134 after [0-9]+ ms$
^wheel let go at -68 after [0-9]+ ms$
^star 0 stopped$
^eye blinks$
^row page 1 after 0$
^row page 2 after 1$
^row card 10 clicked$
^column card [0-9]+ dragged out$
^column card [0-9]+ dropped at 420, 520$'
mkdir -p "$out"
awk -v s=0.75 '
    function x(v) { return 384 + (v - 384) * s }
    function y(v) { return v * s }
    $1 == "down" || $1 == "move" { print $1, $2, x($3), y($4); next }
    $1 == "tap" { print $1, x($2), y($3); next }
    $1 == "drag" { print $1, x($2), y($3), x($4), y($5), $6; next }
    { print }' "$script" > "$out/widgets-play-tall.script"
for size in 768x1024 1080x1920; do
    dir=$out/$size play=$script
    [ "$size" = 768x1024 ] || play=$out/widgets-play-tall.script
    rm -rf "$dir"
    "$headless" --scene widgets --size "$size" --script "$play" --out "$dir" > "$dir.log" 2>&1 || {
        cat "$dir.log"
        exit 1
    }
    grep -q "widget gallery ready" "$dir.log" || fail "$size: the gallery did not start"
    for shot in $shots; do
        [ -s "$dir/$shot.png" ] || fail "$size: no screenshot $shot"
    done
    said=$(sed -n 's/^I\/widgets: //p' "$dir.log" | grep -v "gallery ready")
    [ "$(echo "$said" | wc -l)" = "$(echo "$expected" | wc -l)" ] ||
        fail "$size: the widgets said: $(echo "$said" | tr '\n' ';')"
    i=0
    while IFS= read -r pattern; do
        i=$((i + 1))
        line=$(echo "$said" | sed -n "${i}p")
        echo "$line" | grep -q -E "$pattern" || fail "$size: line $i of the widgets is '$line', not /$pattern/"
    done <<END
$expected
END
    if [ -n "$checker" ]; then
        # shellcheck disable=SC2086
        "$checker" "$dir" "widgets-$size" $shots || fail "$size: the shots differ from the goldens"
    fi
done
echo "widgets-play-run: both frames played, every shot as its golden"
