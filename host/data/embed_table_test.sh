#!/bin/sh
# The builder of the code tables takes each shipped table and refuses each
# kind of malformed one, naming the line and why.
#
#   embed_table_test.sh TOOL cp932.txt jis.txt
set -u
tool=$1 cp932=$2 jis=$3
tmp=$(mktemp -d "${TMPDIR:-/tmp}/code-table.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
status=0

"$tool" cp932 "$cp932" "$tmp/cp932.cpp" || { echo "the shipped cp932 table is refused"; status=1; }
"$tool" jis "$jis" "$tmp/jis.cpp" || { echo "the shipped jis table is refused"; status=1; }

refused() {  # table (cp932 or jis), name, a sed script that breaks it, the reason it must give
  eval "table=\$$1"
  broken=$tmp/$1-$2
  sed "$3" "$table" >"$broken.txt"
  if cmp -s "$table" "$broken.txt"; then
    echo "the sed script changes nothing: $1 $2"
    status=1
  elif "$tool" "$1" "$broken.txt" "$broken.cpp" 2>"$broken.err"; then
    echo "not refused: $1 $2"
    status=1
  elif ! grep -q "^$broken.txt:[0-9]*: $4" "$broken.err"; then
    echo "refused without the line and reason \"$4\": $1 $2: $(cat "$broken.err")"
    status=1
  fi
}
refused cp932 too_few_fields 's/^8140\tU+3000\t.*/8140\tU+3000/' 'not three or four fields'
refused cp932 unknown_fourth_field '0,/\tone-way$/s//\tone way/' 'a fourth field that is not one-way'
refused cp932 no_code_both_ways 's/^-\t\(U+E0000\t.*\)\tone-way$/-\t\1/' 'a character of no code that is not one-way'
refused cp932 code_not_hex 's/^8140\t/814G\t/' 'a code that is not two or four hex digits'
refused cp932 code_in_lower_case 's/^81A0\t/81a0\t/' 'a code that is not two or four hex digits'
refused cp932 code_of_three_digits 's/^8140\t/814\t/' 'a code that is not two or four hex digits'
refused cp932 pair_without_lead_byte 's/^8140\t/A040\t/' 'a two-byte code that is none'
refused cp932 pair_with_control_byte 's/^8140\t/811F\t/' 'a two-byte code that is none'
refused cp932 single_lead_byte 's/^A1\t/81\t/' 'a one-byte code that is a lead byte'
refused cp932 ascii_code 's/^A1\t/41\t/' 'an ASCII code'
refused cp932 one_way_to_no_character 's/^8160\t\(U+301C\t.*\tone-way\)$/8540\t\1/' 'a one-way code with no character of its own'
refused cp932 scalar_malformed 's/^8140\tU+3000/8140\tU+30/' 'no scalar of the form U+XXXX'
refused cp932 scalar_surrogate 's/^8140\tU+3000/8140\tU+D800/' 'no scalar of the form U+XXXX'
refused cp932 scalar_past_unicode 's/^-\tU+E0000/-\tU+110000/' 'no scalar of the form U+XXXX'
refused cp932 scalar_ascii 's/^A1\tU+FF61\t.*/A1\tU+0041\tA/' 'an ASCII character'
refused cp932 own_outside_plane 's/^8140\tU+3000\t.*/8140\tU+20000\t\xF0\xA0\x80\x80/' "a code's own character outside the first plane"
refused cp932 own_sentinel 's/^8140\tU+3000\t.*/8140\tU+FFFF\t\xEF\xBF\xBF/' "a code's own character outside the first plane"
refused cp932 character_not_scalar 's/^8140\tU+3000\t.*/8140\tU+3000\tX/' 'a character that is not the UTF-8 of its scalar'
refused cp932 character_with_cr 's/^8140\tU+3000\t.*/&\r/' 'a character that is not the UTF-8 of its scalar'
refused cp932 lines_swapped '/^8140\t/{h;d};/^8141\t/G' 'a line not after the one above it'
refused cp932 one_way_before_own '/^8160\tU+FF5E\t/{h;d};/^8160\tU+301C\t/G' 'a one-way code with no character of its own'
refused cp932 character_twice 's/^8141\tU+3001\t.*/8141\tU+3000\t\xE3\x80\x80/' 'a character given twice'
refused cp932 code_with_two_own 's/^8141\t/8140\t/' 'a code with a second character of its own'
refused jis too_few_fields 's/^0208\tA1A1\tU+3000\t.*/0208\tA1A1\tU+3000/' 'not four fields'
refused jis unknown_set 's/^0208\tA1A1\t/0209\tA1A1\t/' 'a set that is none'
refused jis set_out_of_order '$s/$/\n0208\tFEFE\tU+3000\t\xE3\x80\x80/' 'a set out of order'
refused jis pair_in_plane_2 's/^0208\tA1A1\t/0208\t8FA1A1\t/' 'bytes that are no character of the set'
refused jis byte_below_a1 's/^0208\tA1A2\t/0208\tA1A0\t/' 'bytes that are no character of the set'
refused jis jis0212_as_pair 's/^0212\t8FA2AF\t/0212\tA2AF\t/' 'bytes that are no character of the set'
refused jis jis0213_of_0208_cell 's/^0213\tA2AF\t/0213\tA2A1\t/' 'a 0213 pair that is a 0208 cell'
refused jis lines_swapped '/^0208\tA1A1\t/{h;d};/^0208\tA1A2\t/G' 'bytes not after the line above'
refused jis three_scalars 's/^0213\t\(A4F7\tU+304B U+309A\)/0213\t\1 U+309A/' 'more than two scalars'
refused jis scalar_surrogate 's/^0208\tA1A1\tU+3000/0208\tA1A1\tU+D800/' 'no scalar of the form U+XXXX'
refused jis character_not_scalar 's/^0208\tA1A1\tU+3000\t.*/0208\tA1A1\tU+3000\tX/' 'a character that is not the UTF-8 of its scalars'
exit $status
