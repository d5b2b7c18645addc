# Configures and builds into a build folder. Sourced by ./run, ./test and ./bench.
# shellcheck shell=bash

# build_tree DIR [cmake options...]
build_tree() {
  local dir=$1
  shift
  local launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    "${launcher[@]}" "$@" >/dev/null || return 1
  cmake --build "$ROOT/$dir" --parallel "${JOBS:-$(nproc)}"
}
