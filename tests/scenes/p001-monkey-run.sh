#!/bin/sh
# The monkey on the building scene. One long run: 20,000 random gestures from the start
# (p001-monkey.script); then four short ones of 1,500 gestures, each let loose once the playthrough
# (p001-play.script) has brought the scene to the start of a later stage. After the monkey of every
# run come the playthrough's gestures (without its shots) three times over, which must take the
# scene from wherever the monkey left it to the fade into the next scene; if the monkey got there
# itself, it must have got there once. Fails on a crash, on any sanitizer report (the run stops at
# the first one, and the log is searched as well), on a request to the shell that the scene, its
# menu and its photo preview never make, and when the next scene is not reached exactly once.
# The frame is small (192 x 256, 3:4, the same design points as 768 x 1024): the cost of a frame
# hardly depends on its size, and the screenshots are only for people to look at.
#
# A long run (MODEL SEED GESTURES given): GESTURES gestures from SEED on snowman model MODEL from
# the start, checked as above, with a shot after the first tenth of them (the other nine tenths are
# drawn from SEED + 2^31, away from the seeds of other runs); the run's peak resident
# memory (what the runner says of its VmHWM at its end) may be at most a quarter above the resident
# memory at that shot, so memory that grows with the gestures fails it.
# usage: p001-monkey-run.sh HEADLESS MONKEY_SCRIPT PLAY_SCRIPT OUT [MODEL SEED GESTURES]
set -eu
headless=$1 monkey=$2 play=$3 out=$4
fail() {
    echo "p001-monkey-run: $*" >&2
    exit 1
}
played() { grep -c "^playEffect sound/effect/$1.mp3" "$2" || true; }
# A sanitizer build stops at its first report; these keep that so whatever the environment says.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=1:print_stacktrace=1"
rm -rf "$out"
mkdir -p "$out"

# run NAME MODEL STAGE_SHOT GESTURES SEED: the playthrough up to its shot STAGE_SHOT ("" for none),
# the monkey, the finishing gestures, the checks.
run() {
    name=$1 model=$2 stage=$3 gestures=$4 seed=$5
    dir=$out/$name
    script=$out/$name.script
    {
        [ -z "$stage" ] || sed "/^shot $stage\$/q" "$play" | grep -v '^shot'
        if [ -n "${tenth:-}" ]; then
            sed "s/^monkey [0-9]* [0-9]*\$/monkey $tenth $seed\nshot monkey-tenth\nmonkey $((gestures - tenth)) $(((seed + 2147483648) % 4294967296))/" "$monkey"
        else
            sed "s/^monkey [0-9]* [0-9]*\$/monkey $gestures $seed/" "$monkey"
        fi
        for round in 1 2 3; do
            echo "# finishing, round $round"
            grep -v '^shot' "$play"
        done
        echo "wait 2.5"
        echo "shot finished"
    } > "$script"
    log=$dir.log
    "$headless" --scene P001 --model "$model" --size 192x256 --shell-answer 3=N --script "$script" --out "$dir" \
        > "$log" 2>&1 || {
        status=$?
        tail -n 60 "$log"
        fail "$name: the run failed (exit code $status)"
    }
    peak=$(sed -n 's/.* frames, peak resident memory \([0-9]*\) KiB.*/\1/p' "$log")
    [ -n "$peak" ] || fail "$name: the runner did not say its peak memory"
    if grep -q -E 'runtime error:|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer' "$log"; then
        grep -E -A 20 'runtime error:|Sanitizer' "$log" | head -n 60
        fail "$name: a sanitizer reported a fault"
    fi

    # What the monkey did: the log line of its shot counts the sound calls up to there.
    sounds=$(sed -n 's|.*wrote .*/after-monkey.png after [0-9]* shell requests and \([0-9]*\) sound calls.*|\1|p' "$log")
    [ -n "$sounds" ] || fail "$name: no screenshot after the monkey"
    head -n "$sounds" "$dir/audio.txt" > "$dir/monkey-audio.txt"
    by=the\ finishing\ gestures
    [ "$(played nice "$dir/monkey-audio.txt")" = 0 ] || by=the\ monkey
    echo "p001-monkey-run: $name: up to the monkey's end $(played shovel_snow "$dir/monkey-audio.txt") shovel strokes," \
        "$(played snow_rub "$dir/monkey-audio.txt") rubs, $(played can_in2 "$dir/monkey-audio.txt") pieces in the can;" \
        "the next scene reached by $by; peak resident memory $((peak / 1024)) MiB"

    [ "$(grep -c 'the decoration scene is shown' "$log")" = 1 ] || fail "$name: the next scene was not reached exactly once"
    [ "$(played nice "$dir/audio.txt")" = 1 ] || fail "$name: the scene was not finished exactly once"
    ! grep -q '^void 19 ' "$dir/bridge.txt" || fail "$name: the scene was left for the home scene"

    # Every request to the shell is one the game makes here: start-up (14), the menu's set-up (79,
    # 33), the banner (12, 13), the start-of-session requests (21, 22, 41), interstitials (31), the
    # menu key (16), the home question (3), rating (23), more games (25), and the photo preview's
    # e-mail (2), upload (8), album (5, 17, with its message 7) and temporary folder (40).
    unexpected=$(grep -E '^(void|query|callback) [0-9]+( |$)' "$dir/bridge.txt" | cut -d' ' -f2 |
        grep -v -x -E '14|79|33|12|13|21|22|41|31|16|3|23|25|2|8|5|17|7|40' | sort -u | tr '\n' ' ')
    [ -z "$unexpected" ] || fail "$name: requests to the shell with unexpected codes: $unexpected"
    [ "$(grep -c '^void 14 ' "$dir/bridge.txt")" = 1 ] || fail "$name: the renderer was started more than once"
}

if [ $# -ge 7 ]; then
    tenth=$(($7 / 10))
    run "model$5-seed$6" "$5" "" "$7" "$6"
    early=$(sed -n 's|.*wrote .*/monkey-tenth.png after .*, resident memory \([0-9]*\) KiB.*|\1|p' "$log")
    [ -n "$early" ] || fail "$name: no resident memory at the shot after the first tenth"
    [ "$peak" -le $((early + early / 4)) ] ||
        fail "$name: peak resident memory $peak KiB, over a quarter above the $early KiB after a tenth"
    echo "p001-monkey-run: $name: $7 random gestures, the scene finished after them; resident memory" \
        "$((early / 1024)) MiB after a tenth, peak $((peak / 1024)) MiB; output in $out"
    exit 0
fi
run long 3 "" 20000 20261223
run head 1 2-body-done 1500 11
run put-on 2 3-head-made 1500 12
run tidy 4 4-can-in 1500 13
run smooth 1 5-tidied 1500 14
echo "p001-monkey-run: 26,000 random gestures in five runs, the scene finished after each; output in $out"
