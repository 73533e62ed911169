#!/usr/bin/env bash
# Rewrites every C++ source file of the repository as .clang-format says (the Formatting test
# fails on a file that differs). With --check, only tells which files differ.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(find src tests bench fuzz cmake -name '*.cpp' -o -name '*.h' | sort)
if [ "${1:-}" = --check ]; then
  exec clang-format --style=file --dry-run -Werror "${files[@]}"
fi
clang-format --style=file -i "${files[@]}"
