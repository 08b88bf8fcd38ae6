#!/usr/bin/env bash
# Runs a test program on a display of its own inside a process namespace of its own. Where no
# namespace can be made, the tests that end processes are skipped (VK_OWN_PIDS unset).
here=$(cd "$(dirname "$0")" && pwd)
xvfb="$here/../with-xvfb.sh"
if unshare -pf --mount-proc true 2>/dev/null; then
  VK_OWN_PIDS=1 exec unshare -pf --mount-proc "$xvfb" "$@"
fi
exec "$xvfb" "$@"
