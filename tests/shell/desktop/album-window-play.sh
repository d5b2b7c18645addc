#!/bin/sh
# Plays the photo album in the real window with the mouse (xdotool): back from the empty album to
# its opener, three photos (each "Success!" box answered with Return), the album again, the newest
# photo shown and closed, the two newest marked and deleted after the question's yes. Each step is
# checked by the album's log line; the album folder must be the game's own under $XDG_DATA_HOME
# and hold only the oldest photo and its thumbnail at the end. Screenshots of the steps in OUTDIR.
#   album-window-play.sh FROSTBUD OUTDIR
# Without a display it starts itself under xvfb-run. Points are pixels of a 768 x 1024 window
# (origin top-left): window y = 1024 - design y.
set -eu
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x1280x24" "$0" "$@"
fi
program=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
log=$out/frostbud.log
rm -rf "$out" && mkdir -p "$out/data"
album=$out/data/frostbud/album

name=album-window-play
. "$here/window-lib.sh"

XDG_DATA_HOME=$out/data SDL_AUDIODRIVER=dummy "$program" --scene album --size 768x1024 >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

wait_for_window 100 || fail "no window appeared"

# said TEXT [COUNT]: waits up to 20 s for the COUNT-th line (1 by default) of the album holding TEXT
said() {
    end=$(($(now_ms) + 20000))
    until [ "$(grep -c "I/album: $1" "$log" || true)" -ge "${2:-1}" ]; do
        alive "the wait for \"$1\""
        [ "$(now_ms)" -lt "$end" ] || fail "the album never said \"$1\" (${2:-1})"
        sleep 0.1
    done
}
# answer: presses Return in the message box the game waits for, a window of its own
answer() {
    end=$(($(now_ms) + 20000))
    while :; do
        # The box's window carries only a title, which xdotool's search does not see.
        for w in $(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\": ().*/\1/p"); do
            sleep 0.3
            xdotool key --window "$w" Return
            return 0
        done
        alive "the wait for the box \"$1\""
        [ "$(now_ms)" -lt "$end" ] || fail "no box \"$1\" appeared"
        sleep 0.2
    done
}

said "photos listed: 0"
sleep 1
shot 0-empty
click 50 48  # back
said "back from the album"
sleep 0.5
for n in 1 2 3; do
    click 269 914  # the camera
    answer "Success!"
    said "photo $n stored"
    sleep 0.3
done
shot 1-three-photos
click 499 914  # the album
said "photos listed: 3"
sleep 1
shot 2-album
click 186 244  # the newest photo
said "photo 1 shown"
sleep 0.5
shot 3-photo
click 722 46  # its close button
said "photo closed"
sleep 0.3
click 723 48  # edit mode
said "edit mode on"
click 186 244
said "photo 1 marked"
click 388 244
said "photo 2 marked"
sleep 0.3
shot 4-marked
click 723 48  # delete, and yes
answer "Frostbud"
said "photos deleted: 2"
said "photos listed: 1"
sleep 0.5
shot 5-deleted

left=$(ls "$album")
[ "$(echo "$left" | wc -l)" = 2 ] || fail "the album folder $album holds: $(echo "$left" | tr '\n' ' ')"
stamp=$(echo "$left" | head -n 1 | sed 's/_1\.png$//')
[ "$left" = "$(printf '%s_1.png\n%s_2.png' "$stamp" "$stamp")" ] || fail "not a photo and its thumbnail: $left"

kill $pid
wait $pid 2>/dev/null || true
trap - EXIT
echo "album-window-play: three photos stored in $album, one shown, two deleted; screenshots in $out"
