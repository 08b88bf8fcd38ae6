#!/usr/bin/env bash
# Configures and builds into build/ (or $VELKARO_BUILD_DIR) with $VELKARO_JOBS jobs (default: one per
# processor). Extra arguments go to CMake's configure. $VELKARO_TARGETS, when set, names the only
# targets built (blank-separated); otherwise everything is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELKARO_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
for t in ${VELKARO_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j"${VELKARO_JOBS:-$(nproc)}" "${targets[@]}"
