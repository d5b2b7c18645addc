#!/usr/bin/env bash
# A screenshot of every scene for the README, made by the headless runner: OUT/start.png is the game
# two seconds after it starts (the splash has handed over), OUT/NAME.png each scene the runner offers
# with --scene, two seconds in; OUT/index.md links them all. New scenes join by themselves.
#   screens.sh FROSTBUD-HEADLESS OUT
set -euo pipefail
program=$1
out=$2
name=screens
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/frostbud-screens.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$name: $*" >&2
    exit 1
}

# The names of the usage's "--scene A|B|C".
mapfile -t scenes < <("$program" --help | sed -n 's/^usage: .*--scene \([^] ]*\).*/\1/p' | tr '|' '\n')
[ ${#scenes[@]} -gt 0 ] || fail "$program --help names no scenes"

# shot NAME [OPTIONS...]: the game run with OPTIONS for 120 frames, its last frame as OUT/NAME.png.
shot() {
    local shot=$1
    shift
    "$program" "$@" --frames 120 --out "$work/$shot" >"$work/$shot.log" 2>&1 ||
        { cat "$work/$shot.log" >&2; fail "the run for $shot failed"; }
    mv "$work/$shot/final.png" "$out/$shot.png"
    echo "$out/$shot.png"
}

index="# Screenshots\n\nMade by \`tests/package/screens.sh\` with the headless runner, 768 x 1024, two seconds in.\n\n"
shot start
index+="- the start, after the splash: ![start](start.png)\n"
for scene in "${scenes[@]}"; do
    shot "$scene" --scene "$scene"
    index+="- \`--scene $scene\`: ![$scene]($scene.png)\n"
done
printf "%b" "$index" >"$out/index.md"
echo "$name: $((${#scenes[@]} + 1)) screenshots in $out (index.md)"
