#!/usr/bin/env bash
# Runs a command on a display of its own, so GUI test programs running side by side never share
# focus or keyboard. Xvfb picks a free display number itself (-displayfd), which avoids the races
# of probing for one.
set -u
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 20 display_number <"$fifo" || { echo "Xvfb did not start" >&2; kill $xvfb_pid 2>/dev/null; rm -f "$fifo"; exit 1; }
rm -f "$fifo"
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null' EXIT
DISPLAY=":$display_number" "$@"
exit $?
