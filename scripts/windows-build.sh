#!/usr/bin/env bash
# Builds pinmap for Windows x86_64 on Debian 12 and packs it as
# build-windows/pinmap-<version>-windows-x64.zip, a folder a Windows user unzips and runs, and
# as build-windows/pinmap-<version>-windows-x64.msi, the same folder as a per-user installer
# (made with Debian's wixl from packaging/windows/pinmap.wxs).
#
# Qt for Windows is compiled once from Debian's own qt6-base source (the same version as the
# host Qt, whose moc, rcc and uic the cross build runs) with Debian's mingw-w64 compilers, into
# a cache folder outside the repository; GoogleTest (from Debian's googletest sources),
# nlohmann-json (headers) and yaml-cpp (from Debian's source) go into a second cache folder
# beside it. Later runs reuse both; each piece is rebuilt only when missing or when the host's
# package version differs from the one recorded after its install. The first run takes about
# 35 minutes on 2 cores, later runs a few.
#
# Usage: scripts/windows-build.sh [stage...]   stages: packages qt deps app pack (default: all)
# Environment:
#   PINMAP_WINDOWS_CACHE      cache root (default $HOME/.cache/pinmap)
#   PINMAP_WINDOWS_QT         Qt for Windows prefix (default $PINMAP_WINDOWS_CACHE/qt6-mingw)
#   PINMAP_WINDOWS_DEPS       other cross-built libraries (default $PINMAP_WINDOWS_CACHE/deps-mingw)
#   PINMAP_WINDOWS_BUILD_DIR  build folder (default <repo>/build-windows)
#   PINMAP_WINDOWS_JOBS       parallel compile jobs (default: number of cores)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${PINMAP_WINDOWS_CACHE:-$HOME/.cache/pinmap}"
export PINMAP_WINDOWS_QT="${PINMAP_WINDOWS_QT:-$cache/qt6-mingw}"
export PINMAP_WINDOWS_DEPS="${PINMAP_WINDOWS_DEPS:-$cache/deps-mingw}"
build="${PINMAP_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="${PINMAP_WINDOWS_JOBS:-$(nproc)}"
toolchain="$root/cmake/mingw-w64-x86_64-posix.cmake"
triple=x86_64-w64-mingw32
mingw_runtime=(
  "/usr/lib/gcc/$triple/12-posix/libstdc++-6.dll"
  "/usr/lib/gcc/$triple/12-posix/libgcc_s_seh-1.dll"
  "/usr/$triple/lib/libwinpthread-1.dll"
)
host_cmake=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)

log() { printf '\n== %s\n' "$*"; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
package_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null; }
source_version() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null; }
stamp_matches() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }

# --- packages ---------------------------------------------------------------------------------

# A deb-src entry for the Debian registry this machine already uses, as a file of its own:
# the same addresses, suites and components as the active Debian 'deb' entries.
add_deb_src() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    if grep -Eq '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' "$f"; then return 0; fi
  done
  local out=/etc/apt/sources.list.d/pinmap-deb-src entries
  # deb822 stanzas of Debian's registry (an address with "debian" in it, a bookworm suite).
  entries="$(for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && cat "$f" && echo; done |
    awk 'BEGIN { RS = ""; FS = "\n" }
         /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*debian/ && /(^|\n)Suites:[^\n]*bookworm/ &&
         !/(^|\n)Enabled:[[:space:]]*no/ {
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^Types:/) print "Types: deb-src";
             else if ($i !~ /^#/) print $i;
           }
           print "";
         }')"
  if [ -n "$entries" ]; then
    out+=.sources
  else
    # One-line entries.
    entries="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" && /debian/ && /bookworm/' | sed 's/^deb[[:space:]]/deb-src /')"
    out+=.list
  fi
  if [ -z "$entries" ]; then
    echo "no Debian 'deb' entry found in /etc/apt: cannot add a deb-src entry" >&2
    exit 1
  fi
  log "adding $out"
  printf '%s\n' "$entries" | as_root tee "$out" >/dev/null
  as_root apt-get update -qq
}

stage_packages() {
  # What the Linux build needs (the host Qt's tools, the icon font, the library headers)...
  "$root/scripts/install-deps.sh"
  # ...and what the Windows build and its run under Wine need besides.
  local packages=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
    wine64 wine xvfb xdotool xclip imagemagick fonts-nanum fonts-dejavu-core
    dpkg-dev zip unzip
    wixl msitools icoutils
  )
  add_deb_src
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Fetches Debian's source package <name> at exactly <version> into $cache/src/<name>-<version>
# (unpacked without applying Debian's patches) and prints that folder.
fetch_source() {
  local name="$1" version="$2" dir="$cache/src/$1-$2"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$cache/src/dl-$name"
    mkdir -p "$cache/src/dl-$name"
    (cd "$cache/src/dl-$name" && apt-get source -qq --download-only "$name=$version" >&2)
    dpkg-source -x --skip-patches "$cache/src/dl-$name/${name}_${version#*:}.dsc" "$dir" >&2
    touch "$dir/.unpacked"
  fi
  printf '%s\n' "$dir"
}

# --- Qt for Windows -----------------------------------------------------------------------------

stage_qt() {
  local version stamp="$PINMAP_WINDOWS_QT/.pinmap-qt-version"
  version="$(source_version qt6-base-dev)"
  if stamp_matches "$stamp" "$version" && [ -f "$PINMAP_WINDOWS_QT/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    log "Qt $version for Windows: cached in $PINMAP_WINDOWS_QT"
    return 0
  fi
  log "building Qt $version for Windows into $PINMAP_WINDOWS_QT (about 35 minutes on 2 cores)"
  local src patch wine_dev
  src="$(fetch_source qt6-base "$version")"
  if [ ! -f "$src/.pinmap-prepared" ]; then
    # Debian's security and upstream fixes only; its packaging patches are for the Linux build.
    while read -r patch; do
      case "$patch" in cve-* | upstream_*) patch -d "$src" -p1 -s -N <"$src/debian/patches/$patch" ;; esac
    done <"$src/debian/patches/series"
    # The +dfsg tarball lacks src/3rdparty/wintab, which the Windows platform plugin includes
    # for tablet input: Wine's LGPL wintab.h and pktdef.h stand in, behind a small shim.
    wine_dev="$cache/src/libwine-dev"
    rm -rf "$wine_dev" && mkdir -p "$wine_dev"
    (cd "$wine_dev" && apt-get download -qq libwine-dev >&2 && dpkg-deb -x libwine-dev_*.deb x)
    mkdir -p "$src/src/3rdparty/wintab"
    cp "$wine_dev/x/usr/include/wine/wine/windows/wintab.h" "$src/src/3rdparty/wintab/wine_wintab.h"
    cp "$wine_dev/x/usr/include/wine/wine/windows/pktdef.h" "$src/src/3rdparty/wintab/pktdef.h"
    cp "$root/cmake/windows/wintab-shim.h" "$src/src/3rdparty/wintab/wintab.h"
    touch "$src/.pinmap-prepared"
  fi
  # Only a folder this script made (or an empty one) is replaced.
  if [ -d "$PINMAP_WINDOWS_QT" ] && [ -n "$(ls -A "$PINMAP_WINDOWS_QT")" ] &&
    [ ! -f "$PINMAP_WINDOWS_QT/lib/cmake/pinmap-mingw-toolchain.cmake" ]; then
    echo "$PINMAP_WINDOWS_QT holds something else: remove it or set PINMAP_WINDOWS_QT" >&2
    exit 1
  fi
  rm -rf "$PINMAP_WINDOWS_QT"
  mkdir -p "$PINMAP_WINDOWS_QT/lib/cmake"
  # The installed Qt keeps the path of its toolchain (for bin/qt-cmake): a copy inside it.
  local qt_toolchain="$PINMAP_WINDOWS_QT/lib/cmake/pinmap-mingw-toolchain.cmake"
  cp "$toolchain" "$qt_toolchain"
  local qt_build="$cache/build-qt"
  local qt_options=(
    -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain"
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PINMAP_WINDOWS_QT" "${host_cmake[@]}"
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_pkg_config=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    -DFEATURE_concurrent=ON -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
    -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON -DFEATURE_png=ON -DFEATURE_jpeg=ON
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
    -DFEATURE_system_textmarkdownreader=OFF
  )
  # A build stopped part way (the machine shut down, the session ended) goes on where it
  # stopped when the version and the options are the same; otherwise it starts afresh.
  local configured="$qt_build/.pinmap-configured" key
  key="$version $(printf '%s\n' "${qt_options[@]}" | sha1sum | cut -c1-40)"
  if ! stamp_matches "$configured" "$key"; then
    rm -rf "$qt_build"
    cmake -G Ninja -S "$src" -B "$qt_build" "${qt_options[@]}"
    printf '%s' "$key" >"$configured"
  else
    log "resuming the Qt build in $qt_build"
  fi
  nice ninja -C "$qt_build" -j "$jobs"
  cmake --install "$qt_build" >/dev/null
  printf '%s' "$version" >"$stamp"
  # About 1 GB of objects, not needed once installed.
  rm -rf "$qt_build"
}

# --- GoogleTest, nlohmann-json, yaml-cpp -----------------------------------------------------------

# cmake_dep <name> <source folder> <cmake options...>: a static Release build into the deps prefix.
cmake_dep() {
  local name="$1" src="$2"
  shift 2
  local dep_build="$cache/build-$name"
  rm -rf "$dep_build"
  cmake -G Ninja -S "$src" -B "$dep_build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PINMAP_WINDOWS_DEPS" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  nice ninja -C "$dep_build" -j "$jobs" >/dev/null
  cmake --install "$dep_build" >/dev/null
  rm -rf "$dep_build"
}

stage_deps() {
  mkdir -p "$PINMAP_WINDOWS_DEPS"
  local version stamp

  version="$(package_version googletest)"
  stamp="$PINMAP_WINDOWS_DEPS/.pinmap-googletest-version"
  if ! stamp_matches "$stamp" "$version"; then
    log "building GoogleTest $version for Windows"
    cmake_dep googletest /usr/src/googletest -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON
    printf '%s' "$version" >"$stamp"
  fi

  # Header-only: the headers and the CMake package files, beside the other Windows libraries
  # (the host's /usr/include must stay out of a Windows build).
  version="$(package_version nlohmann-json3-dev)"
  stamp="$PINMAP_WINDOWS_DEPS/.pinmap-nlohmann-json-version"
  if ! stamp_matches "$stamp" "$version"; then
    log "copying nlohmann-json $version headers"
    rm -rf "$PINMAP_WINDOWS_DEPS/include/nlohmann" "$PINMAP_WINDOWS_DEPS/share/cmake/nlohmann_json"
    mkdir -p "$PINMAP_WINDOWS_DEPS/include" "$PINMAP_WINDOWS_DEPS/share/cmake"
    cp -r /usr/include/nlohmann "$PINMAP_WINDOWS_DEPS/include/"
    cp -r /usr/share/cmake/nlohmann_json "$PINMAP_WINDOWS_DEPS/share/cmake/"
    printf '%s' "$version" >"$stamp"
  fi

  # yaml-cpp: from Debian's source package, the same version as the host's libyaml-cpp-dev
  # (or the registry's current one when that is not installed).
  version="$(source_version libyaml-cpp-dev)"
  [ -n "$version" ] || version="$(apt-cache showsrc yaml-cpp | awk '/^Version:/ { print $2; exit }')"
  stamp="$PINMAP_WINDOWS_DEPS/.pinmap-yaml-cpp-version"
  if ! stamp_matches "$stamp" "$version"; then
    log "building yaml-cpp $version for Windows"
    local src
    src="$(fetch_source yaml-cpp "$version")"
    cmake_dep yaml-cpp "$src" -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF \
      -DYAML_CPP_BUILD_CONTRIB=OFF -DYAML_BUILD_SHARED_LIBS=OFF
    printf '%s' "$version" >"$stamp"
  fi
}

# --- pinmap -------------------------------------------------------------------------------------

stage_app() {
  log "building pinmap for Windows in $build"
  local launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # As in scripts/build.sh: cache entries keyed on paths below the checkout, for any clone.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  cmake -G Ninja -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release "${host_cmake[@]}" -DPINMAP_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
  nice cmake --build "$build" --parallel "$jobs"
  # The test executables run from the build folder: the same DLLs beside them, and the
  # headless platform plugin.
  bundle "$build/tests" "$build/tests"/*.exe
  mkdir -p "$build/tests/platforms"
  cp -u "$PINMAP_WINDOWS_QT/plugins/platforms/qoffscreen.dll" "$PINMAP_WINDOWS_QT/plugins/platforms/qwindows.dll" \
    "$build/tests/platforms/"
  mkdir -p "$build/tests/imageformats"
  cp -u "$PINMAP_WINDOWS_QT/plugins/imageformats/qjpeg.dll" "$build/tests/imageformats/"
  # Qt's Korean texts, where the program looks for them: "translations" beside it.
  mkdir -p "$build/tests/translations" "$build/src/app/translations"
  cp -u /usr/share/qt6/translations/qtbase_ko.qm "$build/tests/translations/"
  cp -u /usr/share/qt6/translations/qtbase_ko.qm "$build/src/app/translations/"
  # The command-line tests start the built program where it lies: it needs the same.
  local app="$build/src/app"
  bundle "$app" "$app/pinmap.exe"
  mkdir -p "$app/platforms" "$app/imageformats"
  cp -u "$PINMAP_WINDOWS_QT/plugins/platforms/qoffscreen.dll" "$PINMAP_WINDOWS_QT/plugins/platforms/qwindows.dll" \
    "$app/platforms/"
  cp -u "$PINMAP_WINDOWS_QT/plugins/imageformats/qjpeg.dll" "$app/imageformats/"
}

# bundle <folder> <binaries...>: copies into <folder> every DLL the binaries load, directly or
# through another copied DLL, that comes from Qt or the mingw runtime (system DLLs stay out).
bundle() {
  local dest="$1"
  shift
  local queue=("$@") seen=" " bin dll found dir
  while [ ${#queue[@]} -gt 0 ]; do
    bin="${queue[0]}"
    queue=("${queue[@]:1}")
    while read -r dll; do
      case "$seen" in *" $dll "*) continue ;; esac
      seen+="$dll "
      found=""
      for dir in "$PINMAP_WINDOWS_QT/bin" "$(dirname "${mingw_runtime[0]}")" "$(dirname "${mingw_runtime[2]}")"; do
        if [ -f "$dir/$dll" ]; then found="$dir/$dll"; break; fi
      done
      [ -n "$found" ] || continue
      cp -u "$found" "$dest/"
      queue+=("$found")
    done < <("$triple-objdump" -p "$bin" | awk '/DLL Name:/ { print $3 }')
  done
}

stage_pack() {
  local version name stage zip
  version="$(awk -F= '/^CMAKE_PROJECT_VERSION:/ { print $2 }' "$build/CMakeCache.txt")"
  name="pinmap-$version-windows-x64"
  stage="$build/package/$name"
  zip="$build/$name.zip"
  log "packing $zip"
  rm -rf "$build/package" "$zip"
  mkdir -p "$stage/platforms" "$stage/imageformats" "$stage/styles"
  cp "$build/src/app/pinmap.exe" "$build/src/app/pinmap.com" "$stage/"
  # Qt's own texts in Korean (the same Qt version's catalogue, from Debian's
  # qt6-translations-l10n): the program looks for them in "translations" beside itself.
  mkdir -p "$stage/translations"
  cp /usr/share/qt6/translations/qtbase_ko.qm "$stage/translations/"
  cp "$PINMAP_WINDOWS_QT/plugins/platforms/qwindows.dll" "$stage/platforms/"
  # The command line (pinmap --check, --render, ...) runs on the offscreen platform.
  cp "$PINMAP_WINDOWS_QT/plugins/platforms/qoffscreen.dll" "$stage/platforms/"
  # PNG is read by Qt Gui itself; JPEG needs its plugin.
  cp "$PINMAP_WINDOWS_QT/plugins/imageformats/qjpeg.dll" "$stage/imageformats/"
  cp "$PINMAP_WINDOWS_QT/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
  bundle "$stage" "$stage/pinmap.exe" "$stage/pinmap.com" "$stage"/platforms/*.dll "$stage"/imageformats/*.dll "$stage"/styles/*.dll
  find "$stage" -name '*.dll' -o -name '*.exe' | xargs "$triple-strip" --strip-unneeded
  (cd "$build/package" && zip -q -r -9 "$zip" "$name")
  echo "$zip: $(du -h "$zip" | cut -f1)"
  # The installer, from the same folder.
  local msi="$build/$name.msi"
  "$root/packaging/windows/make-msi.sh" "$stage" "$version" "$build/src/app/icon/pinmap.ico" "$msi"
  echo "$msi: $(du -h "$msi" | cut -f1)"
}

stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(packages qt deps app pack)
for s in "${stages[@]}"; do
  case "$s" in
    packages | qt | deps | app | pack) "stage_$s" ;;
    *) echo "unknown stage: $s (packages qt deps app pack)" >&2; exit 2 ;;
  esac
done
