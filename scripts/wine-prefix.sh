#!/usr/bin/env bash
# Makes the wine prefix for the Windows tests once and starts one wine server that stays for a
# minute after its last program, so that each test program starts in a fraction of a second
# instead of one to three. Fails when wine cannot start here, saying why on standard error.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
said=$(mktemp)
trap 'rm -f "$said"' EXIT
cannot_start() {
  echo "wine cannot start: $1" >&2
  tail -n 20 "$said" >&2
  exit 1
}
command -v wine >/dev/null || cannot_start "no wine on PATH (scripts/windows-deps.sh installs it)"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")" 2>"$said" || cannot_start "no folder for the prefix $WINEPREFIX"
  wineboot -i >"$said" 2>&1 || cannot_start "making the prefix $WINEPREFIX failed (wineboot -i)"
  wineserver -w
fi
# A server that already runs for this prefix (a run just before, a run beside) is refused with a
# failure, and then serves us as well; whether wine works is what the program below tells.
wineserver -p60 || true
wine cmd /c exit 0 >"$said" 2>&1 || cannot_start "a program of the prefix $WINEPREFIX did not run (wine cmd /c exit 0)"
