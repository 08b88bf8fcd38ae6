#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (GUI tests under Xvfb, a display each).
# The test build points every server at 127.0.0.1:9, where nothing listens, so no test and no
# program run by a test can reach beyond this machine; tests start their own fakes.
# The suite then runs a second time, built with AddressSanitizer and UndefinedBehaviorSanitizer
# into a folder of its own, so memory faults and undefined behaviour fail the command too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
# The Windows side: the MinGW libraries come from a cache outside the clone, built on first use.
windows_prefixes=$(bash "$root/scripts/windows-deps.sh" | tail -n1)
build=${VELKARO_TEST_BUILD_DIR:-$root/build-test}
windows_build=$build-windows
jobs=${VELKARO_JOBS:-$(nproc)}
nowhere=http://127.0.0.1:9
servers=(-DVELKARO_MAKER_SERVER=$nowhere -DVELKARO_UPDATE_BASE_URL=$nowhere/update/
  -DVELKARO_HOLIDAY_API=$nowhere -DVELKARO_LIBRARY_SERVER=$nowhere
  -DVELKARO_WEB_SEARCH=$nowhere -DVELKARO_IP_PROBE_ADDRESS=127.0.0.1)
export LANG=C.UTF-8
run_suite() {
  # GUI test programs start their own Xvfb display (tests/with-xvfb.sh).
  (cd "$1" && ctest --output-on-failure -j"$jobs" --timeout 600)
}

VELKARO_BUILD_DIR=$build bash "$root/scripts/build.sh" "${servers[@]}"
# The same OS layer built for Windows, whose tests CTest runs under wine (scripts/wine-run.sh).
# Line tables only: full debug information would make the build several times larger, and
# under wine a backtrace's file and line are what is read.
windows_flags="-O2 -g1 -DNDEBUG"
cmake -S "$root" -B "$windows_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$windows_flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$windows_flags" \
  -DVELKARO_TEST_FAKE_HTTPS="${windows_build%-windows}/tests/vk_fake_https" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$windows_prefixes" \
  -DVELKARO_BUILD_BENCH=OFF "${servers[@]}" >/dev/null
cmake --build "$windows_build" -j"$jobs"
# UTF-8 text becomes a path, and a path text, only through platform::fs's conversion pair: clang
# reads every source of both builds and names each place that takes another road.
VELKARO_JOBS=$jobs bash "$root/scripts/check-paths.sh" "$build" "$windows_build"
# The parsers of what servers, the settings file, the catalogues, the manifest and the cache file
# hand us get a short fuzzing run each.
bash "$root/fuzz/run.sh" "${VELKARO_FUZZ_SECONDS:-15}"
run_suite "$build"

# Leaks are not checked: the toolkit keeps its own allocations until the process ends.
sanitized=${VELKARO_SANITIZE_BUILD_DIR:-$build-sanitize}
# g++ warns of uninitialised members inside std::regex under AddressSanitizer alone (a false
# alarm of its instrumented code, not of ours); the unsanitized build keeps that warning.
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-maybe-uninitialized"
VELKARO_BUILD_DIR=$sanitized bash "$root/scripts/build.sh" "${servers[@]}" -DVELKARO_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
echo "== the suite under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$sanitized"

# The Windows suite is skipped only when asked; a wine that cannot start fails the command.
if [ "${VELKARO_SKIP_WINDOWS_TESTS:-}" = 1 ]; then
  echo "== the Windows build's tests under wine: skipped, as VELKARO_SKIP_WINDOWS_TESTS=1 asks"
  exit 0
fi
if ! bash "$root/scripts/wine-prefix.sh"; then
  echo "The Windows build's tests cannot run under wine (above); VELKARO_SKIP_WINDOWS_TESTS=1 skips them." >&2
  exit 1
fi
echo "== the Windows build's tests under wine"
run_suite "$windows_build"
