#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; then builds everything
# again with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of its own and runs
# every test there too (PINMAP_SANITIZE=0 skips this part).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# Every test case runs in a process of its own. Most cases spend more time waiting (timers,
# child processes, windows) than computing, so twice as many run side by side as there are
# cores.
(cd "${PINMAP_BUILD_DIR:-$root/build}" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "$((2 * $(nproc)))")

# The same tests again, built with the sanitizers (scripts/test-sanitized.sh).
if [ "${PINMAP_SANITIZE:-1}" = 1 ]; then
  "$root/scripts/test-sanitized.sh"
fi

# With PINMAP_WINDOWS=1 also the Windows build under Wine (its Qt comes from the cache that
# the first scripts/windows-build.sh run fills).
if [ "${PINMAP_WINDOWS:-0}" = 1 ]; then
  "$root/scripts/windows-build.sh"
  "$root/scripts/windows-test.sh"
fi
