#!/usr/bin/env bash
# Installs the MinGW-w64 cross compiler and wine from apt, and builds wxWidgets (MSW, static),
# GoogleTest and libsodium (static) for MinGW from Debian's own sources into a cache outside the
# clone, beside the header-only form of cpp-httplib (for the tests' fake servers). Each library goes into a folder keyed by its Debian version, the compiler's version and
# its configure line, so a warm run does nothing and any change builds afresh.
# Prints, as its last line on stdout, the ;-separated prefixes for CMAKE_PREFIX_PATH.
# Progress and the build logs go to stderr and to files in the cache.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${VELKARO_WINDOWS_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velkaro/windows-deps}
jobs=${VELKARO_DEPS_JOBS:-${VELKARO_JOBS:-6}}
host=x86_64-w64-mingw32
mkdir -p "$cache"
say() { echo "windows-deps: $*" >&2; }

install_packages() {
  # libgnutls30 is only a recommendation of wine, but its TLS needs it; the autotools rebuild
  # libsodium's configure, which Debian's source ships without.
  local pkgs=(g++-mingw-w64-x86-64-posix wine wine64 libgnutls30 libz-mingw-w64-dev
              autoconf automake libtool make dpkg-dev googletest "${header_packages[@]}") missing=() p
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  say "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

# The source package's version as apt knows it from the binary package built from it.
source_version() {
  apt-cache show --no-all-versions "$1" | awk '
    /^Version:/ { v = $2 } /^Source:/ && $3 ~ /^\(/ { s = $3; gsub(/[()]/, "", s) }
    END { print (s != "" ? s : v) }'
}

# A private apt set-up that knows the deb-src counterparts of the machine's own source lines;
# the machine's apt sources stay untouched.
private_apt() {
  local dir=$cache/apt
  if [ ! -f "$dir/ready" ]; then
    rm -rf "$dir"; mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/archives/partial"
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
    done > "$dir/sources.list"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$dir/sources.list.d/$(basename "$f")"
    done
    cat > "$dir/apt.conf" <<EOF
Dir::Etc::SourceList "$dir/sources.list";
Dir::Etc::SourceParts "$dir/sources.list.d";
Dir::State::Lists "$dir/lists";
Dir::Cache "$dir";
Dir::Cache::archives "$dir/archives";
EOF
    APT_CONFIG=$dir/apt.conf apt-get update -q >&2 || say "some deb-src lists could not be read"
    touch "$dir/ready"
  fi
  echo "$dir/apt.conf"
}

# Unpacks Debian's source of package $1 into folder $2 and prints the unpacked tree.
fetch_source() {
  local conf; conf=$(private_apt)
  rm -rf "$2"; mkdir -p "$2"
  (cd "$2" && APT_CONFIG=$conf apt-get source -q "$1" >&2)
  find "$2" -mindepth 1 -maxdepth 1 -type d | head -n1
}

key_of() { printf '%s\n' "$@" "$($host-g++-posix --version | head -n1)" | sha256sum | cut -c1-16; }

# Builds into $cache/$name-$key unless it is complete there. The libraries are installed in their
# final folder (their configuration files name it), which counts only once it is marked complete.
build_cached() {
  local name=$1 key=$2 fn=$3 prefix=$cache/$1-$2
  if [ ! -f "$prefix/.complete" ]; then
    # A work folder per key: runs from other clones beside this one build their own.
    local work=$cache/work-$name-$2 start=$SECONDS
    rm -rf "$work" "$prefix"; mkdir -p "$work"
    say "building $name into $prefix (log: $work.log)"
    # In a process of its own: its folder changes stay there, and it stops at its first failure
    # (a function called under "if" would run on past one).
    "$fn" "$work" "$prefix" > "$work.log" 2>&1 &
    if ! wait $!; then
      tail -n 40 "$work.log" >&2; say "building $name failed"; exit 1
    fi
    touch "$prefix/.complete"
    rm -rf "$work"
    say "$name built in $((SECONDS - start)) s"
  fi
  prefixes+=("$prefix")
}

# The posix thread model throughout, whichever one the plain compiler names point to.
compilers=(CC=$host-gcc-posix CXX=$host-g++-posix)
wx_configure=(--host=$host --with-msw --disable-shared --enable-unicode --enable-accessibility
  --with-zlib=sys --without-libpng --without-libjpeg --without-libtiff --without-expat
  --without-liblzma --without-libcurl --without-opengl --with-regex=builtin --disable-svg
  --disable-xrc --disable-html --disable-webview --disable-mediactrl --disable-stc
  --disable-richtext --disable-ribbon --disable-propgrid --disable-aui --disable-webrequest
  --disable-sockets --disable-protocols --disable-url --disable-fs_inet --disable-tests)
build_wx() {
  local src; src=$(fetch_source wxwidgets3.2 "$1/src")
  mkdir -p "$1/build" && cd "$1/build"
  "$src/configure" --prefix="$2" "${wx_configure[@]}" "${compilers[@]}"
  make -j"$jobs" && make install
}

gtest_configure=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF)
build_gtest() {
  cmake -S /usr/src/googletest -B "$1" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$2" "${gtest_configure[@]}"
  cmake --build "$1" -j"$jobs" && cmake --install "$1"
}

sodium_configure=(--host=$host --disable-shared --enable-static --disable-pie)
build_sodium() {
  local src; src=$(fetch_source libsodium "$1/src")
  cd "$src"
  [ -x configure ] || autoreconf -fi
  ./configure --prefix="$2" "${sodium_configure[@]}" "${compilers[@]}"
  make -j"$jobs" && make install
}

# The header-only libraries (JSON, named placeholders, calendar arithmetic) are the same for
# every system: Debian's own headers, copied into a prefix of their own so that the Windows build
# never sees the rest of /usr/include.
header_packages=(nlohmann-json3-dev libfmt-dev libhowardhinnant-date-dev)
stage_headers() {
  mkdir -p "$2/include"
  cp -r /usr/include/nlohmann /usr/include/fmt /usr/include/date "$2/include/"
}

# The tests' fake servers: Debian's cpp-httplib is a compiled Linux library, but its source
# package holds the single header the library is split from, which builds for MinGW as it stands.
stage_httplib() {
  local src; src=$(fetch_source cpp-httplib "$1/src")
  mkdir -p "$2/include"
  cp "$src/httplib.h" "$2/include/" && cp "$src/LICENSE" "$2/"
}

install_packages
prefixes=()
build_cached wxwidgets "$(key_of "$(source_version libwxbase3.2-1)" "${wx_configure[@]}")" build_wx
build_cached googletest "$(key_of "$(source_version googletest)" "${gtest_configure[@]}" \
  "$(sha256sum "$root/cmake/mingw-w64-x86_64.cmake")")" build_gtest
build_cached libsodium "$(key_of "$(source_version libsodium23)" "${sodium_configure[@]}")" build_sodium
build_cached headers "$(key_of $(dpkg-query -W -f='${Package}=${Version} ' "${header_packages[@]}"))" stage_headers
build_cached httplib "$(key_of "$(source_version libcpp-httplib-dev)" header-only)" stage_httplib
(IFS=';'; echo "${prefixes[*]}")
