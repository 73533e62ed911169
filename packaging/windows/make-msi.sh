#!/usr/bin/env bash
# Makes pinmap's Windows installer from an unpacked package folder, with Debian's wixl:
#   packaging/windows/make-msi.sh STAGE_FOLDER VERSION ICON.ico OUT.msi
# VERSION is x.y.z. The product code is derived from the upgrade code and VERSION (a
# name-based UUID), so one version always has the same product code and every version its own.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 STAGE_FOLDER VERSION ICON.ico OUT.msi" >&2; exit 2; }
here="$(cd "$(dirname "$0")" && pwd)"
stage="$(cd "$1" && pwd)"
version="$2"
icon="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
out="$4"
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "version must be x.y.z: $version" >&2; exit 2; }
for tool in wixl wixl-heat sha1sum; do
  command -v "$tool" >/dev/null || { echo "$tool missing (Debian: wixl, coreutils)" >&2; exit 1; }
done

upgrade_code="$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' "$here/pinmap.wxs")"
# A version-5 style UUID from SHA-1 of the upgrade code and the version.
h="$(printf '%s/%s' "$upgrade_code" "$version" | sha1sum | cut -c1-32)"
variant="$(printf '%x' $(((0x${h:16:1} & 0x3) | 0x8)))"
product_code="${h:0:8}-${h:8:4}-5${h:13:3}-${variant}${h:17:3}-${h:20:12}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Every file of the package, as components of INSTALLDIR (subfolders kept).
(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) |
  wixl-heat --win64 --prefix "" --component-group ProgramFiles --var var.SourceDir --directory-ref INSTALLDIR \
    >"$work/files.wxs"
mkdir -p "$(dirname "$out")"
out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"
# wixl finds source files by paths relative to where it runs.
ln -s "$stage" "$work/stage"
cp "$icon" "$work/pinmap.ico"
(cd "$work" && wixl --arch x64 -D Version="$version" -D ProductCode="$product_code" -D SourceDir=stage -D Win64=yes \
  -D Icon=pinmap.ico -o "$out.part" "$here/pinmap.wxs" files.wxs)
mv -f "$out.part" "$out"
echo "$out: product code {$product_code}"
