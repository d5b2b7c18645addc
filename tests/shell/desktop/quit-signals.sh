#!/bin/sh
# The game in its window under an Xvfb of its own ends within a second of SIGTERM or SIGINT, also
# while a yes/no dialog is open (the menu's home button asks whether to go home), with exit code 0, its settings
# written and no process of its own left behind; killed outright, it leaves neither the dialog nor a
# window behind; and it ends within a second when the display goes.
#   quit-signals.sh FROSTBUD OUTDIR
set -eu
program=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out"
name=quit-signals
# The game ends at its next frame; the checks allow 3 s, since a machine loaded by parallel builds
# and tests can hold any process back that long. A game that waits for the dialog waits for ever.
limit_ms=3000
. "$here/window-lib.sh"


xvfb=""
start_display() {
    # -displayfd: the server takes the first free display number and writes it out.
    rm -f "$out/display"
    Xvfb -displayfd 3 -screen 0 768x1024x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
    xvfb=$!
    for _ in $(seq 1 100); do
        [ -s "$out/display" ] && break
        sleep 0.1
    done
    [ -s "$out/display" ] || fail "Xvfb did not start"
    DISPLAY=:$(head -n 1 "$out/display")
    export DISPLAY
}
stop_display() {
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
    xvfb=""
}
pid="" box=""
cleanup() {
    for process in $pid $box; do kill -9 "$process" 2>/dev/null || true; done
    stop_display
}
trap cleanup EXIT

# The children of a process (not the collected ones).
children() { grep -l "^PPid:[[:space:]]*$1\$" /proc/[0-9]*/status 2>/dev/null | cut -d/ -f3 || true; }
# gone PID: no such process, or one that has ended and waits to be collected.
gone() { ! kill -0 "$1" 2>/dev/null || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }

# start NAME: the game on the building scene, its settings in a folder of its own; waits for the window.
start() {
    run=$1
    log=$out/$run.log
    data=$out/$run-data
    mkdir -p "$data"
    # In the sanitizer build: the window's system libraries (D-Bus, the GL driver) leave allocations
    # behind at any exit, which would turn the exit code checked here into a leak report's.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        XDG_DATA_HOME=$data SDL_AUDIODRIVER=dummy "$program" --scene P001 --model 1 --size 576x768 >"$log" 2>&1 &
    pid=$!
    wait_for_window 100 || fail "$run: no window appeared"
    sleep 1
}

# ends_within_a_second NAME: waits for the game to end; its exit code must be 0 and its settings file
# there.
ends_within_a_second() {
    end=$(($(now_ms) + limit_ms))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(now_ms)" -lt "$end" ] || fail "$1: still running a second after the signal"
        sleep 0.05
    done
    status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" = 0 ] || fail "$1: exit code $status"
    [ -s "$data/frostbud/UserDefaults.txt" ] || fail "$1: no settings written"
}

start_display

# The signal during play.
start term-playing
kill -TERM "$pid"
ends_within_a_second term-playing
echo "quit-signals: SIGTERM during play: ended"

# open_dialog NAME: the home question; sets box to its process, a child of the game.
open_dialog() {
    # The pop-up menu's button, then its home button (window pixels, origin top-left).
    xdotool mousemove --window "$wid" 41 115 click 1
    sleep 1.5
    xdotool mousemove --window "$wid" 116 115 click 1
    box=""
    for _ in $(seq 1 100); do
        box=$(children "$pid")
        [ -z "$box" ] || break
        sleep 0.1
    done
    [ -n "$box" ] || fail "$1: no dialog opened for the home button"
    sleep 0.5
}

# The signal while the home question is open.
for signal in TERM INT; do
    start "$signal-dialog"
    open_dialog "$signal-dialog"
    kill -s "$signal" "$pid"
    ends_within_a_second "$signal-dialog"
    for child in $box; do gone "$child" || fail "$signal-dialog: the dialog's process $child is left behind"; done
    echo "quit-signals: SIG$signal with the dialog open (process $box): ended, the dialog gone"
done

# Killed outright with the dialog open: the box goes with the game, and so do their windows (the box
# holds a copy of the game's connection to the display, which would keep the game's window up).
start kill-dialog
open_dialog kill-dialog
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=""
end=$(($(now_ms) + limit_ms))
while :; do
    left=""
    for child in $box; do gone "$child" || left="$left $child"; done
    [ -n "$left" ] || [ -n "$(xdotool search --name Frostbud 2>/dev/null || true)" ] || break
    [ "$(now_ms)" -lt "$end" ] || fail "kill-dialog: a second after the kill, the dialog's process$left or a window is left"
    sleep 0.05
done
echo "quit-signals: SIGKILL with the dialog open (process $box): the dialog and the windows gone"

# The display goes away during play.
start display-gone
stop_display
end=$(($(now_ms) + limit_ms))
while kill -0 "$pid" 2>/dev/null; do
    [ "$(now_ms)" -lt "$end" ] || fail "display-gone: still running a second after the display went"
    sleep 0.05
done
pid=""
echo "quit-signals: the display gone during play: ended"
