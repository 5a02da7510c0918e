#!/bin/sh
# tools/fuzz.sh SECONDS
#
# Builds the libFuzzer targets with clang (AddressSanitizer, UBSan,
# LeakSanitizer) in $BUILD (default: build-fuzz beside this script's tree)
# and runs each for SECONDS on a copy of its seed corpus, so the corpus in
# the tree never grows. Fails on the first crash, leak, timeout or
# out-of-memory finding; the input that caused it is left in $BUILD/findings.
set -eu

secs=${1:?usage: tools/fuzz.sh SECONDS}
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$src/build-fuzz}
case $build in /*) ;; *) build=$PWD/$build ;; esac  # the targets run from another folder
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DMARUNOTE_FUZZ=ON -DMARUNOTE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target dict_read_fuzz word_file_fuzz args_fuzz import_fuzz translation_fuzz

findings=$build/findings
mkdir -p "$findings"
work=$(mktemp -d "${TMPDIR:-/tmp}/marunote-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

status=0
for t in dict_read word_file args import translation; do
  case $t in
    dict_read) max_len=40000 ;;
    word_file) max_len=4096 ;;
    args) max_len=512 ;;
    import) max_len=8192 ;;
    translation) max_len=512 ;;
  esac
  mkdir -p "$work/$t"
  cp "$src/fuzz/corpus/$t"/* "$work/$t/"
  echo "== $t: $secs s"
  if ! (cd "$work" && "$build/fuzz/${t}_fuzz" \
        -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
        -artifact_prefix="$findings/$t-" -print_final_stats=1 \
        "$work/$t" >"$work/$t.log" 2>&1); then
    tail -n 60 "$work/$t.log"
    echo "!! $t: finding, see $findings" >&2
    status=1
  else
    grep -E '^(stat::number_of_executed_units|Done)' "$work/$t.log" || tail -n 3 "$work/$t.log"
  fi
done
exit $status
