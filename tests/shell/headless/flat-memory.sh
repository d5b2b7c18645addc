#!/bin/sh
# A long run keeps a flat memory profile: the building scene left alone for 20,000 frames may peak
# at most a quarter above the peak of 2,000 frames (what the runner says of its VmHWM at its end).
# A frame that is never handed to the renderer stays queued, with its buffers, and the long run's
# peak then grows with its length. The frame is small: the queue grows with frames, not pixels.
#   flat-memory.sh HEADLESS OUT
set -eu
headless=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
peak() {
    "$headless" --scene P001 --size 192x256 --frames "$1" --out "$out/$1" >"$out/$1.log" 2>&1 || {
        tail -n 30 "$out/$1.log" >&2
        echo "flat-memory: the run of $1 frames failed" >&2
        exit 1
    }
    kb=$(sed -n "s/.*$1 frames, peak resident memory \([0-9]*\) KiB.*/\1/p" "$out/$1.log")
    [ -n "$kb" ] || {
        echo "flat-memory: the run of $1 frames did not say its peak memory" >&2
        exit 1
    }
    echo "$kb"
}
short=$(peak 2000)
long=$(peak 20000)
echo "flat-memory: peak resident memory $short KiB after 2,000 frames, $long KiB after 20,000"
[ "$long" -le $((short + short / 4)) ] || {
    echo "flat-memory: the long run grew by more than a quarter" >&2
    exit 1
}
