#!/usr/bin/env bash
# CTest's emulator for the Windows GUI test programs, run inside tests/with-xvfb.sh: the program
# runs under wine on that Xvfb display, on a wine desktop of its own (the launcher given first,
# tests/wine_desktop), so GUI programs side by side share the warm wine server but not the
# keyboard.
set -u
display=${DISPLAY:?run inside tests/with-xvfb.sh}
launcher=$1
shift
. "$(dirname "$0")/wine-env.sh"
export DISPLAY=$display
wine_with_own_test_folders "$launcher" "$@"
