#!/bin/sh
# Runs the program's main job on the shipped sample: a new dictionary,
# the sample word file registered into it, both listings, the debug dump
# and the status report. Shift-JIS output is shown through iconv.
set -eu
build=${1:-build}
bin=$build/marunote
demo=$build/demo
mkdir -p "$demo"
dic=$demo/DEMO.DIC
show() { iconv -f CP932 -t UTF-8 | tr -d '\r'; }
run() {
  printf '\n$ marunote %s\n' "$*"
  "$bin" "$@" 2>&1 | show
}
rm -f "$dic"
run c -xc -o:"$dic"
run f -o:"$dic" examples/words.txt
run l -x -o:"$dic"
run l -x -xl -o:"$dic"
run DEBUG -x -o:"$dic"
run @ -x -o:"$dic"
