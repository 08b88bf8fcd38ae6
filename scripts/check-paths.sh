#!/usr/bin/env bash
# Fails, naming file, line and rule, where our sources turn UTF-8 text into a path, or a path into
# narrow text, by any road but platform::fs::path_from_utf8 and path_to_utf8 (the rules:
# scripts/path-rules.query). The compiler's own view of every source of the given build folders
# (their compile_commands.json), so an implicit conversion at a call is caught as well as a
# written one.
#
#   check-paths.sh [--root DIR] BUILD_DIR...
#
# Only files under DIR (the repository by default), outside the build folders, are judged, but for
# the POSIX side of the OS layer (platform/src/posix/), where a path is its bytes and nothing is
# converted. The Windows build's sources are read as clang sees them for MinGW.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
if [ "${1:-}" = --root ]; then
  root=$(cd "$2" && pwd)
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--root DIR] BUILD_DIR..." >&2; exit 2; }
command -v clang-query >/dev/null || { echo "check-paths: clang-query is missing (Debian: clang-tools)" >&2; exit 2; }
jobs=${VELKARO_JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bytes_side="$root/platform/src/posix"

builds=()
for build in "$@"; do builds+=("$(cd "$build" && pwd)"); done
for build in "${builds[@]}"; do
  [ -f "$build/compile_commands.json" ] || { echo "check-paths: no compile_commands.json in $build" >&2; exit 2; }
  # A cross build's compiler names the target. Clang is told it and given that compiler's own
  # C++ and system headers in place of its guesses (which reach into this machine's /usr/include),
  # with its own built-in headers.
  extra=()
  compiler=$(python3 -c 'import json,sys,shlex; e=json.load(open(sys.argv[1]))[0]; print((e.get("arguments") or shlex.split(e["command"]))[0])' "$build/compile_commands.json")
  case $(basename "$compiler") in
    x86_64-w64-mingw32-*)
      extra=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc)
      while read -r dir; do
        dir=$(realpath -m "$dir")
        case $dir in
          */include|*/include-fixed) [[ $dir == */lib/gcc/* ]] && continue ;;
        esac
        [[ $dir == */x86_64-w64-mingw32/include ]] && extra+=("--extra-arg=-isystem$(clang -print-resource-dir)/include")
        extra+=("--extra-arg=-isystem$dir")
      done < <("$compiler" -xc++ -E -v /dev/null 2>&1 | sed -n '/<...> search starts/,/End of search/p' | sed -n 's/^ //p')
      ;;
  esac
  python3 - "$build/compile_commands.json" "$root" "$bytes_side" "${builds[@]}" >"$work/files" <<'EOF'
import json, os, sys
entries = json.load(open(sys.argv[1]))
root, bytes_side, builds = sys.argv[2], sys.argv[3], sys.argv[4:]
inside = lambda f, d: os.path.commonpath([f, d]) == d
for f in sorted({os.path.realpath(os.path.join(e["directory"], e["file"])) for e in entries}):
    if inside(f, root) and not inside(f, bytes_side) and not any(inside(f, b) for b in builds):
        print(f)
EOF
  n=$(wc -l <"$work/files")
  echo "check-paths: $n sources of $build"
  [ "$n" -gt 0 ] || continue
  # Two files per clang-query (it holds the syntax tree of every file it was given, some hundred
  # megabytes each), several clang-queries at once, each into a file of its own.
  xargs -a "$work/files" -d '\n' -n 2 -P "$jobs" sh -c \
    'out=$(mktemp "$0/out.XXXXXX"); clang-query "$@" >"$out" 2>&1 || echo "clang-query failed" >>"$out"' \
    "$work" -p "$build" "${extra[@]}" -f "$here/path-rules.query"
done

python3 - "$root" "$bytes_side" "${builds[@]}" "$work"/out.* <<'EOF'
import os, re, sys
root, bytes_side, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
builds = [a for a in rest if not os.path.basename(a).startswith("out.")]
outs = [a for a in rest if os.path.basename(a).startswith("out.")]
inside = lambda f, d: os.path.commonpath([f, d]) == d
found, broken = set(), []
note = re.compile(r'^(/.*?):(\d+):(\d+): note: "(.*)" binds here$')
for out in outs:
    for line in open(out, errors="replace"):
        line = line.rstrip("\n")
        m = note.match(line)
        if m:
            f = os.path.realpath(m.group(1))
            if inside(f, root) and not any(inside(f, b) for b in builds) and not inside(f, bytes_side):
                found.add((os.path.relpath(f, root), int(m.group(2)), m.group(4)))
        elif re.search(r": (fatal )?error: |^clang-query failed|^Error while processing", line):
            broken.append(line)
for f, n, rule in sorted(found):
    text = open(os.path.join(root, f), errors="replace").read().split("\n")[n - 1].strip()
    print(f"{f}:{n}: {rule}\n    {text}")
for line in broken[:20]:
    print("check-paths: " + line)
if found or broken:
    print(f"check-paths: {len(found)} place(s) outside the conversion pair" +
          (f", {len(broken)} source error(s)" if broken else ""))
    sys.exit(1)
print("check-paths: every path meets text through the conversion pair")
EOF
