#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (GUI tests under Xvfb, a display each).
# The test build points every server at 127.0.0.1:9, where nothing listens, so no test and no
# program run by a test can reach beyond this machine; tests start their own fakes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
# The Windows side: the MinGW libraries come from a cache outside the clone, built on first use.
windows_prefixes=$(bash "$root/scripts/windows-deps.sh" | tail -n1)
export VELKARO_BUILD_DIR=${VELKARO_TEST_BUILD_DIR:-$root/build-test}
windows_build=$VELKARO_BUILD_DIR-windows
nowhere=http://127.0.0.1:9
bash "$root/scripts/build.sh" \
  -DVELKARO_MAKER_SERVER=$nowhere -DVELKARO_UPDATE_BASE_URL=$nowhere/update/ \
  -DVELKARO_HOLIDAY_API=$nowhere -DVELKARO_LIBRARY_SERVER=$nowhere \
  -DVELKARO_WEB_SEARCH=$nowhere -DVELKARO_IP_PROBE_ADDRESS=127.0.0.1
# The same OS layer built for Windows, whose tests CTest runs under wine (scripts/wine-run.sh).
cmake -S "$root" -B "$windows_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELKARO_TEST_FAKE_HTTPS="${windows_build%-windows}/tests/vk_fake_https" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$windows_prefixes" \
  -DVELKARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$windows_build" -j"${VELKARO_JOBS:-$(nproc)}"
# The parsers of what servers and the cache file hand us get a short fuzzing run each.
bash "$root/fuzz/run.sh" "${VELKARO_FUZZ_SECONDS:-15}"
export LANG=C.UTF-8
# GUI test programs start their own Xvfb display (tests/with-xvfb.sh).
(cd "$VELKARO_BUILD_DIR" && ctest --output-on-failure -j"${VELKARO_JOBS:-$(nproc)}" --timeout 600)
if bash "$root/scripts/wine-prefix.sh"; then
  (cd "$windows_build" && ctest --output-on-failure -j"${VELKARO_JOBS:-$(nproc)}" --timeout 600)
else
  echo "Windows tests skipped: wine cannot start on this machine"
fi
