#!/bin/sh
# The monkey on the show scene: runs of 50 random gestures, each from a fresh start of the scene with
# seeds of its own, four at a time, until 20,000 gestures (GOAL) have been made on the scene itself.
# The scene's back (its button and the device's back key, which the monkey presses every fifty
# gestures or so) leaves it for the decoration scene, whose small next button brings it back only
# now and then, so one long run would spend most of its gestures there; each run plays its monkey in
# bursts of ten, with a shot after each, and the bursts finished before the decoration scene came
# count. Fails on a crash, on any sanitizer report (a
# run stops at the first one, and the logs are searched as well), on a request to the shell that the
# scene never makes, and when a run still in the scene after its monkey does not change the background
# on the button.
# usage: show-monkey-run.sh HEADLESS MONKEY_SCRIPT OUT [GOAL]
set -eu
if [ "$1" = --one ]; then
    # One run: its script and its output; a run that failed leaves its log's tail in runN.failed.
    headless=$2 monkey=$3 out=$4 i=$5
    dir=$out/run$i
    awk -v run="$i" '$1 == "monkey" {
            for (b = 1; b <= $2 / 10; ++b) { print "monkey 10", (20261225 + run * 7919 + b * 104729) % 4294967296; print "shot burst" b }
            next
        }
        { print }' "$monkey" > "$dir.script"
    "$headless" --scene Show --model $((i % 4 + 1)) --size 192x256 --shell-answer 3=N --script "$dir.script" \
        --out "$dir" > "$dir.log" 2>&1 || {
        echo "exit code $?" > "$dir.failed"
        tail -n 60 "$dir.log" >> "$dir.failed"
    }
    exit 0
fi
headless=$1 monkey=$2 out=$3 goal=${4:-20000}
fail() {
    echo "show-monkey-run: $*" >&2
    exit 1
}
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=1:print_stacktrace=1"
rm -rf "$out"
mkdir -p "$out"
bursts=$(awk '$1 == "monkey" { print $2 / 10 }' "$monkey")
stayed=0 left=0 made=0 i=0
while [ "$made" -lt "$goal" ]; do
    [ "$i" -lt 2000 ] || fail "2,000 runs made only $made gestures on the scene"
    seq $((i + 1)) $((i + 40)) | xargs -P 4 -n 1 "$0" --one "$headless" "$monkey" "$out"
    for i in $(seq $((i + 1)) $((i + 40))); do
        name=run$i dir=$out/run$i log=$out/run$i.log
        if [ -f "$dir.failed" ]; then
            cat "$dir.failed"
            fail "$name: the run failed"
        fi
        if grep -q -E 'runtime error:|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer' "$log"; then
            grep -E -A 20 'runtime error:|Sanitizer' "$log" | head -n 60
            fail "$name: a sanitizer reported a fault"
        fi
        [ -s "$dir/finished.png" ] || fail "$name: the run did not get to its end"
        # Requests the scene, its menu and its preview make, and the session's; nothing else.
        if grep -v -E '^(void (2|8|12|13|14|16|17|21|22|23|25|31|41) |query (5|18|33|40|79) |callback (3|7|28|30) )' \
            "$dir/bridge.txt" > "$dir/unexpected.txt"; then
            fail "$name: unexpected requests to the shell: $(tr '\n' ';' < "$dir/unexpected.txt")"
        fi
        decoration=$(grep -c 'the decoration scene is shown' "$log" || true)
        # The bursts whose shot was written while the scene was still on screen.
        made=$((made + 10 * $(sed '/the decoration scene is shown/q' "$log" | grep -c 'wrote .*/burst[0-9]*\.png' || true)))
        ! grep -q 'the home scene is shown' "$log" || fail "$name: the scene was left for the home scene"
        if [ "$decoration" = 0 ]; then
            # Still here: the two taps on the button after the monkey showed two more backgrounds.
            after=$(sed -n '/after-monkey.png/,$p' "$log" | grep -c 'I/Show: background' || true)
            [ "$after" -ge 2 ] || fail "$name: the button did not change the background after the monkey"
            stayed=$((stayed + 1))
        else
            left=$((left + 1))
        fi
    done
done
echo "show-monkey-run: $made gestures made on the scene in $i runs of $((bursts * 10)); $stayed still in the scene" \
    "at their end and working, $left went back to the decoration scene"
