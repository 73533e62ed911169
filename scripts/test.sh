#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test-sanitized.sh, into build-asan/) and runs every test
# there once, headless. The sanitizers' build checks each test's memory use and arithmetic on
# top of what the test asserts, so the tests are not run a second time in the plain build:
# on two cores both runs took twice the time of one.
# PINMAP_SANITIZE=0 builds the plain Release tree (build/, as scripts/run.sh does) and runs
# every test there instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
if [ "${PINMAP_SANITIZE:-1}" = 1 ]; then
  "$root/scripts/test-sanitized.sh"
else
  "$root/scripts/build.sh"
  # Every test case runs in a process of its own. Most cases spend more time waiting (timers,
  # child processes, windows) than computing, so twice as many run side by side as there are
  # cores.
  (cd "${PINMAP_BUILD_DIR:-$root/build}" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "$((2 * $(nproc)))")
fi

# With PINMAP_WINDOWS=1 also the Windows build under Wine (its Qt comes from the cache that
# the first scripts/windows-build.sh run fills; --render there is compared with build/'s).
if [ "${PINMAP_WINDOWS:-0}" = 1 ]; then
  [ -x "${PINMAP_BUILD_DIR:-$root/build}/src/app/pinmap" ] || "$root/scripts/build.sh"
  "$root/scripts/windows-build.sh"
  "$root/scripts/windows-test.sh"
fi
