#!/usr/bin/env bash
# Fails when a C or C++ file includes a project header against the layer order (README "Layers"):
#
#   engine <- framework <- uikit <- app/services <- scenes <- app <- shell
#
# A layer includes its own headers and those of the layers to its left; tests/, benchmarks/, fuzzers/
# and tools/ may include anything. Inside the engine the module arrows hold
# (base <- platform <- data/render/input/audio <- core <- actions/nodes/skeleton; modules in one step do not
# include each other). Inside shell/, the hosts (desktop, headless, jni) include shell/common and
# shell/recording but never each other, and those two include no host.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.h' '*.hpp' '*.cpp' '*.cc' '*.c' |
  sort -u | while read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done)
[ ${#files[@]} -eq 0 ] && exit 0

awk '
# The place of a path in the order: "rank group step", or "" when it is outside the project. Files of
# one group include each other; otherwise the included one needs a lower rank, or the same rank
# and group with a lower step.
function place(path,   parts, n) {
    n = split(path, parts, "/")
    if (parts[1] == "engine") {
        if (parts[2] == "base") return "0 engine 0"
        if (parts[2] == "platform") return "0 engine 1"
        if (parts[2] ~ /^(data|render|input|audio)$/) return "0 engine 2"
        if (parts[2] == "core") return "0 engine 3"
        if (parts[2] ~ /^(actions|nodes|skeleton)$/) return "0 engine 4"
        return "?"
    }
    if (parts[1] == "framework") return "1 framework 0"
    if (parts[1] == "uikit") return "2 uikit 0"
    if (parts[1] == "app" && parts[2] == "services") return "3 services 0"
    if (parts[1] == "scenes") return "4 scenes 0"
    if (parts[1] == "app") return "5 app 0"
    if (parts[1] == "shell") {
        if (parts[2] ~ /^(common|recording)$/) return "6 shell 0"
        if (parts[2] ~ /^(desktop|headless|jni)$/) return "6 shell 1"
        return "?"
    }
    if (parts[1] ~ /^(tests|benchmarks|fuzzers|tools)$/) return "7 free 0"
    return ""
}

# The group a file belongs to: its module inside the engine, its folder inside shell/, else its layer.
function group(path,   parts) {
    split(path, parts, "/")
    if (parts[1] == "engine" || parts[1] == "shell") return parts[1] "/" parts[2]
    split(place(path), parts, " ")
    return parts[2]
}

function name(path,   parts) {
    split(path, parts, "/")
    if (parts[1] == "engine") return "engine/" parts[2]
    if (parts[1] == "shell") return "shell/" parts[2]
    if (parts[1] == "app" && parts[2] == "services") return "app/services"
    return parts[1]
}

# An include relative to the including file, "a/b/../c.h" made "a/c.h".
function resolve(folder, target,   parts, n, i, out, k) {
    n = split(folder "/" target, parts, "/")
    k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k > 0) k--; continue }
        out[++k] = parts[i]
    }
    target = out[1]
    for (i = 2; i <= k; i++) target = target "/" out[i]
    return target
}

FNR == 1 {
    here = place(FILENAME)
    if (here == "?") {
        printf "%s: its folder has no place in the layer order (scripts/check-layers.sh)\n", FILENAME
        bad++
    }
    folder = FILENAME
    sub(/\/[^\/]*$/, "", folder)
    if (folder == FILENAME) folder = ""
}

/^[ \t]*#[ \t]*include[ \t]*["<]/ {
    if (here == "" || here == "?") next
    line = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
    quoted = substr(line, 1, 1) == "\""
    line = substr(line, 2)
    sub(/[">].*$/, "", line)
    target = line
    there = place(target)
    # A quoted include that does not start at the project root is relative to the file.
    if (there == "" && quoted) { target = resolve(folder, line); there = place(target) }
    if (there == "" || there == "?") next
    if (group(target) == group(FILENAME)) next
    split(here, a, " ")
    split(there, b, " ")
    if (b[1] + 0 < a[1] + 0) next
    if (b[1] == a[1] && b[2] == a[2] && b[3] + 0 < a[3] + 0) next
    printf "%s:%d: includes \"%s\": %s may not include %s\n", FILENAME, FNR, line, name(FILENAME), name(target)
    bad++
}

END {
    if (bad) {
        printf "layers: %d include%s against the layer order\n", bad, bad == 1 ? "" : "s"
        exit 1
    }
    printf "layers: %d files checked\n", files
}
' files="${#files[@]}" "${files[@]}"
