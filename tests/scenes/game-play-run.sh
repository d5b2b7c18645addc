#!/bin/sh
# Plays the whole game from the start in the headless runner, once with each snowman model first and
# the next one second (game-compose.sh): the splash, the home screen's play button, then in each
# round the model built to the end, dressed with one piece of each category, shown in all three
# backgrounds, a photo into the album, back to the decoration scene, next and home; between the
# rounds the home screen's tree, bird, information panel and music button. Checks the scenes each
# round passes through in order, the photos in the recording shell's album folder, the sounds and
# the music of each scene, every request to the shell in its order, and every screenshot against
# small goldens: the home screen's (the same in every run) under
# tests/scenes/golden/game-768x1024-SHOT.png, the rounds' under game-modelN-768x1024-SHOT.png for the
# run with model N first (the snow falls in step with the whole run).
# FROSTBUD_UPDATE_GOLDENS=1 rewrites the goldens. The four runs play at the same time.
# usage: game-play-run.sh HEADLESS COMPOSE OUT CHECKER
set -eu
headless=$1 compose=$2 out=$3 checker=$4
fail() {
    echo "game-play-run: $*" >&2
    exit 1
}
count() { grep -c "^playEffect sound/\(effect/\)\?$1\.\(mp3\|wav\)" "$2" || true; }
# Every request to the shell, in order: the start-up (14, the device type 33), the home screen's
# more-games button (19) and the start of the session two seconds in (21, 22, 41); then a round:
# the button hidden as a model is chosen and again as the home screen goes (20, 20), the building
# scene's menu (79) and banner (12); the decoration scene's menu (79), the banner hidden as the
# building scene goes (13) and shown again (12); the show scene's menu (79), the banner hidden as
# the one scene leaves and the other comes (13, 13) and the interstitial (31); the photo into the
# album "HollyStudio" (5, 17 and the message 7); back in the decoration scene (79, 12), next again
# (79, 13, 13, 31), the home question (3) and the home screen (19). Between the rounds the
# information panel's social page (1), the version (18) for the feedback mail (2) and the rating
# (23). Nothing else.
round='^void 20 $
^query 79 $
^void 20 $
^void 12 5,-2,-1,0,0,[0-9a-f]{15},0,0$
^query 79 $
^void 13 $
^void 12 5,-2,-1,0,0,[0-9a-f]{15},0,0$
^query 79 $
^void 13 $
^void 13 $
^void 31 $
^query 5 HollyStudio$
^void 17 /.*/shell/album/HollyStudio/HollyStudio[0-9]{14}\.jpg$
^callback 7 tag -1 Success!\|The picture that created has been added into your Photos Album!$
^query 79 $
^void 12 5,-2,-1,0,0,[0-9a-f]{15},0,0$
^query 79 $
^void 13 $
^void 13 $
^void 31 $
^callback 3 tag 107 Are you sure you want to start over\? All changes will be lost\.$
^void 19 -1,-1,74,74,1,[A-Z0-9]{14},https?://[^,]+$'
expected_requests="^void 14 \$
^query 33 \$
^void 19 -1,-1,74,74,1,[A-Z0-9]{14},https?://[^,]+\$
^void 21 ,1,[A-Z0-9]{14}\$
^void 22 ,If you like this game please rate it to keep free updates coming\\. Thanks!,https?://[^,]+,0\$
^void 41 [0-9a-f]{15}\$
$round
^void 1 https?://[^ ]+\$
^query 18 \$
^void 2 [^|@]+@[^|]+\\|Feedback about Frostbud!\\(Android\\) V[^|]*\$
^void 23 ,If you like this game please rate it to keep free updates coming\\. Thanks!,https?://[^,]+,0\$
$round"
# The scenes a round passes through, as their log lines say.
journey='decoration next show show show decoration next show home'
home_shots="home-0-splash home-1-first-visit home-2-models home-4-again home-5-snowball home-6-tree home-7-info
    home-8-music-off home-9-end"
round_shots="0-start 1-first-stroke 2-body-done 3-head-made 4-can-in 5-tidied 6-smoothing 7-smooth 8-next-scene
    dressed show-1 show-2 show-3 photo decoration-again show-again"
mkdir -p "$out"
for first in 1 2 3 4; do
    dir=$out/model$first
    rm -rf "$dir"
    "$compose" "$first" $((first % 4 + 1)) > "$out/game-model$first.script"
    "$headless" --size 768x1024 --script "$out/game-model$first.script" --out "$dir" > "$dir.log" 2>&1 &
    eval "pid$first=\$!"
done
for first in 1 2 3 4; do
    eval "wait \$pid$first" || {
        cat "$out/model$first.log"
        fail "the run with model $first first failed"
    }
done

for first in 1 2 3 4; do
    second=$((first % 4 + 1))
    dir=$out/model$first log=$out/model$first.log
    what="models $first and $second"
    for shot in $home_shots; do
        [ -s "$dir/$shot.png" ] || fail "$what: no screenshot $shot"
    done
    for shot in $round_shots; do
        for n in 1 2; do [ -s "$dir/round$n-$shot.png" ] || fail "$what: no screenshot round$n-$shot"; done
    done

    # Each round from the home screen to the home screen again, through every scene.
    went=$(sed -n -e 's/.*the home scene is shown.*/home/p' -e 's/.*the decoration scene is shown.*/decoration/p' \
        -e 's/.*I\/P006: next: .*/next/p' -e 's/.*I\/Show: background [123]$/show/p' "$log" | tr '\n' ' ')
    [ "$went" = "home $journey $journey " ] || fail "$what: the game went: $went"
    # Each round's next hands over the snowman with all it wears: one piece of each category.
    worn=$(sed -n 's/.*I\/P006: next: \(.*\) worn.*/\1/p' "$log" | sort -u)
    [ "$worn" = "2 eyes, 1 noses, 1 mouths, 1 hats, 1 scarves, 1 clothes, 2 arms, 1 ornaments, 1 items" ] ||
        fail "$what: the snowman went next wearing $worn"
    # The backgrounds, each a scene's number logged in turn: the first visit of a round goes round
    # all three.
    backgrounds=$(sed -n 's/.*I\/Show: background \([123]\)$/\1/p' "$log" | tr -d '\n')
    for visit in $(echo "$backgrounds" | cut -c1-3) $(echo "$backgrounds" | cut -c5-7); do
        [ "$(echo "$visit" | fold -w1 | sort | tr -d '\n')" = 123 ] ||
            fail "$what: a round's show went through the backgrounds $visit, not all three"
    done

    # One photo a round, each announced to the shell as it was written, a JPEG.
    photos=$(find "$dir/shell/album" -type f | sort)
    [ "$(echo "$photos" | wc -l)" = 2 ] || fail "$what: the album folder holds $(echo "$photos" | tr '\n' ' ')"
    for photo in $photos; do
        case "$photo" in "$dir"/shell/album/HollyStudio/HollyStudio*.jpg) ;; *) fail "$what: $photo in the album" ;; esac
        head -c 3 "$photo" | od -An -tx1 | grep -q 'ff d8 ff' || fail "$what: $photo is not a JPEG"
        grep -q -x "void 17 $photo" "$dir/bridge.txt" || fail "$what: $photo was not announced"
    done

    audio=$dir/audio.txt
    # The music of each scene: home, building (which the decoration scene keeps), each background
    # in turn (houses 4, street 3, garden 5), the decoration scene's again, the background of the
    # second visit, home; twice.
    want=1
    for n in 1 2; do
        visit=$(echo "$backgrounds" | cut -c$((4 * n - 3))-$((4 * n)))
        want="${want}2$(echo "$visit" | cut -c1-3 | tr 123 435)2$(echo "$visit" | cut -c4 | tr 123 435)1"
    done
    music=$(sed -n 's/^playBackgroundMusic sound\/background\([0-9]\)\.mp3.*/\1/p' "$audio" | tr -d '\n')
    [ "$music" = "$want" ] || fail "$what: music $music, not $want"
    # The bird's entrances (three) and the hit, the snowball, the trunk and the building scene's
    # sticks and leaves, the two models chosen and their heads picked up, the panel's close, ten
    # shovel strokes, each snowman finished, ten pieces and ten category taps a round, a cheer a
    # visit of the show scene, a photo a round.
    for expect in p006_bird:4 bird_bit:1 tree_move:15 snow_head:4 close:1 shovel_hold:10 nice:2 \
        button_item:20 ui_move:20 cheer:4 camera:2; do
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
    # shellcheck disable=SC2046,SC2086
    "$checker" "$dir" "game-model$first-768x1024" $(for n in 1 2; do for s in $round_shots; do echo "round$n-$s"; done; done) ||
        fail "$what: the rounds differ from their goldens"
done
echo "game-play-run: the whole game played with each model first; screenshots in $out"
