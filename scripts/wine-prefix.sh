#!/usr/bin/env bash
# Makes the wine prefix for the Windows tests once and starts one wine server that stays for a
# minute after its last program, so that each test program starts in a fraction of a second
# instead of one to three. Fails when wine cannot start here.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# A server that already runs for this prefix (a run just before, a run beside) is refused with a
# failure, and then serves us as well; whether wine works is what the program below tells.
wineserver -p60 || true
wine cmd /c exit 0 >/dev/null 2>&1
