#!/usr/bin/env bash
# Makes the calendar's eight sound effects with sox: short (well under half a second), quiet
# (peaks near -12 dBFS), 22.05 kHz 16-bit mono, each with a shape of its own so that a user
# tells the actions apart by ear. Run it from anywhere; it writes beside itself.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 22050 -b 16 -c 1)

# note FILE SECONDS WAVE FREQ[-FREQ2]: one note with a soft attack and a decaying tail.
note() {
  sox -n "${fmt[@]}" "$1" synth "$2" "$3" "$4" fade q 0.004 "$2" "$(awk -v s="$2" 'BEGIN { print s * 0.6 }')"
}
# join OUT IN...: plays the pieces one after another, then sets the level.
join() {
  local out=$1; shift
  sox "$@" "${fmt[@]}" "$out" gain -n -12
}

# start: a rising fifth, the calendar is ready.
note "$tmp/s1.wav" 0.12 sine 523.25; note "$tmp/s2.wav" 0.22 sine 783.99
join start.wav "$tmp/s1.wav" "$tmp/s2.wav"
# move: one soft, very short blip for each step through the dates.
note "$tmp/m.wav" 0.06 sine 880; join move.wav "$tmp/m.wav"
# view: two quick rising notes, the events of the day are read.
note "$tmp/v1.wav" 0.07 triangle 659.25; note "$tmp/v2.wav" 0.1 triangle 987.77
join view.wav "$tmp/v1.wav" "$tmp/v2.wav"
# tik: a dry clock tick after the time.
note "$tmp/t.wav" 0.025 square 2400; join tik.wav "$tmp/t.wav"
# info: a single bell-like note that rings out.
note "$tmp/i.wav" 0.3 sine 1046.5; join info.wav "$tmp/i.wav"
# error: a low buzz that falls.
note "$tmp/e.wav" 0.3 square 330-196; join error.wav "$tmp/e.wav"
# button: a short click, something was confirmed.
note "$tmp/b.wav" 0.05 triangle 1500-1200; join button.wav "$tmp/b.wav"
# history: three rising notes, a page of history opens.
note "$tmp/h1.wav" 0.08 sine 392; note "$tmp/h2.wav" 0.08 sine 493.88; note "$tmp/h3.wav" 0.16 sine 587.33
join history.wav "$tmp/h1.wav" "$tmp/h2.wav" "$tmp/h3.wav"
