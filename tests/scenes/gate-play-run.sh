#!/bin/sh
# Plays the parent gate's test screen in the headless runner on a 3:4 and a 9:16 frame: the gate
# failed once by a tap too many, then a second gate passed. Checks what the screen said in order, the
# gate's analytics and sounds, and every shot against the small goldens
# tests/scenes/golden/gate-WxH-SHOT.png (with CHECKER, p001_golden_check; FROSTBUD_UPDATE_GOLDENS=1
# rewrites them).
# usage: gate-play-run.sh HEADLESS SCRIPT OUT [CHECKER]
set -eu
headless=$1 script=$2 out=$3 checker=${4:-}
fail() {
    echo "gate-play-run: $*" >&2
    exit 1
}
shots="0-open 1-failed 2-second-gate 3-counting 4-passed"
expected='gate gallery ready
gate asks for 3 taps
gate closed without passing
gate asks for 4 taps
gate passed: 17 grown-ups'
analytics='void 43 parentControl,show
void 43 parentControl,show
void 43 parentControl,passed'
mkdir -p "$out"
for size in 768x1024 1080x1920; do
    dir=$out/$size
    rm -rf "$dir"
    "$headless" --scene gate --size "$size" --script "$script" --out "$dir" > "$dir.log" 2>&1 || {
        cat "$dir.log"
        exit 1
    }
    for shot in $shots; do
        [ -s "$dir/$shot.png" ] || fail "$size: no screenshot $shot"
    done
    said=$(sed -n 's/^I\/gate: //p' "$dir.log")
    [ "$said" = "$expected" ] || fail "$size: the screen said: $(echo "$said" | tr '\n' ';')"
    sent=$(grep '^void 43 ' "$dir/bridge.txt" || true)
    [ "$sent" = "$analytics" ] || fail "$size: the gate reported: $(echo "$sent" | tr '\n' ';')"
    # The failure is told by the close sound; the bird's taps and the pass are silent.
    played=$(grep -c '^playEffect ' "$dir/audio.txt" || true)
    [ "$played" = 1 ] && grep -q '^playEffect sound/close.mp3' "$dir/audio.txt" ||
        fail "$size: the sounds were: $(grep '^playEffect' "$dir/audio.txt" | tr '\n' ';')"
    if [ -n "$checker" ]; then
        # shellcheck disable=SC2086
        "$checker" "$dir" "gate-$size" $shots || fail "$size: the shots differ from the goldens"
    fi
done
echo "gate-play-run: both frames played, every shot as its golden"
