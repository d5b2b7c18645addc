#!/bin/sh
# broken-scene-run.sh HEADLESS RESOURCES OUT: a scene that cannot be built (its layout missing, or
# lacking the nodes the scene needs) ends the runner with exit code 1 and the scene named, and in the
# sanitizer build with nothing leaked.
headless=$1 resources=$2 out=$3
rm -rf "$out" && mkdir -p "$out/tree/snow/P001" || exit 1
for entry in "$resources"/*; do
    [ "$(basename "$entry")" = snow ] || ln -s "$entry" "$out/tree/"
done
for entry in "$resources"/snow/*; do
    [ "$(basename "$entry")" = P001 ] || ln -s "$entry" "$out/tree/snow/"
done
for entry in "$resources"/snow/P001/*; do
    [ "$(basename "$entry")" = P001.plist ] || ln -s "$entry" "$out/tree/snow/P001/"
done
run() {
    what=$1
    "$headless" --scene P001 --resources "$out/tree" --out "$out/run" --frames 1 2>"$out/err"
    code=$?
    if [ "$code" -ne 1 ] || ! grep -q "the scene P001 cannot be built" "$out/err" || grep -q Sanitizer "$out/err"; then
        echo "$what: exit code $code"
        cat "$out/err"
        exit 1
    fi
}
run "no layout"
printf '<plist><dict><key>subSprite</key><dict/></dict></plist>\n' >"$out/tree/snow/P001/P001.plist"
run "a layout without the scene's nodes"
