#!/bin/sh
# Plays the photo album in the headless runner on a 3:4 and a 9:16 frame: it opens empty over its
# opener, three photos are taken there, the album shows them newest first, one is shown large and
# closed, two are marked and deleted. Checks what the album said it did, in order, the files left in
# the album folder (the oldest photo and its thumbnail), the requests to the shell, and every shot
# against the small goldens tests/scenes/golden/album-WxH-SHOT.png (with CHECKER, p001_golden_check;
# FROSTBUD_UPDATE_GOLDENS=1 rewrites them). SCRIPT is written for 768 x 1024; the 9:16 frame plays
# the script beside it ending in -tall.script.
# usage: album-play-run.sh HEADLESS SCRIPT OUT [CHECKER]
set -eu
headless=$1 script=$2 out=$3 checker=${4:-}
fail() {
    echo "album-play-run: $*" >&2
    exit 1
}
shots="0-empty 1-opener 2-three-photos 3-album 4-photo 5-marked 6-deleted"
expected='photos listed: 0
back
back from the album
photo 1 stored
photo 2 stored
photo 3 stored
opening the album
photos listed: 3
photo 1 shown
photo closed
edit mode on
photo 1 marked
photo 2 marked
photos deleted: 2
edit mode off
photos listed: 1'
mkdir -p "$out"
for size in 768x1024 1080x1920; do
    dir=$out/$size play=$script
    [ "$size" = 768x1024 ] || play=${script%.script}-tall.script
    rm -rf "$dir"
    "$headless" --scene album --size "$size" --script "$play" --out "$dir" > "$dir.log" 2>&1 || {
        cat "$dir.log"
        exit 1
    }
    for shot in $shots; do
        [ -s "$dir/$shot.png" ] || fail "$size: no screenshot $shot"
    done
    said=$(sed -n 's/^I\/album: //p' "$dir.log")
    [ "$said" = "$expected" ] || fail "$size: the album said: $(echo "$said" | tr '\n' ';')"
    left=$(cd "$dir/writable/album" && ls)
    [ "$(echo "$left" | wc -l)" = 2 ] || fail "$size: the album folder holds: $(echo "$left" | tr '\n' ' ')"
    first=$(echo "$left" | head -n 1)
    stamp=${first%_1.png}
    [ "$left" = "$(printf '%s_1.png\n%s_2.png' "$stamp" "$stamp")" ] || fail "$size: not a photo and its thumbnail: $left"
    [ "$(grep -c '^callback 7 tag -1 Success!|The picture that created has been added into Vurirev!$' "$dir/bridge.txt")" = 3 ] ||
        fail "$size: not three messages of a stored photo"
    grep -q '^callback 3 tag 121 Are you sure to delete?$' "$dir/bridge.txt" || fail "$size: the deletion was not asked"
    if [ -n "$checker" ]; then
        # shellcheck disable=SC2086
        "$checker" "$dir" "album-$size" $shots || fail "$size: the shots differ from the goldens"
    fi
done
echo "album-play-run: both frames played through, the oldest photo left, every shot as its golden"
