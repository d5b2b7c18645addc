#!/bin/sh
# The whole game for one model in the real window with the mouse (xdotool): from the splash, the
# home screen's play button and the model, the building scene played through
# (p001-window-play.sh), then the rest of the round (game-window-round.sh) to the home screen again.
# The game's settings and photos go into OUTDIR. Screenshots of every step are kept in OUTDIR.
#   game-window-play.sh FROSTBUD OUTDIR [MODEL]
# Without a display it starts itself under xvfb-run.
set -eu
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x1280x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
export XDG_DATA_HOME="$2/data" XDG_PICTURES_DIR="$2/pictures"
exec "$here/p001-window-play.sh" "$1" "$2" "${3:-1}" home "$here/game-window-round.sh"
