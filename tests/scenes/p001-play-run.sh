#!/bin/sh
# Plays the building scene through for each snowman model in the headless runner and checks what it
# leaves behind: a screenshot of every stage, the sounds of every stage in the right numbers, and
# the fade into the next scene.
# usage: p001-play-run.sh HEADLESS SCRIPT OUT
set -eu
headless=$1 script=$2 out=$3
fail() {
    echo "p001-play-run: $*" >&2
    exit 1
}
count() { grep -c "^playEffect sound/effect/$1.mp3" "$2" || true; }
for model in 1 2 3 4; do
    dir=$out/model$model
    rm -rf "$dir"
    mkdir -p "$out"
    "$headless" --scene P001 --model "$model" --size 768x1024 --script "$script" --out "$dir" > "$dir.log" 2>&1 || {
        cat "$dir.log"
        exit 1
    }
    for shot in 0-start 1-first-stroke 2-body-done 3-head-made 4-can-in 5-tidied 6-smoothing 7-smooth 8-next-scene; do
        [ -s "$dir/$shot.png" ] || fail "model $model: no screenshot $shot"
    done
    audio=$dir/audio.txt
    for expect in shovel_hold:5 shovel_snow:5 snow_head:1 snow_all:1 can_move:1 tree_move:7 can_in2:7 snow_all2:1 nice:1; do
        name=${expect%%:*} want=${expect#*:}
        got=$(count "$name" "$audio")
        [ "$got" = "$want" ] || fail "model $model: $name played $got times, not $want"
    done
    rubs=$(count snow_rub "$audio")
    [ "$rubs" -ge 5 ] || fail "model $model: snow_rub played only $rubs times"
    grep -q "the decoration scene is not there yet" "$dir.log" || fail "model $model: the next scene was not reached"
done
echo "p001-play-run: four models played through; screenshots in $out"
