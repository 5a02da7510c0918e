#!/bin/sh
# Runs the program's main job on the shipped sample: a new dictionary, the
# sample word file (the handheld's Shift-JIS, which the UTF-8 console reads
# as it is) registered into it, both listings, the debug dump and the status
# report, shown in UTF-8 (-u) whatever the terminal's locale.
set -eu
build=${1:-build}
bin=$build/marunote
demo=$build/demo
mkdir -p "$demo"
dic=$demo/DEMO.DIC
rm -f "$dic"
for cmd in "c -xc" "f examples/words.txt" "l" "l -xl" "DEBUG" "@"; do
  printf '\n$ marunote %s -u -x -o:%s\n' "$cmd" "$dic"
  # shellcheck disable=SC2086
  "$bin" $cmd -u -x -o:"$dic" 2>&1
done
