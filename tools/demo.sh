#!/bin/sh
# Runs the program's main job on the shipped sample: a new dictionary, the
# sample word file (the handheld's Shift-JIS, which the UTF-8 console reads
# as it is) registered into it, both listings, the debug dump and the status
# report, shown in UTF-8 (-u) whatever the terminal's locale; then the
# dictionary exported in the two desktop formats and one export imported
# into a new dictionary, which comes out the same file.
set -eu
build=${1:-build}
bin=$build/marunote
demo=$build/demo
mkdir -p "$demo"
dic=$demo/DEMO.DIC
rm -f "$dic"
say() { printf '\n$ marunote %s\n' "$*"; }
for cmd in "c -xc" "f examples/words.txt" "l" "l -xl" "DEBUG" "@"; do
  say "$cmd" -u -x -o:"$dic"
  # shellcheck disable=SC2086
  "$bin" $cmd -u -x -o:"$dic" 2>&1
done

# Export: UTF-8 TSV, and the word list in UTF-16LE (shown here in UTF-8).
tsv=$demo/words.tsv
list=$demo/words.txt
say e mozc -x -o:"$dic" ">$tsv"
"$bin" e mozc -x -o:"$dic" >"$tsv"
head -n 6 "$tsv"
echo "... ($(wc -l <"$tsv") lines)"
say e msime -x -o:"$dic" ">$list"
"$bin" e msime -x -o:"$dic" >"$list"
iconv -f UTF-16 -t UTF-8 "$list" | tr -d '\r' | head -n 10
echo "..."

# Import into a new dictionary, a dry run first.
copy=$demo/COPY.DIC
rm -f "$copy"
say c -xc -u -x -o:"$copy"
"$bin" c -xc -u -x -o:"$copy" 2>&1
say i -n -u -x -o:"$copy" "$list"
"$bin" i -n -u -x -o:"$copy" -- "$list" 2>&1
say i -u -x -o:"$copy" "$list"
"$bin" i -u -x -o:"$copy" -- "$list" 2>&1
if cmp -s "$dic" "$copy"; then echo "($copy is byte for byte $dic)"; else echo "($copy differs from $dic)"; fi
say i -u -x -o:"$copy" "$tsv"
"$bin" i -u -x -o:"$copy" -- "$tsv" 2>&1
