#!/bin/sh
# Plays the photo flow in the headless runner and checks what it leaves behind: a JPEG in the album
# folder, an e-mail request whose attachment exists, and the screenshots of each step.
# usage: snowbase-photo-run.sh HEADLESS SCRIPT OUT
set -eu
headless=$1 script=$2 out=$3
rm -rf "$out"
"$headless" --scene snowbase-test --script "$script" --out "$out" > "$out.log" 2>&1 || {
    cat "$out.log"
    exit 1
}
fail() {
    echo "snowbase-photo-run: $*" >&2
    exit 1
}
for shot in scene menu-open flash preview after-share menu-back; do
    [ -s "$out/$shot.png" ] || fail "no screenshot $shot"
done
photo=$(ls "$out"/shell/album/Frostbud/Frostbud*.jpg 2> /dev/null | head -n 1)
[ -n "$photo" ] || fail "no photo in the album folder"
head -c 3 "$photo" | od -An -tx1 | grep -q 'ff d8 ff' || fail "$photo is not a JPEG"
grep -q "^void 17 $photo\$" "$out/bridge.txt" || fail "the album photo was not announced"
attachment=$(grep 'in the App Store: ' "$out/bridge.txt" | sed 's/.*|//')
[ -n "$attachment" ] || fail "no e-mail request"
[ -s "$attachment" ] || fail "the e-mail names $attachment, which does not exist"
grep -q "photo preview closed" "$out.log" || fail "the preview was not closed"
echo "snowbase-photo-run: album photo $photo, e-mail attachment $attachment"
