#!/bin/sh
# The monkey on the drawing kit's gallery: GESTURES random gestures (5,000 unless given) from SEED
# (canvas-monkey.script), then canvas-finish.script, which from wherever the monkey left the
# gallery clears the drawing page, draws a stroke and undoes it, then clears the colouring page,
# fills the head and undoes that. Fails on a crash, on any sanitizer report (the run stops at the
# first one, and the log is searched as well), on a request to the shell the session never makes,
# when the monkey did not reach every colour, both pens, undo, clear, the page button and a fill,
# when the finishing gestures are not answered line for line, and when their shots differ from
# the small goldens tests/scenes/golden/canvas-monkey-SHOT.png (with CHECKER, p001_golden_check;
# FROSTBUD_UPDATE_GOLDENS=1 rewrites them). The frame is small (192 x 256, 3:4, the same design
# points as 768 x 1024).
# usage: canvas-monkey-run.sh HEADLESS MONKEY_SCRIPT FINISH_SCRIPT OUT CHECKER [SEED GESTURES]
set -eu
headless=$1 monkey=$2 finish=$3 out=$4 checker=$5 seed=${6:-20261225} gestures=${7:-5000}
fail() {
    echo "canvas-monkey-run: $*" >&2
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
"$headless" --scene canvas --size 192x256 --script "$script" --out "$out/shots" > "$log" 2>&1 || {
    status=$?
    tail -n 60 "$log"
    fail "the run failed (exit code $status)"
}
if grep -q -E 'runtime error:|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer' "$log"; then
    grep -E -A 20 'runtime error:|Sanitizer' "$log" | head -n 60
    fail "a sanitizer reported a fault"
fi
shot=$(grep -n 'wrote .*/after-monkey.png' "$log" | cut -d: -f1)
[ -n "$shot" ] || fail "no screenshot after the monkey"
# The session's own requests (its start, the rating and promotion prompts, coming back from the
# background); the gallery itself asks for nothing.
if grep -v -E '^void (14|21|22|31|41) ' "$out/shots/bridge.txt" > "$out/unexpected.txt"; then
    fail "unexpected requests to the shell: $(tr '\n' ';' < "$out/unexpected.txt")"
fi
said() { sed -n 's/^I\/CanvasGallery: //p'; }
head -n "$shot" "$log" | said > "$out/monkey.txt"
for line in "colour 0" "colour 1" "colour 2" "colour 3" "colour 4" "colour 5" brush double undo clear page; do
    grep -q -x "$line" "$out/monkey.txt" || fail "the monkey never got \"$line\" from the gallery"
done
fills=$(grep -c '^fill ' "$out/monkey.txt" || true)
[ "$fills" -gt 0 ] || fail "the monkey never filled an area of the colouring page"
strokes=$(head -n "$shot" "$log" | grep -c 'D/ZKUtils: pushUndo: push undo' || true)
expected='brush
clear
colour 4
undo
page
clear
colour 0
fill 364,470
undo'
finished=$(tail -n +"$shot" "$log" | said)
[ "$finished" = "$expected" ] || fail "the finishing gestures were answered with: $(echo "$finished" | tr '\n' ';')"
"$checker" "$out/shots" canvas-monkey cleared stroke undone filled unfilled ||
    fail "the finishing shots differ from the goldens"
echo "canvas-monkey-run: $gestures random gestures from seed $seed ($(grep -c . "$out/monkey.txt") answers from the" \
    "gallery, $fills fills, $strokes undo snapshots), then a stroke, a fill and their undos as the goldens;" \
    "output in $out"
