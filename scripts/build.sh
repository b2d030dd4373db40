#!/usr/bin/env bash
# Configures and builds into build/ (or $XK_BUILD_DIR) with every core (or $XK_BUILD_JOBS jobs).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${XK_BUILD_DIR:-build}
# ccache finds its results again from another clone of the repository, precompiled headers included.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# Fifteen precompiled headers of some 300 MB each: the default 5 GB would push them out.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
GENERATOR=()
if command -v ninja >/dev/null 2>&1; then
    GENERATOR=(-G Ninja)
fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Release "$@"
fi
cmake --build "$BUILD_DIR" --parallel "${XK_BUILD_JOBS:-$(nproc)}"
