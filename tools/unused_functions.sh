#!/bin/sh
# Lists the program's own out-of-line functions that nothing reachable from
# main calls, and fails when there is one: the program is built without
# optimisation or inlining, each function in a section of its own, and the
# linker is asked which sections it drops. Inline and template functions
# (in groups of their own) and the libraries' are not counted.
#
#   tools/unused_functions.sh [BUILD]     (default build-gc)
set -eu
build=${1:-build-gc}
cmake -S "$(dirname "$0")/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARUNOTE_TESTS=OFF \
  -DMARUNOTE_SANITIZE=OFF -DCMAKE_CXX_FLAGS="-O0 -fno-inline -ffunction-sections" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,--gc-sections -Wl,--print-gc-sections" >/dev/null
cmake --build "$build" --target marunote >/dev/null
rm -f "$build/marunote"
log=$(mktemp)
cmake --build "$build" --target marunote -v >"$log" 2>&1
unused=$(grep "removing unused section '\.text\." "$log" | grep -v "in file '/usr/" |
  sed -E "s/.*section '\.text\.([^']*)'.*/\1/" | grep -v '\[' | c++filt | sort -u)
rm -f "$log"
if [ -n "$unused" ]; then
  echo "functions of the program that nothing calls:"
  echo "$unused"
  exit 1
fi
echo "unused functions: none"
