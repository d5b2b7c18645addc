# Shared by the window tests (sourced). A script sets `name` (its messages' prefix) and, once the
# game runs, `log` (the game's output) and `pid` (the game's process).

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# fail MESSAGE: says what went wrong with the end of the game's log, and stops the test.
fail() {
    echo "$name: $*" >&2
    if [ -n "${log:-}" ]; then
        echo "--- last lines of $log:" >&2
        grep -v "cannot load effect\|^ALSA" "$log" | tail -n 20 >&2 || true
    fi
    exit 1
}

# alive WHAT: fails when the game has stopped while doing WHAT.
alive() { kill -0 "$pid" 2>/dev/null || fail "the game has stopped during $1"; }

# wait_for_window TRIES: sets wid to the game's window, looking every 0.2 s up to TRIES times;
# returns non-zero when none appeared.
wait_for_window() {
    wid=""
    for _ in $(seq 1 "$1"); do
        wid=$(xdotool search --name Frostbud 2>/dev/null | head -n 1 || true)
        [ -n "$wid" ] && return 0
        sleep 0.2
    done
    return 1
}

# logged PATTERN SECONDS: waits for a line of the game's log matching PATTERN (grep); returns
# non-zero when none came in time, fails when the game stopped.
logged() {
    end=$(($(now_ms) + $2 * 1000))
    until grep -q "$1" "$log"; do
        alive "the wait for \"$1\""
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# shot NAME: the window's picture as OUT/NAME.png (`out` is the script's folder).
shot() {
    alive "the shot $1"
    import -window "$wid" "$out/$1.png" || fail "cannot take the shot $1"
    echo "shot $out/$1.png"
}

# click X Y: a short left click at window pixel (X, Y).
click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    xdotool mousedown 1
    sleep 0.05
    xdotool mouseup 1
}

# pixel FILE X Y: "R G B" of one pixel of a picture.
pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
