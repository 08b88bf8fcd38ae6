#!/usr/bin/env bash
# Builds the Windows x64 release with the production server settings (the defaults) into
# build-release-windows/ (or $VELKARO_RELEASE_BUILD_DIR) and packs it as
# Velkaro-<version>-windows-x64.zip there: Velkaro.exe, Updater.exe, sounds/ and locales/ in one
# folder of that name. The time zones come from Windows' own table, so nothing else ships; the
# speech library is NVDA's own (or is fetched at the first start). Prints the archive's path last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELKARO_RELEASE_BUILD_DIR:-$root/build-release-windows}
jobs=${VELKARO_JOBS:-$(nproc)}

# The archiver and the catalogue compiler, from apt when missing; the cross compiler and the
# Windows libraries come from scripts/windows-deps.sh.
missing=()
for tool in zip:zip msgfmt:gettext cmake:cmake; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi
prefixes=$(bash "$root/scripts/windows-deps.sh" | tail -n1)

version=$(sed -n 's/.*APP_VERSION = "\([^"]*\)".*/\1/p' "$root/calendar/vars/include/vars.h")
[ -n "$version" ] || { echo "release-windows: no APP_VERSION in calendar/vars" >&2; exit 1; }
name=Velkaro-$version-windows-x64

# No -DVELKARO_... server setting: the release speaks to the production servers.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$prefixes" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s \
  -DVELKARO_BUILD_TESTS=OFF -DVELKARO_BUILD_BENCH=OFF >&2
cmake --build "$build" -j"$jobs" --target Velkaro Updater assets >&2

folder=$build/$name
rm -rf "$folder" "$build/$name.zip"
mkdir -p "$folder"
cp "$build/Velkaro.exe" "$build/Updater.exe" "$folder/"
cp -r "$build/sounds" "$build/locales" "$folder/"
(cd "$build" && zip -q -r -X "$name.zip" "$name")
echo "$build/$name.zip"
