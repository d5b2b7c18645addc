#!/bin/sh
# Writes the whole-game script for two snowman models to stdout: game-play.script with a whole round
# (game-round.script, with the building scene's playthrough and the decoration scene's dressing put
# in) at each of its "# @ROUND@" lines, which become "# round 1" and "# round 2". A round's shots are
# named after it: "round1-0-start".
# usage: game-compose.sh FIRST SECOND   (models 1 to 4)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# Where each model stands on the home screen (the middle of its touch area).
point() { echo "$((175 + 140 * ($1 - 1))) 242"; }
# The dressing: the decoration scene's playthrough up to its dressed snowman, without its earlier shots.
sed '/^shot 3-dressed$/q' "$here/p006-play.script" | grep -v "^shot [0-2]-" | sed "s/^shot 3-dressed$/shot dressed/" > "${TMPDIR:-/tmp}/game-dress.$$"
trap 'rm -f "${TMPDIR:-/tmp}/game-dress.$$"' EXIT
awk -v a="$(point "$1")" -v b="$(point "$2")" -v round="$here/game-round.script" \
    -v build="$here/p001-play.script" -v dress="${TMPDIR:-/tmp}/game-dress.$$" '
    function put(file, n,   line) {
        while ((getline line < file) > 0) {
            if (line == "# @BUILD@") put(build, n)
            else if (line == "# @DRESS@") put(dress, n)
            else if (line ~ /^shot /) print "shot round" n "-" substr(line, 6)
            else print line
        }
        close(file)
    }
    $0 == "# @ROUND@" { print "# round " ++rounds; put(round, rounds); next }
    { gsub("@FIRST@", a); gsub("@SECOND@", b); print }' "$here/game-play.script"
