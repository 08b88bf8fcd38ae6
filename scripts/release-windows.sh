#!/usr/bin/env bash
# Builds the Windows x64 release into build-release-windows/ (or $VELKARO_RELEASE_BUILD_DIR) and
# packs it as Velkaro-<version>-windows-x64.zip there: Velkaro.exe, Updater.exe, sounds/ and
# locales/ in one folder of that name, and the speech library when one is given. The time zones
# come from Windows' own table, so nothing else ships.
#
#     bash scripts/release-windows.sh --speech-library FILE [-DNAME=value...]
#     bash scripts/release-windows.sh -DVELKARO_TRUSTED_SPEECH_DIGESTS=<sha256>[;<sha256>...] [-DNAME=value...]
#     bash scripts/release-windows.sh --silent-release [-DNAME=value...]
#
# Each -DNAME=value is a build setting (README, Build settings); a setting not given has its
# production default, whatever an earlier run gave it. The calendar loads only a speech library
# whose digest it trusts, so a release without a trusted digest could never speak: it is refused
# unless --silent-release asks for just that. --speech-library FILE (NVDA's x64 controller client)
# goes into the archive as nvdaControllerClient32.dll and its digest joins the trusted ones, so a
# release unpacked where its user cannot write (the first start could not save a download there)
# still speaks; a FILE the calendar could not use is refused. Prints the settings the release was
# built with, then the archive's path last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELKARO_RELEASE_BUILD_DIR:-$root/build-release-windows}
jobs=${VELKARO_JOBS:-$(nproc)}

refuse() {
  echo "release-windows: $1" >&2
  exit 2
}

settings=()
silent=false
library=""
while [ $# -gt 0 ]; do
  case $1 in
    --silent-release) silent=true ;;
    --speech-library)
      [ $# -ge 2 ] && [ -n "$2" ] || refuse "--speech-library needs a FILE: the NVDA x64 controller client to ship"
      library=$2
      shift ;;
    -D?*=*) settings+=("$1") ;;
    *) refuse "not a build setting (-DNAME=value), --speech-library FILE nor --silent-release: $1" ;;
  esac
  shift
done
if [ -n "$library" ] && $silent; then
  refuse "--silent-release builds a release that never speaks; it cannot carry a --speech-library"
fi

digests=""
others=()
for setting in "${settings[@]}"; do
  case $setting in
    -DVELKARO_TRUSTED_SPEECH_DIGESTS=* | -DVELKARO_TRUSTED_SPEECH_DIGESTS:*=*) digests=${setting#*=} ;;
    *) others+=("$setting") ;;
  esac
done
# The library shipped is trusted by its own digest, beside any the library server may serve.
if [ -n "$library" ]; then
  [ -f "$library" ] && [ -r "$library" ] || refuse "--speech-library: no file to read at $library"
  digests="${digests:+$digests;}$(sha256sum <"$library" | cut -c1-64)"
  settings=("${others[@]}" "-DVELKARO_TRUSTED_SPEECH_DIGESTS=$digests")
fi
IFS=';' read -r -a digest_list <<<"$digests"
for digest in "${digest_list[@]}"; do
  digest=${digest//[[:space:]]/}
  [[ -z $digest || $digest =~ ^[0-9A-Fa-f]{64}$ ]] ||
    refuse "VELKARO_TRUSTED_SPEECH_DIGESTS: '$digest' is not a SHA-256 digest (64 hexadecimal characters)"
done
if [[ -z ${digests//[;[:space:]]/} ]] && ! $silent; then
  refuse "no trusted digest of the speech library: the release's Velkaro.exe would refuse every
nvdaControllerClient32.dll, and its users would hear the sounds only. Ship the NVDA x64 controller
client in the release:
  --speech-library nvdaControllerClient32.dll
or give the SHA-256 digest of the one that the library server serves (several separated by ';'):
  -DVELKARO_TRUSTED_SPEECH_DIGESTS=\$(sha256sum nvdaControllerClient32.dll | cut -c1-64)
or --silent-release for a release that never speaks."
fi

# The archiver and the catalogue compiler, from apt when missing; the cross compiler and the
# Windows libraries come from scripts/windows-deps.sh.
missing=()
for tool in zip:zip msgfmt:gettext cmake:cmake python3:python3; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi
# A library of another architecture, a program or one without the speaking function would leave
# the release mute all the same.
if [ -n "$library" ]; then
  why=$(python3 "$root/scripts/check-speech-library.py" "$library" 2>&1) || refuse "--speech-library: $why"
fi
prefixes=$(bash "$root/scripts/windows-deps.sh" | tail -n1)

version=$(sed -n 's/.*APP_VERSION = "\([^"]*\)".*/\1/p' "$root/calendar/vars/include/vars.h")
[ -n "$version" ] || { echo "release-windows: no APP_VERSION in calendar/vars" >&2; exit 1; }
name=Velkaro-$version-windows-x64

# A fresh cache: the release has the settings of this run and the defaults, nothing left over.
mkdir -p "$build"
rm -f "$build/CMakeCache.txt"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$prefixes" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s \
  -DVELKARO_BUILD_TESTS=OFF -DVELKARO_BUILD_BENCH=OFF "${settings[@]}" 2>&1 | tee "$build/configure.log" >&2
# A mistyped name would leave its setting at the default without a word.
unused=$(sed -n '/Manually-specified variables were not used by the project/,/^[^ ]/p' "$build/configure.log" |
  sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\)$/\1/p' | paste -sd ' ')
[ -z "$unused" ] || refuse "not a setting of the project (README, Build settings): $unused"
cmake --build "$build" -j"$jobs" --target Velkaro Updater assets >&2

folder=$build/$name
rm -rf "$folder" "$build/$name.zip"
mkdir -p "$folder"
cp "$build/Velkaro.exe" "$build/Updater.exe" "$folder/"
[ -z "$library" ] || cp "$library" "$folder/nvdaControllerClient32.dll"
cp -r "$build/sounds" "$build/locales" "$folder/"
(cd "$build" && zip -q -r -X "$name.zip" "$name")
echo "$name was built with:"
# The cache key is a secret of the release: said to be set, never shown.
cmake -N -LA "$build" | sed -n 's/^\(VELKARO_[A-Z_]*\):STRING=/\1=/p' | while IFS= read -r line; do
  case $line in VELKARO_CACHE_KEY=?*) line="VELKARO_CACHE_KEY=(set, not shown)" ;; esac
  echo "  $line"
done
[ -z "$library" ] || echo "  and carries $library as nvdaControllerClient32.dll"
echo "$build/$name.zip"
