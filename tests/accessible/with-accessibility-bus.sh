#!/usr/bin/env bash
# Runs a command on a session bus of its own, with a runtime folder of its own, where the bus of
# the accessible objects puts its socket (without one it is a fixed folder of the home), so test
# programs running side by side never share either.
set -u
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$@"
