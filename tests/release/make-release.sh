#!/usr/bin/env bash
# Builds the release with LIBRARY as its speech library and the settings given, checks that the
# archive carries LIBRARY byte for byte as nvdaControllerClient32.dll beside Velkaro.exe, and
# unpacks it afresh into UNPACKED.
#     make-release.sh LIBRARY BUILD_DIR UNPACKED -DNAME=value...
set -euo pipefail
library=$1 build=$2 unpacked=$3
shift 3
root=$(cd "$(dirname "$0")/../.." && pwd)
said=$(VELKARO_RELEASE_BUILD_DIR=$build bash "$root/scripts/release-windows.sh" --speech-library "$library" "$@")
echo "$said"
archive=${said##*$'\n'}
name=$(basename "$archive" .zip)
listing=$(cmake -E tar tf "$archive")
for entry in "$name/Velkaro.exe" "$name/nvdaControllerClient32.dll"; do
  grep -qx "$entry" <<<"$listing" || { echo "the archive holds no $entry:"$'\n'"$listing" >&2; exit 1; }
done
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$archive")
cmp "$library" "$unpacked/$name/nvdaControllerClient32.dll"
