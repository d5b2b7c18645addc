#!/bin/sh
# The monkey on the decoration scene: GESTURES random gestures (20,000 unless given) from SEED on
# snowman model MODEL (p006-monkey.script), then p006-finish.script, which must dress the snowman
# from wherever the monkey left it and go next. The show scene's back (its button and the back key)
# brings the model layer back, so the monkey's trips there and back carry it again and again. Fails on a crash,
# on any sanitizer report (the run stops at the first one, and the log is searched as well), when
# the finishing gestures do not go next exactly once or take out fewer than nine pieces (one a category), and when
# the scene is ever left with more than five eyes, noses or mouths, more than one hat, scarf or
# cloth or more than two arms worn. The frame is small (192 x 256, 3:4, the same design points as 768 x 1024).
# usage: p006-monkey-run.sh HEADLESS MONKEY_SCRIPT FINISH_SCRIPT OUT [MODEL SEED GESTURES]
set -eu
headless=$1 monkey=$2 finish=$3 out=$4 model=${5:-2} seed=${6:-20261225} gestures=${7:-20000}
fail() {
    echo "p006-monkey-run: $*" >&2
    exit 1
}
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=1:print_stacktrace=1"
rm -rf "$out"
mkdir -p "$out"
script=$out/run.script
{
    sed "s/^monkey [0-9]* [0-9]*\$/monkey $gestures $seed/" "$monkey"
    cat "$finish"
} > "$script"
log=$out/run.log
"$headless" --scene P006 --model "$model" --size 192x256 --shell-answer 3=N --script "$script" --out "$out/shots" \
    > "$log" 2>&1 || {
    status=$?
    tail -n 60 "$log"
    fail "the run failed (exit code $status)"
}
if grep -q -E 'runtime error:|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer' "$log"; then
    grep -E -A 20 'runtime error:|Sanitizer' "$log" | head -n 60
    fail "a sanitizer reported a fault"
fi
sounds=$(sed -n 's|.*wrote .*/after-monkey.png after [0-9]* shell requests and \([0-9]*\) sound calls.*|\1|p' "$log")
[ -n "$sounds" ] || fail "no screenshot after the monkey"
shot=$(grep -n 'after-monkey.png' "$log" | cut -d: -f1)
visits=$(head -n "$shot" "$log" | grep -c 'I/P006: next:' || true)
[ "$(tail -n +"$shot" "$log" | grep -c 'I/P006: next:')" = 1 ] ||
    fail "the finishing gestures did not go next exactly once"
pieces=$(tail -n +"$((sounds + 1))" "$out/shots/audio.txt" | grep -c '^playEffect sound/effect/button_item.mp3' || true)
[ "$pieces" -ge 9 ] || fail "the finishing gestures took out only $pieces pieces"
# What the scene wore each time it was left.
sed -n 's/.*next: \([0-9]*\) eyes, \([0-9]*\) noses, \([0-9]*\) mouths, \([0-9]*\) hats, \([0-9]*\) scarves, \([0-9]*\) clothes, \([0-9]*\) arms.*/\1 \2 \3 \4 \5 \6 \7/p' \
    "$log" > "$out/worn.txt"
[ -s "$out/worn.txt" ] || fail "the scene did not say what it left with"
while read -r eyes noses mouths hats scarves clothes arms; do
    [ "$eyes" -le 5 ] && [ "$noses" -le 5 ] && [ "$mouths" -le 5 ] ||
        fail "left with $eyes eyes, $noses noses, $mouths mouths"
    [ "$hats" -le 1 ] && [ "$scarves" -le 1 ] && [ "$clothes" -le 1 ] && [ "$arms" -le 2 ] ||
        fail "left with $hats hats, $scarves scarves, $clothes clothes, $arms arms"
done < "$out/worn.txt"
# shellcheck disable=SC2046
set -- $(tail -n 1 "$out/worn.txt")
echo "p006-monkey-run: $gestures random gestures on model $model with $visits trips to the show scene and back;" \
    "then dressed and gone next with $1 eyes, $2 noses, $3 mouths, $4 hats, $5 scarves, $6 clothes, $7 arms;" \
    "output in $out"
