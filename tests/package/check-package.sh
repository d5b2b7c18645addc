#!/usr/bin/env bash
# The Debian package as a family gets it, checked as it will be installed: unpacked into a root of
# its own, its programs run from there against the resources it carries, its desktop entry and
# metainfo validated, and every library its programs link named by its dependencies.
#   check-package.sh PACKAGE.deb WORKDIR
# Needs dpkg-deb, desktop-file-validate, appstreamcli and ImageMagick; the window run needs Xvfb
# (xvfb-run) and is left out, saying so, without it.
set -euo pipefail
# The whole check runs under an Xvfb of its own when there is no display to open the window on.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null && [ -z "${FROSTBUD_CHECK_XVFB:-}" ]; then
    FROSTBUD_CHECK_XVFB=1 exec xvfb-run -a -s "-screen 0 640x480x24" "$0" "$@"
fi
deb=$(realpath "$1")
work=$2
rm -rf "$work" && mkdir -p "$work"
work=$(realpath "$work")
name=check-package

fail() {
    echo "$name: $*" >&2
    exit 1
}

root=$work/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
resources=$(realpath "$usr/share/frostbud/resources")
id=org.frostbud.Frostbud

# ---- what the package holds
for file in bin/frostbud bin/frostbud-headless share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/man/man6/frostbud.6.gz share/man/man6/frostbud-headless.6.gz share/frostbud/resources/appIcon.png; do
    [ -f "$usr/$file" ] || fail "the package has no /usr/$file"
done
[ -d "$resources/icon" ] && fail "the icons are installed in the resource tree as well as in the icon theme"
for size in 16 22 24 32 48 64 128 256 512; do
    icon=$usr/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$icon" ] || fail "no ${size}x$size icon"
    got=$(identify -format '%wx%h' "$icon")
    [ "$got" = "${size}x$size" ] || fail "the ${size}x$size icon is $got"
done
for page in frostbud frostbud-headless; do
    gzip -t "$usr/share/man/man6/$page.6.gz" || fail "the manual page $page is not gzip"
    zcat "$usr/share/man/man6/$page.6.gz" | grep -q '^\.TH ' || fail "the manual page $page has no title"
done

# ---- the entries a desktop reads
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate refused the entry"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli refused the metainfo"
grep -q "^Icon=$id\$" "$usr/share/applications/$id.desktop" || fail "the entry names another icon"
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo has no release $version, the package's version"
for page in frostbud frostbud-headless; do
    zcat "$usr/share/man/man6/$page.6.gz" | grep -q "^\.TH .*\"Frostbud $version\"" ||
        fail "the manual page $page is not that of version $version"
done

# ---- dependencies: every library a program links comes from a package the control file names
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (|].*//' | sort -u)
for program in "$usr/bin/frostbud" "$usr/bin/frostbud-headless"; do
    for soname in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        # The loader is listed by its path, every other library by its name.
        path=$(ldd "$program" | awk -v lib="$soname" '$1 == lib { print $3 } $1 ~ ("/" lib "$") { print $1 }')
        [ -n "$path" ] || fail "$(basename "$program") needs $soname, which this machine does not have"
        real=$(realpath "$path")
        owner=""
        for candidate in "$path" "$real" "${path#/usr}" "${real#/usr}" "/usr${path#/usr}" "/usr${real#/usr}"; do
            owner=$(dpkg-query -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1) && [ -n "$owner" ] && break
        done
        [ -n "$owner" ] || fail "no Debian package holds $soname ($path)"
        grep -qx "$owner" <<<"$depends" || fail "$(basename "$program") links $soname of $owner, which the package does not depend on"
    done
done

# ---- the installed game, headless: the splash hands over to the home scene
home=$work/home
mkdir -p "$home"
clean_env=(env -u XDG_DATA_HOME -u FROSTBUD_RESOURCES -u XDG_PICTURES_DIR -u XDG_CONFIG_HOME HOME="$home")
printf 'frames 1\nshot splash\nwait 2\nshot home\n' >"$work/start.script"
(cd "$work" && "${clean_env[@]}" "$usr/bin/frostbud-headless" --script start.script --out "$work/start") \
    >"$work/start.log" 2>&1 || { cat "$work/start.log" >&2; fail "the installed game did not run headless"; }
grep -qxF "I/frostbud-headless: resources in $resources" "$work/start.log" ||
    { cat "$work/start.log" >&2; fail "the installed game did not take the resources it was installed with"; }
if grep -E '^[WE]/' "$work/start.log" >&2; then fail "the start-up of the installed game warned"; fi
# The splash draws nothing; the scene it hands over to fills the screen.
mean() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }
splash=$(mean "$work/start/splash.png")
shown=$(mean "$work/start/home.png")
awk -v s="$splash" -v h="$shown" 'BEGIN { exit !(s < 0.02 && h > 0.2) }' ||
    fail "no home scene after the splash (mean brightness $splash on the splash, $shown two seconds later)"
# Where the hosts can open the home scene by name, the scene after the splash must look like it.
if "$usr/bin/frostbud-headless" --help | grep -q -- '--scene [^ ]*\bhome\b'; then
    (cd "$work" && "${clean_env[@]}" "$usr/bin/frostbud-headless" --scene home --frames 120 --out "$work/home-scene") \
        >"$work/home-scene.log" 2>&1 || { cat "$work/home-scene.log" >&2; fail "the installed game could not open the home scene"; }
    difference=$(compare -metric RMSE "$work/start/home.png" "$work/home-scene/final.png" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p' || true)
    awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.08) }' ||
        fail "the scene after the splash is not the home scene (difference $difference to --scene home)"
fi
echo "$name: the splash handed over to the home scene ($work/start/home.png)"

# A play scene reads its layout and pictures from the tree: it cannot even be built without them.
(cd "$work" && "${clean_env[@]}" "$usr/bin/frostbud-headless" --scene P001 --frames 30 --out "$work/p001") \
    >"$work/p001.log" 2>&1 || { cat "$work/p001.log" >&2; fail "the installed game could not open the building scene"; }
if grep -E '^[WE]/' "$work/p001.log" >&2; then fail "the building scene of the installed game warned"; fi

# ---- the installed game in its window keeps its settings in the user's data folder
settings_after() {
    local run=$1 expect=$2
    shift 2
    local log=$work/$run.log
    (cd "$work" && exec "${clean_env[@]}" "$@" SDL_AUDIODRIVER=dummy "$usr/bin/frostbud" --size 288x384) >"$log" 2>&1 &
    local pid=$!
    # Waits up to a minute: a machine loaded by parallel builds can hold a start-up back that long.
    for _ in $(seq 1 600); do
        [ -s "$expect" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null || true
    local status=0
    wait "$pid" || status=$?
    [ -s "$expect" ] || { cat "$log" >&2; fail "$run: no settings in $expect"; }
    [ "$status" -eq 0 ] || { cat "$log" >&2; fail "$run: the game ended with $status"; }
    grep -qxF "I/frostbud: resources in $resources" "$log" || { cat "$log" >&2; fail "$run: not the installed resources"; }
    echo "$name: $run: settings in $expect"
}
if [ -n "${DISPLAY:-}" ]; then
    # Without XDG_DATA_HOME the settings go under ~/.local/share; with it, there.
    settings_after window-home "$home/.local/share/frostbud/UserDefaults.txt"
    mkdir -p "$work/data"
    settings_after window-xdg "$work/data/frostbud/UserDefaults.txt" XDG_DATA_HOME="$work/data"
else
    echo "$name: no display and no xvfb-run: the window run is left out"
fi
echo "$name: $deb is sound"
