#!/bin/sh
# The monkey across the whole game, from the splash. First a round as a child plays it (the
# whole-game script up to its second model: the play button, the first model built, dressed, shown
# in the three backgrounds, photographed, back, next and home, then the home screen's tree, bird,
# information panel and music); then GESTURES random gestures from SEED, which leave the home screen
# through its models and buttons and come back through the play scenes' home buttons (the shell says
# yes to the question); then a round to its end: whatever is open is closed, the game is taken home
# and the whole-game script's second round plays from the second model to the home screen again.
# Fails on a crash, on any sanitizer report (the run stops at the first one, and the log is searched
# as well), on a request to the shell that the game never makes, when the round after the monkey
# does not pass through every scene to the home screen with a photo in the album, and when the
# resident memory after the monkey is more than a fifth above what it was after the first round:
# nothing may grow with play.
# The frame is small (192 x 256, 3:4, the same design points as 768 x 1024): the cost of a frame
# hardly depends on its size.
# usage: game-monkey-run.sh HEADLESS COMPOSE OUT GESTURES SEED
set -eu
headless=$1 compose=$2 out=$3 gestures=$4 seed=$5
fail() {
    echo "game-monkey-run: $*" >&2
    exit 1
}
played() { grep -c "^playEffect sound/\(effect/\)\?$1\.mp3" "$2" || true; }
# The sanitizer's quarantine of freed blocks (256 MiB by default) fills as the game plays and would
# count as the game's own memory; a smaller one still catches a block used soon after it was freed.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}halt_on_error=1:detect_leaks=1:quarantine_size_mb=32"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=1:print_stacktrace=1"
rm -rf "$out"
mkdir -p "$out"
dir=$out/run
script=$out/game-monkey.script
"$compose" 1 2 | grep -v '^shot ' > "$out/game.script"
{
    # The first round, and the home screen's tree, bird, panel and music: every scene has had its
    # pictures and particles before the memory is taken. The second model's tap, the line before the
    # second round, is left out.
    sed '/^# round 2$/,$d' "$out/game.script" | sed '$d'
    echo "wait 1"
    echo "shot first-round"
    echo "monkey $gestures $seed"
    echo "wait 2"
    echo "shot after-monkey"
    # Whatever the monkey left open (a photo preview, the information panel), then home from
    # wherever it is: the menu, its home button, yes; in the building and decoration scenes, then
    # in the show scene, whose menu is 100 higher. Twice, in case the monkey left a menu open; on
    # the home screen these taps fall on the tree and the sky.
    for _ in 1 2; do
        echo "tap 723 976"
        echo "wait 1"
        echo "tap 652 689"
        echo "wait 1"
        echo "tap 55 869"
        echo "wait 0.5"
        echo "tap 155 869"
        echo "wait 2"
        echo "tap 55 969"
        echo "wait 0.5"
        echo "tap 155 969"
        echo "wait 2"
    done
    # The play button if it is still there (else this taps the second model), then the second
    # model's round to its end.
    echo "tap 384 308"
    echo "wait 2"
    sed -n '/^# round 2$/,$p' "$out/game.script" | sed '1i tap 315 242'
    echo "wait 1"
    echo "shot finished"
} > "$script"
log=$dir.log
"$headless" --size 192x256 --script "$script" --out "$dir" > "$log" 2>&1 || {
    status=$?
    tail -n 60 "$log"
    fail "the run failed (exit code $status)"
}
if grep -q -E 'runtime error:|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer' "$log"; then
    grep -E -A 20 'runtime error:|Sanitizer' "$log" | head -n 60
    fail "a sanitizer reported a fault"
fi
memory() { sed -n "s|.*wrote .*/$1.png after .*, resident memory \([0-9]*\) KiB.*|\1|p" "$log"; }
first=$(memory first-round) after=$(memory after-monkey)
[ -n "$first" ] && [ -n "$after" ] || fail "no resident memory at the shots around the monkey"
[ "$after" -le $((first + first / 5)) ] ||
    fail "resident memory $after KiB after the monkey, over a fifth above the $first KiB after the first round"

sounds=$(sed -n 's|.*wrote .*/after-monkey.png after [0-9]* shell requests and \([0-9]*\) sound calls.*|\1|p' "$log")
head -n "$sounds" "$dir/audio.txt" > "$dir/monkey-audio.txt"
homes=$(grep -c '^void 19 ' "$dir/bridge.txt" || true)
echo "game-monkey-run: $gestures gestures from seed $seed: the home screen came $homes times," \
    "$(played snow_head "$dir/monkey-audio.txt") models chosen or heads picked up," \
    "$(played bird_bit "$dir/monkey-audio.txt") snowballs thrown, $(played shovel_snow "$dir/monkey-audio.txt") shovel strokes;" \
    "resident memory $((first / 1024)) MiB after the first round, $((after / 1024)) MiB after the monkey"
# The round after the monkey goes through every scene to the home screen, whatever the monkey
# reached itself, its snowman dressed with one piece of each category, and its photo is in the album.
went=$(sed -n '/after-monkey.png/,$p' "$log" | sed -n -e 's/.*the home scene is shown.*/home/p' \
    -e 's/.*the decoration scene is shown.*/decoration/p' -e 's/.*I\/P006: next: .*/next/p' \
    -e 's/.*I\/Show: background [123]$/show/p' | tr '\n' ' ')
case "$went" in
    *"home decoration next show show show decoration next show home ") ;;
    *) fail "the round after the monkey went: $went" ;;
esac
worn=$(sed -n 's/.*I\/P006: next: \(.*\) worn.*/\1/p' "$log" | tail -n 1)
[ "$worn" = "2 eyes, 1 noses, 1 mouths, 1 hats, 1 scarves, 1 clothes, 2 arms, 1 ornaments, 1 items" ] ||
    fail "the round after the monkey went next with $worn"
requests=$(sed -n 's|.*wrote .*/after-monkey.png after \([0-9]*\) shell requests.*|\1|p' "$log")
photo=$(tail -n +$((requests + 1)) "$dir/bridge.txt" | sed -n 's|^void 17 \(.*/shell/album/HollyStudio/HollyStudio[0-9]*\.jpg\)$|\1|p' | tail -n 1)
[ -n "$photo" ] && [ -s "$photo" ] || fail "the round after the monkey left no photo in the album"
# Every request to the shell is one the game makes: start-up (14), the menu's set-up (79, 33), the
# banner (12, 13), the start-of-session requests (21, 22, 41), interstitials (31), the menu key
# (16), the home question (3), rating (23), more games (25, and the home screen's button 19, 20),
# the photo preview's e-mail (2), upload (8), album (5, 17, with its message 7) and temporary folder
# (40), the show scene's camera view (30), and the information panel's social page (1) and version
# (18).
unexpected=$(grep -E '^(void|query|callback) [0-9]+( |$)' "$dir/bridge.txt" | cut -d' ' -f2 |
    grep -v -x -E '14|79|33|12|13|21|22|41|31|16|3|23|25|19|20|2|8|5|17|7|40|30|1|18' | sort -u | tr '\n' ' ')
[ -z "$unexpected" ] || fail "requests to the shell with unexpected codes: $unexpected"
[ "$(grep -c '^void 14 ' "$dir/bridge.txt")" = 1 ] || fail "the renderer was started more than once"
echo "game-monkey-run: the game finished after the monkey; output in $out"
