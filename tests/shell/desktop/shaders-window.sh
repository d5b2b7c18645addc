#!/bin/sh
# Shows the shader gallery in the real window and checks its pixels on the screen: the plain
# picture's sky is blue, the colour mode's (which takes the mask's hue, red on the left) is red.
#   shaders-window.sh FROSTBUD OUTDIR
set -eu
program=$1
out=$2
rm -rf "$out" && mkdir -p "$out"
SDL_AUDIODRIVER=dummy "$program" --scene shaders --size 768x1024 >"$out/frostbud.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
name=shaders-window
log=$out/frostbud.log
. "$(cd "$(dirname "$0")" && pwd)/window-lib.sh"
wait_for_window 100 || fail "no window appeared"

# The gallery is up once the plain tile's sky is drawn; a loaded machine may take a while.
for _ in $(seq 1 50); do
    import -window "$wid" "$out/window.png"
    set -- $(pixel "$out/window.png" 55 112)
    [ "$3" -gt "$(($1 + 30))" ] && break
    sleep 0.2
done
set -- $(pixel "$out/window.png" 55 112)
[ "$3" -gt "$(($1 + 30))" ] || fail "the plain sky is not blue: $*"
set -- $(pixel "$out/window.png" 55 327)
[ "$1" -gt "$(($3 + 30))" ] || fail "the colour mode's sky is not red: $*"
kill $pid
wait $pid 2>/dev/null || true
trap - EXIT
echo "shaders-window: gallery shown, screenshot $out/window.png"
