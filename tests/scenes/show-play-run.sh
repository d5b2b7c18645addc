#!/bin/sh
# Plays the show scene for each snowman model on 768 x 1024 in the headless runner, in two runs: the
# playthrough (each background with a tap on each reaction, a photo saved to the album, the camera
# view cancelled, back to the decoration scene and its next again) and the camera view answered with
# a picture, then home. The snowman is the decoration scene's, dressed by its fixed recipe. It checks the sounds of each run in their numbers, the requests to the shell in their order,
# the scenes reached, and, with CHECKER (p001_golden_check), every shot, shrunk, against the goldens
# tests/scenes/golden/show-modelN-SHOT.png; FROSTBUD_UPDATE_GOLDENS=1 rewrites them.
# usage: show-play-run.sh HEADLESS PLAY-SCRIPT HOME-SCRIPT OUT [CHECKER]
set -eu
headless=$1 play=$2 home=$3 out=$4 checker=${5:-}
fail() {
    echo "show-play-run: $*" >&2
    exit 1
}
count() { grep -c "^playEffect sound/$1" "$2" || true; }
# Every request to the shell, in order. Both runs: the start-up (14), the menu of the decoration
# scene that dresses the snowman (79 whether more games are on, 33 the device type), this scene's
# menu (79), the banner hidden on entering (13), the interstitial once the scene is in (31), the
# start-of-session requests two seconds after launch (21, 22, 41). The playthrough then saves the
# photo into the album "HollyStudio" (5, 17 and the message 7), hands the snowman, saved alone into
# the temporary folder (40), to the camera view (30), goes back to the decoration scene (its menu 79,
# its banner 12) and next again (this scene's menu 79, the banner hidden as the one scene leaves and
# the other comes, 13 twice, and the interstitial 31); the home run opens the camera view before the
# session requests and then asks the home question (3).
session='^void 21 ,1,[A-Z0-9]{14}$
^void 22 ,If you like this game please rate it to keep free updates coming\. Thanks!,https?://[^,]+,0$
^void 41 [0-9a-f]{15}$'
start='^void 14 $
^query 79 $
^query 33 $
^query 79 $
^void 13 $
^void 31 $'
camera='^query 40 $
^callback 30 tag 112 /.*/screenshot\.png\|1\|0\|0\|1\|0\|$'
play_requests="$start
$session
^query 5 HollyStudio$
^void 17 /.*/HollyStudio/HollyStudio[0-9]{14}\.jpg$
^callback 7 tag -1 Success!\|The picture that created has been added into your Photos Album!$
$camera
^query 79 $
^void 12 5,-2,-1,0,0,[0-9a-f]{15},0,0$
^query 79 $
^void 13 $
^void 13 $
^void 31 $"
home_requests="$start
$camera
$session
^callback 3 tag 107 Are you sure you want to start over\? All changes will be lost\.$
^void 19 -1,-1,74,74,1,[A-Z0-9]{14},https?://[^,]+$"
check_requests() {
    bridge=$1/bridge.txt what=$2 expected=$3
    want=$(echo "$expected" | wc -l)
    got=$(wc -l < "$bridge")
    [ "$got" = "$want" ] || fail "$what: $got requests to the shell, not $want: $(tr '\n' ';' < "$bridge")"
    i=0
    while IFS= read -r pattern; do
        i=$((i + 1))
        line=$(sed -n "${i}p" "$bridge")
        printf '%s\n' "$line" | grep -q -E "$pattern" || fail "$what: request $i to the shell is '$line', not /$pattern/"
    done <<END
$expected
END
}
check_sounds() {
    audio=$1/audio.txt what=$2
    shift 2
    for expect in "$@"; do
        name=${expect%%:*} want=${expect#*:}
        got=$(count "$name" "$audio")
        [ "$got" = "$want" ] || fail "$what: $name played $got times, not $want"
    done
}
run() {
    run_dir=$1 run_model=$2 run_script=$3
    shift 3
    rm -rf "$run_dir"
    "$headless" --scene Show --model "$run_model" --script "$run_script" --out "$run_dir" "$@" > "$run_dir.log" 2>&1 || {
        cat "$run_dir.log"
        exit 1
    }
}
mkdir -p "$out"
for model in 1 2 3 4; do
    dir=$out/model$model
    run "$dir" "$model" "$play"
    shots="1-street 2-garden 3-houses 4-houses-later 5-photo 6-after-camera-view 7-decoration-scene 8-show-again"
    # The cheer and the sleigh once for each visit (the second is to the houses).
    check_sounds "$dir" "model $model" effect/cheer.mp3:2 effect/snow_down.mp3:1 effect/tree_move.mp3:1 \
        effect/bar_move.mp3:1 effect/santa_move.mp3:2 camera.wav:1 button.mp3:8
    # The music of each background in turn (street, garden, houses, street), the decoration scene's,
    # and the houses' again.
    music=$(sed -n 's|^playBackgroundMusic sound/background\([0-9]\)\.mp3.*|\1|p' "$dir/audio.txt" | tr -d '\n')
    [ "$music" = "354324" ] || fail "model $model: background music $music, not 354324"
    check_requests "$dir" "model $model" "$play_requests"
    [ "$(grep -c "the decoration scene is shown" "$dir.log")" = 1 ] || fail "model $model: back did not reach the decoration scene once"
    [ "$(grep -c "I/P006: next:" "$dir.log")" = 1 ] || fail "model $model: the decoration scene's next did not lead on once"

    home_dir=$out/model$model-home
    run "$home_dir" "$model" "$home" --shell-answer 30=snow/P001/bg.png
    check_sounds "$home_dir" "model $model, home" effect/cheer.mp3:1 camera.wav:1 button.mp3:4
    check_requests "$home_dir" "model $model, home" "$home_requests"
    grep -q "the home scene is shown" "$home_dir.log" || fail "model $model: home was not reached"
    for shot in $shots; do [ -s "$dir/$shot.png" ] || fail "model $model: no screenshot $shot"; done
    for shot in 8-camera-photo 9-home; do [ -s "$home_dir/$shot.png" ] || fail "model $model: no screenshot $shot"; done
    if [ -n "$checker" ]; then
        # shellcheck disable=SC2086
        # Not the decoration scene's shot: that scene is not this one's to check.
        "$checker" "$dir" "show-model$model" $(echo "$shots" | sed 's/ 7-decoration-scene//') ||
            fail "model $model: screenshots differ from the goldens"
        # The camera's picture alone, whatever the snowman: once.
        if [ "$model" = 1 ]; then
            "$checker" "$home_dir" "show-model$model" 8-camera-photo || fail "the camera photo differs from its golden"
        fi
    fi
done
echo "show-play-run: four models shown in the three backgrounds on 768 x 1024; screenshots in $out"
