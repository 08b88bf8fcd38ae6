#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (GUI tests under Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
build=${VELKARO_BUILD_DIR:-$root/build}
cd "$build"
export LANG=C.UTF-8
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)" --timeout 600
