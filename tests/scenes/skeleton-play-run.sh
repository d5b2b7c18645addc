#!/bin/sh
# Films the skeleton viewer's bird through its three animations in the headless runner on a 3:4
# and a 9:16 frame: every shot against the small goldens tests/scenes/golden/skeleton-WxH-SHOT.png
# (with CHECKER, p001_golden_check; FROSTBUD_UPDATE_GOLDENS=1 rewrites them) and what the viewer
# said it played, in order.
# usage: skeleton-play-run.sh HEADLESS SCRIPT OUT [CHECKER]
set -eu
headless=$1 script=$2 out=$3 checker=${4:-}
fail() {
    echo "skeleton-play-run: $*" >&2
    exit 1
}
shots="bird1-0-crouch bird1-1-flying bird1-2-landing bird1-3-perched bird2-0-breath bird2-1-tilt
bird2-2-blink bird3-0-jolt bird3-1-dizzy bird3-2-snow-slides bird1-again"
expected='playing bird1
skeleton viewer ready
playing bird2
playing bird3
playing bird1'
mkdir -p "$out"
for size in 768x1024 1080x1920; do
    dir=$out/$size
    rm -rf "$dir"
    "$headless" --scene skeleton --size "$size" --script "$script" --out "$dir" > "$dir.log" 2>&1 || {
        cat "$dir.log"
        exit 1
    }
    for shot in $shots; do
        [ -s "$dir/$shot.png" ] || fail "$size: no screenshot $shot"
    done
    said=$(sed -n 's/^I\/skeleton: //p' "$dir.log")
    [ "$said" = "$expected" ] || fail "$size: the viewer said: $(echo "$said" | tr '\n' ';')"
    if [ -n "$checker" ]; then
        # shellcheck disable=SC2086
        "$checker" "$dir" "skeleton-$size" $shots || fail "$size: the shots differ from the goldens"
    fi
done
echo "skeleton-play-run: both frames filmed, every shot as its golden"
