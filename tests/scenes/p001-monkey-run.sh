#!/bin/sh
# The monkey on the building scene: 20,000 random gestures (p001-monkey.script), then the
# playthrough's gestures (p001-play.script without its shots) three times over, which must take the
# scene from wherever the monkey left it to the fade into the next scene. Fails on a crash, on any
# sanitizer report (the run stops at the first one, and the log is searched as well), on a request
# to the shell that the scene, its menu and its photo preview never make, or when the next scene is
# not reached after the monkey, exactly once. The frame is small (192 x 256, 3:4, the same design
# points as 768 x 1024): the cost of a frame does not depend on its size, the screenshots are only
# looked at by people.
# usage: p001-monkey-run.sh HEADLESS MONKEY_SCRIPT PLAY_SCRIPT OUT
set -eu
headless=$1 monkey=$2 play=$3 out=$4
fail() {
    echo "p001-monkey-run: $*" >&2
    exit 1
}
# A sanitizer build stops at its first report; these keep that so whatever the environment says.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=1:print_stacktrace=1"
rm -rf "$out"
mkdir -p "$out"
script=$out/p001-monkey-full.script
{
    cat "$monkey"
    for round in 1 2 3; do
        echo "# finishing, round $round"
        grep -v '^shot' "$play"
    done
    echo "wait 2.5"
    echo "shot finished"
} > "$script"
log=$out/run.log
"$headless" --scene P001 --model 3 --size 192x256 --shell-answer 3=N --script "$script" --out "$out/run" > "$log" 2>&1 || {
    tail -n 60 "$log"
    fail "the run failed (exit code $?)"
}
if grep -q -E 'runtime error:|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer' "$log"; then
    grep -E -A 20 'runtime error:|Sanitizer' "$log" | head -n 60
    fail "a sanitizer reported a fault"
fi

# What the monkey alone did: the log line of the shot after it counts the sound calls up to there.
mark=$(grep 'wrote .*/after-monkey.png after' "$log") || fail "no screenshot after the monkey"
sounds=$(echo "$mark" | sed 's/.* and \([0-9]*\) sound calls.*/\1/')
head -n "$sounds" "$out/run/audio.txt" > "$out/monkey-audio.txt"
played() { grep -c "^playEffect sound/effect/$1.mp3" "$2" || true; }
echo "p001-monkey-run: the monkey's own doing: $(played shovel_snow "$out/monkey-audio.txt") shovel strokes," \
    "$(played snow_rub "$out/monkey-audio.txt") rubs, head placed $(played snow_all "$out/monkey-audio.txt") times," \
    "$(played can_in2 "$out/monkey-audio.txt") pieces in the can, finished $(played nice "$out/monkey-audio.txt") times"

# The next scene comes once, and after the monkey: it is the finishing gestures that got there.
[ "$(grep -c 'the decoration scene is not there yet' "$log")" = 1 ] || fail "the next scene was not reached exactly once"
sed -n '/after-monkey.png after/,$p' "$log" | grep -q 'the decoration scene is not there yet' ||
    fail "the monkey finished the scene itself; choose a seed that leaves the finishing to the script"
[ "$(played nice "$out/run/audio.txt")" = 1 ] || fail "the scene was finished more than once"
! grep -q 'the home scene is not there yet' "$log" || fail "the scene was left for the home scene"

# Every request to the shell is one the game makes here: start-up (14), the menu's set-up (79, 33),
# the banner (12, 13), the start-of-session requests (21, 22, 41), interstitials (31), the menu key
# (16), the home question (3), rating (23), more games (25), the photo preview's e-mail (2), upload
# (8), album (5, 17, with its message 7) and temporary folder (40).
unexpected=$(grep -E '^(void|query|callback) [0-9]+( |$)' "$out/run/bridge.txt" | cut -d' ' -f2 |
    grep -v -x -E '14|79|33|12|13|21|22|41|31|16|3|23|25|2|8|5|17|7|40' | sort -u | tr '\n' ' ')
[ -z "$unexpected" ] || fail "requests to the shell with unexpected codes: $unexpected"
[ "$(grep -c '^void 14 ' "$out/run/bridge.txt")" = 1 ] || fail "the renderer was started more than once"
echo "p001-monkey-run: the scene was finished after 20,000 random gestures; output in $out"
