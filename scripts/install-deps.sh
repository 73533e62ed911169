#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing pinmap need
# (librsvg2-bin draws the application icon at build time; qt6-translations-l10n holds Qt's
# Korean texts; clang-format checks the code's layout).
# Installs only what is missing; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  nlohmann-json3-dev libyaml-cpp-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-material-design-icons-iconfont fonts-nanum fonts-dejavu-core
  xdg-utils
  librsvg2-bin qt6-translations-l10n
  clang-format
)
# scripts/fuzz.sh: clang with its libFuzzer and sanitizer runtimes.
if [ "${PINMAP_WITH_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [ "${PINMAP_WITH_X11_TOOLS:-0}" = 1 ]; then
  packages+=(xvfb xdotool imagemagick x11-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
