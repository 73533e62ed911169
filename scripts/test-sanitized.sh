#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# (PINMAP_SANITIZE_BUILD_DIR) and runs every test there. The first report of either
# sanitizer ends the test process that made it, so the test fails and the report is in its
# output. scripts/test.sh runs this.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PINMAP_SANITIZE_BUILD_DIR:-$root/build-asan}"
# -O1 keeps the tests quick under the sanitizers; -g1 gives the reports file and line numbers
# without the full debug information. The benchmarks are built too (so that the test command
# sees them compile) but are run by hand from the Release build.
# Set before building too: listing a test executable's cases runs it.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
PINMAP_BUILD_DIR="$build" PINMAP_BUILD_TYPE=Debug "$root/scripts/build.sh" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
# Twice as many cases side by side as there are cores, as in scripts/test.sh.
cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j "$((2 * $(nproc)))"
