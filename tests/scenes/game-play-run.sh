#!/bin/sh
# Plays the whole game from the start in the headless runner, once for each snowman model: the
# splash, the home screen's play button, that model, a stroke of the shovel, home through the menu,
# the home screen's tree, bird, information panel and music button, then the next model built to the
# end, into the decoration scene. Checks every screenshot against small goldens (the home screen's
# under tests/scenes/golden/game-768x1024-SHOT.png, both rounds' building scene, whose snow falls in
# step with the whole run, under game-modelN-768x1024-SHOT.png for the run with model N first), the
# sounds and music of each scene, and every request to the shell in its order.
# FROSTBUD_UPDATE_GOLDENS=1 rewrites the goldens.
# usage: game-play-run.sh HEADLESS SCRIPT BUILD_SCRIPT OUT CHECKER
set -eu
headless=$1 script=$2 build=$3 out=$4 checker=$5
fail() {
    echo "game-play-run: $*" >&2
    exit 1
}
count() { grep -c "^playEffect sound/\(effect/\)\?$1\.mp3" "$2" || true; }
# Where each model stands on the home screen (the middle of its touch area).
point() { echo "$((175 + 140 * ($1 - 1))) 242"; }
# Every request to the shell, in order: the start-up (14, the device type 33), the home screen's
# more-games button (19) and the start of the session two seconds in (21, 22, 41); the button hidden
# as a model is chosen and again as the home screen goes (20, 20); the building scene's menu (79) and
# banner (12); the home question (3) and the banner hidden twice on the way home (13, 13); the home
# screen again (19) with the information panel's social page (1), the version (18) for the feedback
# mail (2) and the rating (23); the second model's way into the building scene as before, then the
# decoration scene's menu (79), the banner hidden as the building scene goes (13) and shown again in
# the decoration scene (12). Nothing else.
expected_requests='^void 14 $
^query 33 $
^void 19 -1,-1,74,74,1,[A-Z0-9]{14},https?://[^,]+$
^void 21 ,1,[A-Z0-9]{14}$
^void 22 ,If you like this game please rate it to keep free updates coming\. Thanks!,https?://[^,]+,0$
^void 41 [0-9a-f]{15}$
^void 20 $
^query 79 $
^void 20 $
^void 12 5,-2,-1,0,0,[0-9a-f]{15},0,0$
^callback 3 tag 107 Are you sure you want to start over\? All changes will be lost\.$
^void 13 $
^void 13 $
^void 19 -1,-1,74,74,1,[A-Z0-9]{14},https?://[^,]+$
^void 1 https?://[^ ]+$
^query 18 $
^void 2 [^|@]+@[^|]+\|Feedback about Frostbud!\(Android\) V[^|]*$
^void 23 ,If you like this game please rate it to keep free updates coming\. Thanks!,https?://[^,]+,0$
^void 20 $
^query 79 $
^void 20 $
^void 12 5,-2,-1,0,0,[0-9a-f]{15},0,0$
^query 79 $
^void 13 $
^void 12 5,-2,-1,0,0,[0-9a-f]{15},0,0$'
home_shots="home-0-splash home-1-first-visit home-2-models home-4-again home-5-snowball home-6-tree home-7-info home-8-music-off"
build_shots="0-start 1-first-stroke 2-body-done 3-head-made 4-can-in 5-tidied 6-smoothing 7-smooth 8-next-scene"
mkdir -p "$out"
for first in 1 2 3 4; do
    second=$((first % 4 + 1))
    dir=$out/model$first
    rm -rf "$dir"
    play=$out/game-model$first.script
    # The building scene's playthrough goes in at its marker line.
    awk -v a="$(point "$first")" -v b="$(point "$second")" -v build="$build" '
        $0 == "# @BUILD@" { while ((getline line < build) > 0) print line; next }
        { gsub("@FIRST@", a); gsub("@SECOND@", b); print }' "$script" > "$play"
    "$headless" --size 768x1024 --script "$play" --out "$dir" > "$dir.log" 2>&1 || {
        cat "$dir.log"
        exit 1
    }
    what="models $first and $second"
    for shot in $home_shots home-3-building $build_shots; do
        [ -s "$dir/$shot.png" ] || fail "$what: no screenshot $shot"
    done
    grep -q "the decoration scene is shown" "$dir.log" || fail "$what: the decoration scene was not reached"

    audio=$dir/audio.txt
    # Home music, building music, home again, building again: each scene chooses its own.
    music=$(sed -n 's/^playBackgroundMusic sound\/\(background[0-9]\)\.mp3.*/\1/p' "$audio" | tr '\n' ' ')
    [ "$music" = "background1 background2 background1 background2 " ] || fail "$what: music $music"
    for expect in p006_bird:3 bird_bit:1 tree_move:8 snow_head:3 close:1 shovel_hold:6 nice:1; do
        name=${expect%%:*} want=${expect#*:}
        got=$(count "$name" "$audio")
        [ "$got" = "$want" ] || fail "$what: $name played $got times, not $want"
    done
    # The music button turns music and effects off, and on again.
    switches=$(sed -n 's/^setBackgroundMusicVolume \([01]\).*/\1/p' "$audio" | tr -d '\n')
    [ "$switches" = 01 ] || fail "$what: the music volume went '$switches', not off and on"

    bridge=$dir/bridge.txt
    want=$(echo "$expected_requests" | wc -l)
    got=$(wc -l < "$bridge")
    [ "$got" = "$want" ] || fail "$what: $got requests to the shell, not $want: $(tr '\n' ';' < "$bridge")"
    i=0
    while IFS= read -r pattern; do
        i=$((i + 1))
        line=$(sed -n "${i}p" "$bridge")
        printf '%s\n' "$line" | grep -q -E "$pattern" || fail "$what: request $i to the shell is '$line', not /$pattern/"
    done <<END
$expected_requests
END
    # shellcheck disable=SC2086
    "$checker" "$dir" game-768x1024 $home_shots || fail "$what: home screenshots differ from the goldens"
    "$checker" "$dir" "game-model$first-768x1024" home-3-building || fail "$what: the first round differs from its golden"
    # shellcheck disable=SC2086
    "$checker" "$dir" "game-model$first-768x1024" $build_shots || fail "$what: the second round differs from its goldens"
done
echo "game-play-run: the whole game played with each model first; screenshots in $out"
