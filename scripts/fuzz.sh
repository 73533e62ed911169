#!/usr/bin/env bash
# Runs the libFuzzer targets under fuzz/ for real, SECONDS each (default 60), one after the
# other: scripts/fuzz.sh [SECONDS] [TARGET...], TARGET one of open_project, import_contents,
# import_mini_map, names_table (default: all four).
# Builds them with clang, AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/
# (PINMAP_FUZZ_BUILD_DIR). Inputs the fuzzer finds go to build-fuzz/corpus/<target>; the
# hand-written seeds in fuzz/corpus/<target> are only read. A crash or a broken invariant is
# saved as fuzz/crashes/<target>/crash-<hash>: fix the fault, commit the file, and the test
# command replays it from then on.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PINMAP_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(open_project import_contents import_mini_map names_table)
fi

PINMAP_WITH_FUZZ=1 "$root/scripts/install-deps.sh"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DPINMAP_FUZZ=ON -DPINMAP_BUILD_TESTS=OFF -DPINMAP_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/pinmap_fuzz_}"

status=0
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$root/fuzz/crashes/$target"
  echo "== $target: $seconds s"
  "$build/fuzz/pinmap_fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -dict="$root/fuzz/pinmap.dict" -artifact_prefix="$root/fuzz/crashes/$target/" \
    "$build/corpus/$target" "$root/fuzz/corpus/$target" || status=1
done
exit $status
