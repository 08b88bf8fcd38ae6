#!/usr/bin/env bash
# Installs what is missing, builds what the calendar needs (not the tests), and starts the
# calendar from its program folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
# The program, its sounds and catalogues, the speech library and Updater (key U starts it).
VELKARO_TARGETS="Velkaro assets nvda_speech Updater" bash "$root/scripts/build.sh"
build=${VELKARO_BUILD_DIR:-$root/build}
cd "$build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # The speech library is looked for in the working directory. Run from a folder without it, the
  # calendar speaks nothing aloud and writes each spoken text to standard output instead, which
  # is all a machine without a display can show of it. Its program folder stays the build folder.
  work="$build/headless"
  mkdir -p "$work"
  rm -f "$work/nvdaControllerClient32.dll"
  echo "No display found: running the calendar under Xvfb; what it says appears below as" \
    "\"Simulated Speak (NVDA not loaded): ...\" lines." >&2
  cd "$work"
  exec xvfb-run -a "$build/Velkaro.exe"
fi
exec ./Velkaro.exe
