#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; does nothing when they are all there.
set -euo pipefail
pkgs=(
  build-essential cmake pkg-config gettext
  libwxgtk3.2-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libfmt-dev
  libhowardhinnant-date-dev tzdata libcanberra-dev libasound2-dev libspeechd-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth xdotool libx11-dev locales sox clang libclang-rt-14-dev
  # clang-query: the check that every path meets text through the one conversion pair.
  clang-tools
  libglib2.0-dev
  # Ed25519 test keys for the signed-list tests: the same library on both systems.
  libsodium-dev
  # The speech library's test against the real speech-dispatcher: the service, a voice, and a
  # sound server whose null sink needs no sound card.
  speech-dispatcher speech-dispatcher-espeak-ng pulseaudio
  # What a screen reader finds in the windows, read from the desktop's accessibility bus by the
  # tests: a session bus, the bus of the accessible objects, and a client of it.
  dbus-daemon at-spi2-core python3-pyatspi
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The time-locale code switches LC_TIME between these two.
need_gen=0
for l in en_US.UTF-8 id_ID.UTF-8; do
  locale -a 2>/dev/null | grep -qix "$(echo "$l" | sed 's/UTF-8/utf8/')" || need_gen=1
done
if [ "$need_gen" -eq 1 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  for l in "en_US.UTF-8 UTF-8" "id_ID.UTF-8 UTF-8"; do
    grep -qx "$l" /etc/locale.gen 2>/dev/null || echo "$l" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
fi
