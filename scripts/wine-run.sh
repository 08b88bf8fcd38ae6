#!/usr/bin/env bash
# CTest's emulator for the Windows test programs: runs one under wine in the test prefix.
. "$(dirname "$0")/wine-env.sh"
wine_with_own_test_folders "$@"
