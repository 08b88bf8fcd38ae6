#!/usr/bin/env bash
# The path check against a fixture of planted faults: it must fail, and name exactly the lines
# marked "caught" (tests/path_rules/fixture), none of the allowed forms and nothing on the POSIX
# side of the OS layer.
#   run.sh CHECK_SCRIPT FIXTURE_DIR PLATFORM_INCLUDE WORK_DIR
set -euo pipefail
check=$1 fixture=$(cd "$2" && pwd) include=$3 work=$4
mkdir -p "$work"
python3 - "$fixture" "$include" "$work" <<'PY'
import json, os, sys
fixture, include, work = sys.argv[1:]
files = [os.path.join(d, f) for d, _, fs in os.walk(fixture) for f in fs if f.endswith(".cpp")]
json.dump([{"directory": work, "file": f, "arguments": ["c++", "-std=c++17", "-I", include, "-c", f]}
           for f in files], open(os.path.join(work, "compile_commands.json"), "w"))
PY
status=0
VELKARO_JOBS=2 bash "$check" --root "$fixture" "$work" >"$work/report.txt" 2>&1 || status=$?
cat "$work/report.txt"
if [ "$status" -ne 1 ]; then
  echo "FAIL: the check ended with status $status, not 1 (the planted faults)"
  exit 1
fi
expected=$(cd "$fixture" && grep -n '// caught$' violations.cpp | cut -d: -f1 | sed 's/^/violations.cpp:/' | sort)
reported=$(grep -E '^[^ ].*:[0-9]+: ' "$work/report.txt" | cut -d: -f1,2 | sort -u)
if [ "$expected" != "$reported" ]; then
  echo "FAIL: the places named differ from the planted ones"
  diff <(echo "$expected") <(echo "$reported") || true
  exit 1
fi
echo "path_rules: the check names the $(echo "$expected" | wc -l) planted faults and nothing else"
