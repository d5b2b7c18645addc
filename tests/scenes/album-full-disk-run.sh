#!/bin/sh
# Runs the album's full-disk test on a tmpfs of 512 KiB mounted in a mount namespace of its own.
# Without user namespaces it is skipped (exit 77).
# usage: album-full-disk-run.sh SCENES_TESTS MOUNT_POINT
set -eu
tests=$1 dir=$2
mkdir -p "$dir"
if ! unshare -rm true 2> /dev/null; then
    echo "album-full-disk-run: no mount namespace can be made here; skipped"
    exit 77
fi
out=$(unshare -rm sh -c 'mount -t tmpfs -o size=512k tmpfs "$1" &&
    FROSTBUD_TINY_DISK="$1" exec "$0" --gtest_filter=AlbumTest.ASaveOntoAFullDiskLeavesNothing' \
    "$tests" "$dir" 2>&1) || {
    echo "$out"
    exit 1
}
echo "$out"
echo "$out" | grep -q '^\[       OK \] AlbumTest.ASaveOntoAFullDiskLeavesNothing' || {
    echo "album-full-disk-run: the test did not run" >&2
    exit 1
}
