#!/bin/sh
# Plays the building scene through for each snowman model on a 3:4 and a 9:16 frame in the headless
# runner and checks what it leaves behind: a screenshot of every stage, the sounds of every stage in
# the right numbers, the requests to the shell in their order, and the fade into the next scene. The
# script is written for 768 x 1024; on the 9:16 frame the layout is scaled by 0.75 about the bottom
# centre (x = 384), and so are its points. With CHECKER (p001_golden_check), every run's screenshots
# are compared, shrunk, with the goldens tests/scenes/golden/p001-modelN-WxH-SHOT.png;
# FROSTBUD_UPDATE_GOLDENS=1 rewrites them.
# usage: p001-play-run.sh HEADLESS SCRIPT OUT [CHECKER]
set -eu
headless=$1 script=$2 out=$3 checker=${4:-}
fail() {
    echo "p001-play-run: $*" >&2
    exit 1
}
count() { grep -c "^playEffect sound/effect/$1.mp3" "$2" || true; }
# Every request to the shell in a playthrough, in order: the start-up's (14, the renderer is ready),
# the pop-up menu's set-up (79 whether more games are on, 33 the device type for the menu's offset),
# the banner once the scene has been entered (12), the start-of-session requests two seconds after
# launch (21 more-games data, 22 rating check, 41 full-screen ad preload; no interstitial on the first
# run after installation), the banner hidden when the scene is left (13), and the decoration scene's
# menu (79, as it is built during the fade) and banner (12). Nothing else.
expected_requests='^void 14 $
^query 79 $
^query 33 $
^void 12 5,-2,-1,0,0,[0-9a-f]{15},0,0$
^void 21 ,1,[A-Z0-9]{14}$
^void 22 ,If you like this game please rate it to keep free updates coming\. Thanks!,https?://[^,]+,0$
^void 41 [0-9a-f]{15}$
^query 79 $
^void 13 $
^void 12 5,-2,-1,0,0,[0-9a-f]{15},0,0$'
# How many requests had been made when the shot $2 of the run in $1 was written.
requests_at() {
    sed -n "s|.*wrote $1/$2.png after \([0-9]*\) shell requests.*|\1|p" "$1.log"
}
check_requests() {
    dir=$1 what=$2
    bridge=$dir/bridge.txt
    want=$(echo "$expected_requests" | wc -l)
    got=$(wc -l < "$bridge")
    [ "$got" = "$want" ] || fail "$what: $got requests to the shell, not $want: $(tr '\n' ';' < "$bridge")"
    i=0
    while IFS= read -r pattern; do
        i=$((i + 1))
        line=$(sed -n "${i}p" "$bridge")
        printf '%s\n' "$line" | grep -q -E "$pattern" || fail "$what: request $i to the shell is '$line', not /$pattern/"
    done <<EOF
$expected_requests
EOF
    # When: the banner is up by the first shot and nothing more; the banner goes when the scene does.
    [ "$(requests_at "$dir" 0-start)" = 4 ] || fail "$what: not exactly the start-up, menu and banner requests by the first shot"
    [ "$(requests_at "$dir" 7-smooth)" = 7 ] || fail "$what: the banner was hidden before the scene was left"
    [ "$(requests_at "$dir" 8-next-scene)" = 10 ] || fail "$what: the banner was not hidden when the scene was left"
}
mkdir -p "$out"
awk -v s=0.75 '
    function x(v) { return 384 + (v - 384) * s }
    function y(v) { return v * s }
    $1 == "down" || $1 == "move" { print $1, $2, x($3), y($4); next }
    $1 == "drag" { print $1, x($2), y($3), x($4), y($5), $6; next }
    { print }' "$script" > "$out/p001-play-tall.script"
for run in 1 2 3 4 1:tall 2:tall 3:tall 4:tall; do
    model=${run%%:*}
    if [ "$run" = "$model" ]; then
        size=768x1024 play=$script dir=$out/model$model
    else
        size=1080x1920 play=$out/p001-play-tall.script dir=$out/model$model-tall
    fi
    rm -rf "$dir"
    "$headless" --scene P001 --model "$model" --size "$size" --script "$play" --out "$dir" > "$dir.log" 2>&1 || {
        cat "$dir.log"
        exit 1
    }
    for shot in 0-start 1-first-stroke 2-body-done 3-head-made 4-can-in 5-tidied 6-smoothing 7-smooth 8-next-scene; do
        [ -s "$dir/$shot.png" ] || fail "$run ($size): no screenshot $shot"
    done
    audio=$dir/audio.txt
    for expect in shovel_hold:5 shovel_snow:5 snow_head:1 snow_all:1 can_move:1 tree_move:7 can_in2:7 snow_all2:1 nice:1; do
        name=${expect%%:*} want=${expect#*:}
        got=$(count "$name" "$audio")
        [ "$got" = "$want" ] || fail "$run ($size): $name played $got times, not $want"
    done
    rubs=$(count snow_rub "$audio")
    [ "$rubs" -ge 5 ] || fail "$run ($size): snow_rub played only $rubs times"
    grep -q "the decoration scene is shown" "$dir.log" || fail "$run ($size): the next scene was not reached"
    check_requests "$dir" "$run ($size)"
    if [ -n "$checker" ]; then
        "$checker" "$dir" "p001-model$model-$size" || fail "$run ($size): screenshots differ from the goldens"
    fi
done
echo "p001-play-run: four models played through on 768 x 1024 and 1080 x 1920; screenshots in $out"
