#!/usr/bin/env bash
# Configures and builds pinmap (editor, tests and benchmarks) into build/.
# Arguments are passed on to the CMake configure step (the sanitizer build of test.sh uses it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PINMAP_BUILD_DIR:-$root/build}"
# Compiler cache entries are keyed on paths below the checkout, so another clone reuses them;
# the build folder's own path is left out of the key too, or every object built with debug
# information (the sanitizer build) would miss in a clone elsewhere.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${PINMAP_BUILD_TYPE:-Release}" "${launcher[@]}" "$@"
cmake --build "$build" --parallel "$(nproc)"
