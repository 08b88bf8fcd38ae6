#!/usr/bin/env bash
# CTest's emulator for the Windows client's tests: starts the Linux fake HTTPS servers
# (vk_fake_https, given first), runs the test program under wine with their ports in the
# environment, and ends the servers after it, whatever way it ends.
set -uo pipefail
fake=$1; shift
folder=$(mktemp -d)
"$fake" "$folder" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$folder"' EXIT
for _ in $(seq 300); do  # 30 s at most, for a machine under load
  [ -f "$folder/servers" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -f "$folder/servers" ]; then
  echo "with-fake-https: the fake servers did not start" >&2
  exit 1
fi
. "$folder/servers"
"$(dirname "$0")/../../scripts/wine-run.sh" "$@"
