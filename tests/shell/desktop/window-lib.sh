# Shared by the window tests (sourced).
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
