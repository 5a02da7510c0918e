#!/bin/sh
# The build tool of the part-of-speech map takes the shipped map and refuses
# each kind of malformed one.
#
#   embed_pos_map_test.sh TOOL pos_map.txt messages.txt
set -u
tool=$1 map=$2 catalogue=$3
tmp=$(mktemp -d "${TMPDIR:-/tmp}/pos-map.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
tab=$(printf '\t')
status=0

"$tool" "$map" "$catalogue" "$tmp/out.cpp" || { echo "the shipped map is refused"; status=1; }

refused() {  # name, then a sed script that breaks the map
  sed "$2" "$map" >"$tmp/$1.txt"
  if "$tool" "$tmp/$1.txt" "$catalogue" "$tmp/$1.cpp" 2>"$tmp/$1.err"; then
    echo "not refused: $1"
    status=1
  elif ! grep -q "$1.txt:" "$tmp/$1.err"; then
    echo "refused without naming the map: $1: $(cat "$tmp/$1.err")"
    status=1
  fi
}
refused row_missing '/^row\t基連体/d'
refused rows_swapped '/^row\t固名前/{h;d};/^row\t固地名/G'
refused unknown_abbreviation 's/^row\t基名詞/row\t基名辞/'
refused empty_field "s/^row${tab}固苗字${tab}姓/row${tab}固苗字${tab}/"
refused too_many_fields 's/^skip\t抑制単語$/skip\t抑制単語\tx/'
refused name_twice '$a\
name\t人名\t固苗字'
refused name_to_unknown 's/^name\t人名\t固名前/name\t人名\t固名字/'
refused skip_also_mapped 's/^skip\t抑制単語/skip\t名詞/'
refused locale_colon 's/^name\t人名/name\t人名:ja/'
refused unknown_kind 's/^name\t人名/alias\t人名/'
refused name_half_width 's/^name\t形容詞ガル/name\t形容詞ｶﾞﾙ/'
refused name_full_width_digit 's/^noclass\t丁寧1接頭語/noclass\t丁寧１接頭語/'
refused name_with_space 's/^discard\tナ変動詞/discard\t ナ変動詞/'
refused name_too_long '$a\
noclass\tあいうえおかきくけこさしすせそたちつてと'
refused row_name_folds 's/^row\t基接続\t接続詞/row\t基接続\t接続詞\xef\xbc\x91/'
refused noclass_also_mapped 's/^noclass\t数$/noclass\t名詞/'
refused discard_also_noclass 's/^discard\tナ変動詞/discard\t数/'
refused kotoeri_name_elsewhere "s/^row${tab}固会社${tab}\\(.*\\)${tab}社名$/row${tab}固会社${tab}\\1${tab}組織/"
refused atok_name_unknown "s/^row${tab}基連体${tab}\\(.*\\)${tab}連体詞${tab}連体詞$/row${tab}基連体${tab}\\1${tab}連体の詞${tab}連体詞/"
refused discard_twice '$a\
discard\tナ変動詞'
refused format_missing '/^format\tmsime/d'
refused format_after_rows '/^format\tmozc/d;$a\
format\tmozc'
exit $status
