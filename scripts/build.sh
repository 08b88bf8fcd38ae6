#!/usr/bin/env bash
# Configures and builds into build/ (or $VELKARO_BUILD_DIR) with $VELKARO_JOBS jobs (default: one per
# processor). Extra arguments go to CMake's configure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELKARO_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"${VELKARO_JOBS:-$(nproc)}"
