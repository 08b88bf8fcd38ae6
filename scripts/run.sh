#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calendar from its program folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
build=${VELKARO_BUILD_DIR:-$root/build}
cd "$build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the calendar under Xvfb; its spoken texts appear below." >&2
  exec xvfb-run -a ./Velkaro.exe
fi
exec ./Velkaro.exe
