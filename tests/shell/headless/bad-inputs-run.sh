#!/bin/sh
# bad-inputs-run.sh HEADLESS OUT SOURCE: every input the runner must refuse gets exit code 2, a
# message naming it, and no run (the output folder is never made).
headless=$1 out=$2 source=$3
fail() { echo "$*"; cat "$out.err"; exit 1; }
check() {
    named=$1
    shift
    rm -rf "$out"
    "$headless" --demo --out "$out" "$@" 2>"$out.err"
    code=$?
    [ "$code" -eq 2 ] || fail "$*: exit code $code, not 2"
    grep -qF -- "$named" "$out.err" || fail "$*: the message does not name $named"
    [ ! -e "$out" ] || fail "$*: ran anyway"
}
check 4294967297x1024 --size 4294967297x1024
check 768x1024junk --size 768x1024junk
check 99999999999 --frames 99999999999
check "$source/shell/headless/examples" --script "$source/shell/headless/examples"
printf 'tap 384 512\ndrag 384 512 384 1e30\n' >"$out.script"
check "$out.script:2: drag: Y \"1e30\"" --script "$out.script"
