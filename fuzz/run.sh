#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, every library instrumented) in
# a build folder of their own and runs each for a fixed time on a copy of its seed corpus.
# Usage: fuzz/run.sh [seconds per target, default 15]. Exits non-zero on the first finding; the
# input that caused it is left in <build>/fuzz/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-15}
build=${VELKARO_FUZZ_BUILD_DIR:-$root/build-fuzz}
nowhere=http://127.0.0.1:9
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DVELKARO_BUILD_TESTS=OFF -DVELKARO_BUILD_BENCH=OFF \
  -DVELKARO_MAKER_SERVER=$nowhere -DVELKARO_UPDATE_BASE_URL=$nowhere/update/ \
  -DVELKARO_HOLIDAY_API=$nowhere -DVELKARO_LIBRARY_SERVER=$nowhere \
  -DVELKARO_WEB_SEARCH=$nowhere -DVELKARO_IP_PROBE_ADDRESS=127.0.0.1 >/dev/null
targets=(public_answer custom_document cache_plaintext manifest settings_file catalogue)
cmake --build "$build" -j8 --target "${targets[@]/#/fuzz_}"
mkdir -p "$build/fuzz/artifacts"
for name in "${targets[@]}"; do
  work=$(mktemp -d)
  cp "$root/fuzz/corpus/$name/"* "$work/"
  echo "== fuzz_$name for ${seconds}s"
  status=0
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$build/fuzz/artifacts/$name-" -print_final_stats=1 "$work" 2>&1 | tail -n 8 || status=$?
  rm -rf "$work"
  [ "$status" -eq 0 ] || { echo "fuzz_$name found a fault (status $status)"; exit 1; }
done
