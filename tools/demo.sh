#!/bin/sh
# Runs the program's main job on the shipped sample: a new dictionary, the
# sample word file (Shift-JIS) registered into it, both listings, the debug
# dump and the status report, shown in UTF-8 (-u).
set -eu
build=${1:-build}
bin=$build/marunote
demo=$build/demo
mkdir -p "$demo"
dic=$demo/DEMO.DIC
rm -f "$dic"
say() { printf '\n$ marunote %s\n' "$*"; }
say c -xc -o:"$dic"
"$bin" c -xc -u -o:"$dic" 2>&1
# The word file is Shift-JIS, so this one command speaks Shift-JIS too.
say f -o:"$dic" examples/words.txt
"$bin" f -o:"$dic" examples/words.txt 2>&1 | iconv -f CP932 -t UTF-8 | tr -d '\r'
for cmd in "l" "l -xl" "DEBUG" "@"; do
  say $cmd -u -x -o:"$dic"
  # shellcheck disable=SC2086
  "$bin" $cmd -u -x -o:"$dic" 2>&1
done
