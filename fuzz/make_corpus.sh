#!/bin/sh
# fuzz/make_corpus.sh [PROGRAM]
#
# Makes the seed corpus of the fuzz targets with the built program
# (default: build/marunote): dictionaries written by its commands, word
# files it lists, and the argument vectors of those commands. The outputs
# are kept in the tree under fuzz/corpus/; run this again after a change
# to the file formats.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
prog=$(cd "$(dirname "${1:-$here/../build/marunote}")" && pwd)/$(basename "${1:-$here/../build/marunote}")
out=$here/corpus
tmp=$(mktemp -d "${TMPDIR:-/tmp}/marunote-corpus.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
export LC_ALL=C

run() { "$prog" -x "$@" </dev/null >/dev/null 2>&1; }
# Word files are named relative to the scratch folder, the current one.
cd "$tmp"

# Shift-JIS words (octal bytes).
AI=$(printf '\261\262')             # ｱｲ
LOVE=$(printf '\210\244')           # 愛
INDIGO=$(printf '\227\225')         # 藍
NOUN=$(printf '\212\356\226\274\216\214')     # 基名詞
SURNAME=$(printf '\214\305\225\143\216\232')  # 固苗字
YAMADA=$(printf '\324\317\300\336') # ﾔﾏﾀﾞ
YAMADA_W=$(printf '\216\122\223\143') # 山田
KANJI=$(printf '\266\335\274\336')  # ｶﾝｼﾞ
KANJI_W=$(printf '\212\277\216\232') # 漢字

rm -rf "$out/dict_read" "$out/word_file" "$out/args" "$out/import"
mkdir -p "$out/dict_read" "$out/word_file" "$out/args" "$out/import"

# Dictionaries.
d=$tmp/d.dic
run c -xc -o:"$d"
cp "$d" "$out/dict_read/empty.dic"
run a -o:"$d" "$AI" "$LOVE" "$NOUN"
run a -o:"$d" "$AI" "$INDIGO" "$SURNAME"
run a -o:"$d" "$YAMADA" "$YAMADA_W" "$SURNAME"
run a -o:"$d" ABC abc
run a -o:"$d" 7 "$KANJI_W"
cp "$d" "$out/dict_read/few.dic"
run d -o:"$d" "$AI" "$LOVE" "$NOUN"
cp "$d" "$out/dict_read/deleted.dic"

# A word file of 1200 words that overflows the word area: the dictionary
# written from it has its last buckets cut.
awk 'BEGIN {
  n = 0
  for (a = 177; a <= 220 && n < 1200; a++)
    for (b = 177; b <= 220 && n < 1200; b += 3) {
      printf("%c%c%c,W%d,\n", a, b, 178 + n % 40, n); n++
    }
}' >"$tmp/many.txt"
run c -xc -o:"$d"
run f -o:"$d" many.txt
cp "$d" "$out/dict_read/full.dic"

# Word files: what l writes, and the same text as a DOS editor saves it.
run c -xc -o:"$d"
printf '%s,%s,%s\n%s,%s,%s\n%s,%s\n#%s,%s\n%s,a,b,%s\n' \
  "$AI" "$LOVE" "$NOUN" "$YAMADA" "$YAMADA_W" "$SURNAME" "$KANJI" "$KANJI_W" \
  "$AI" "$INDIGO" "$AI" "$NOUN" >"$tmp/w.txt"
run f -o:"$d" w.txt
"$prog" -x l -o:"$d" </dev/null >"$out/word_file/listing.txt" 2>/dev/null
tr -d '\r' <"$out/word_file/listing.txt" >"$out/word_file/lf.txt"
{ cat "$tmp/w.txt"; printf '\032%s,%s\n' "$AI" "$INDIGO"; } >"$out/word_file/ctrlz.txt"
head -n 40 "$tmp/many.txt" >"$out/word_file/many.txt"

# Import files: the exports of that dictionary in both formats, the word
# file it lists, a TSV with every kind of line an import reports on, and a
# file of each of the other converters' formats (SKK in both encodings).
"$prog" -x e -o:"$d" mozc </dev/null >"$out/import/export.tsv" 2>/dev/null
"$prog" -x e -o:"$d" msime </dev/null >"$out/import/export.txt" 2>/dev/null
cp "$out/word_file/listing.txt" "$out/import/listing.txt"
printf '# comment\nやまだ\tやま田\t姓:ja\t\nゔぃおら\tヴィオラ\t名詞\t動サ変\n'\
'だめ\t駄目\t抑制単語\t\nかお\t(^^)\t顔文字\t\nんー\tx\t名詞\t\nよし\t𠮷\t名詞\t\n'\
'\t空\t名詞\t\nあいう\t\nながいながいながいながいよみ\t長\t名詞\t\n' >"$out/import/lines.tsv"
printf '!!ATOK_TANGO_TEXT_HEADER_1\r\n!comment\r\nやまだ\t山田\t姓*\tメモ\r\nいぬ\t犬\t名詞$\r\n' >"$out/import/atok.txt"
printf '"たろう","太郎","人名"\n// comment\n"かっこ","""愛""","名詞"\n "いぬ" , 犬,普通名詞,x\n' >"$out/import/kotoeri.csv"
printf '# Gboard Dictionary version:1\nいぬ\t犬\tja-JP\nねこ\t猫\n' >"$out/import/gboard.txt"
# Gboard's export as it comes: the file in a zip, deflated as Gboard writes
# it, and stored.
python3 - "$out/import" <<'PY'
import sys, zipfile
text = open(sys.argv[1] + "/gboard.txt", "rb").read()
for name, method in (("gboard.zip", zipfile.ZIP_DEFLATED), ("gboard_stored.zip", zipfile.ZIP_STORED)):
    with zipfile.ZipFile(sys.argv[1] + "/" + name, "w", method) as z:
        info = zipfile.ZipInfo("dictionary.txt", (2026, 1, 2, 3, 4, 6))
        z.writestr(info, text, method)
PY
skk=';; -*- mode: fundamental; coding: %s -*-\n;; okuri-ari entries.\nあるk /歩/\n;; okuri-nasi entries.\n'\
'あい /愛/藍;植物/(concat "a\\057b")//\nかな /ｶﾅ/\n'
# shellcheck disable=SC2059
printf "$skk" utf-8 >"$out/import/skk_utf8.txt"
# shellcheck disable=SC2059
printf "$skk" euc-jp | iconv -f UTF-8 -t EUC-JP >"$out/import/skk_eucjp.txt"

# Argument vectors, each word ended by a zero byte, against the scratch
# dictionary d.dic and the word file w.txt of the args target.
args() { name=$1; shift; : >"$out/args/$name"; for w in marunote "$@"; do printf '%s\000' "$w" >>"$out/args/$name"; done; }
args add a -o:d.dic "$YAMADA" "$YAMADA_W" "$SURNAME"
args delete d /o=d.dic "$AI" "$LOVE"
args list l -x -o:d.dic
args list_display l -xl -o:d.dic "$AI"
args debug DEBUG -o:d.dic
args file f -o:d.dic w.txt
args clear c -xc -o:new.dic
args ask c -o:d.dic
args status @ -x -o:d.dic
args usage -x
args unknown L -o:d.dic
args import i -o:d.dic w.tsv
args import_dry_run i -n -o:d.dic w.tsv
args remove r -o:d.dic w.tsv
args export_tsv e -o:d.dic mozc
args export_word_list e -x -o:d.dic msime

ls -l "$out"/*
