#!/bin/sh
# Answers the player survey in the headless runner on a 3:4 and a 9:16 frame: the gender, then the
# age with the digit keys and OK. Every shot against the small goldens
# tests/scenes/golden/survey-WxH-SHOT.png (with CHECKER, p001_golden_check; FROSTBUD_UPDATE_GOLDENS=1
# rewrites them), what the gallery said, and the two answers in the bridge transcript.
# usage: survey-play-run.sh HEADLESS SCRIPT OUT [CHECKER]
set -eu
headless=$1 script=$2 out=$3 checker=${4:-}
fail() {
    echo "survey-play-run: $*" >&2
    exit 1
}
shots="1-gender 2-age 3-typed 4-answered"
expected='survey gallery ready
gender done
age done'
answers='void 43 gender,girl
void 43 age,12'
mkdir -p "$out"
for size in 768x1024 1080x1920; do
    dir=$out/$size
    rm -rf "$dir"
    "$headless" --scene survey --size "$size" --script "$script" --out "$dir" > "$dir.log" 2>&1 || {
        cat "$dir.log"
        exit 1
    }
    for shot in $shots; do
        [ -s "$dir/$shot.png" ] || fail "$size: no screenshot $shot"
    done
    said=$(sed -n 's/^I\/survey: //p' "$dir.log")
    [ "$said" = "$expected" ] || fail "$size: the gallery said: $(echo "$said" | tr '\n' ';')"
    sent=$(grep '^void 43 ' "$dir/bridge.txt" || true)
    [ "$sent" = "$answers" ] || fail "$size: the answers sent: $(echo "$sent" | tr '\n' ';')"
    if [ -n "$checker" ]; then
        # shellcheck disable=SC2086
        "$checker" "$dir" "survey-$size" $shots || fail "$size: the shots differ from the goldens"
    fi
done
echo "survey-play-run: both frames answered, every shot as its golden"
