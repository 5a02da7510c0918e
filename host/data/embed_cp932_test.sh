#!/bin/sh
# The build tool of the CP932 tables takes the shipped table and refuses each
# kind of malformed one, naming the line and why.
#
#   embed_cp932_test.sh TOOL cp932.txt
set -u
tool=$1 table=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/cp932-table.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
status=0

"$tool" "$table" "$tmp/out.cpp" || { echo "the shipped table is refused"; status=1; }

refused() {  # name, a sed script that breaks the table, the reason it must give
  sed "$2" "$table" >"$tmp/$1.txt"
  if cmp -s "$table" "$tmp/$1.txt"; then
    echo "the sed script changes nothing: $1"
    status=1
  elif "$tool" "$tmp/$1.txt" "$tmp/$1.cpp" 2>"$tmp/$1.err"; then
    echo "not refused: $1"
    status=1
  elif ! grep -q "^$tmp/$1.txt:[0-9]*: $3" "$tmp/$1.err"; then
    echo "refused without the line and reason \"$3\": $1: $(cat "$tmp/$1.err")"
    status=1
  fi
}
refused too_few_fields 's/^8140\tU+3000\t.*/8140\tU+3000/' 'not three or four fields'
refused unknown_fourth_field '0,/\tone-way$/s//\tone way/' 'a fourth field that is not one-way'
refused no_code_both_ways 's/^-\t\(U+E0000\t.*\)\tone-way$/-\t\1/' 'a character of no code that is not one-way'
refused code_not_hex 's/^8140\t/814G\t/' 'a code that is not two or four hex digits'
refused code_in_lower_case 's/^81A0\t/81a0\t/' 'a code that is not two or four hex digits'
refused code_of_three_digits 's/^8140\t/814\t/' 'a code that is not two or four hex digits'
refused pair_without_lead_byte 's/^8140\t/A040\t/' 'a two-byte code that is none'
refused pair_with_control_byte 's/^8140\t/811F\t/' 'a two-byte code that is none'
refused single_lead_byte 's/^A1\t/81\t/' 'a one-byte code that is a lead byte'
refused ascii_code 's/^A1\t/41\t/' 'an ASCII code'
refused one_way_to_no_character 's/^8160\t\(U+301C\t.*\tone-way\)$/8540\t\1/' 'a one-way code with no character of its own'
refused scalar_malformed 's/^8140\tU+3000/8140\tU+30/' 'no scalar of the form U+XXXX'
refused scalar_surrogate 's/^8140\tU+3000/8140\tU+D800/' 'no scalar of the form U+XXXX'
refused scalar_past_unicode 's/^-\tU+E0000/-\tU+110000/' 'no scalar of the form U+XXXX'
refused scalar_ascii 's/^A1\tU+FF61\t.*/A1\tU+0041\tA/' 'an ASCII character'
refused own_outside_plane 's/^8140\tU+3000\t.*/8140\tU+20000\t\xF0\xA0\x80\x80/' "a code's own character outside the first plane"
refused own_sentinel 's/^8140\tU+3000\t.*/8140\tU+FFFF\t\xEF\xBF\xBF/' "a code's own character outside the first plane"
refused character_not_scalar 's/^8140\tU+3000\t.*/8140\tU+3000\tX/' 'a character that is not the UTF-8 of its scalar'
refused character_with_cr 's/^8140\tU+3000\t.*/&\r/' 'a character that is not the UTF-8 of its scalar'
refused lines_swapped '/^8140\t/{h;d};/^8141\t/G' 'a line not after the one above it'
refused one_way_before_own '/^8160\tU+FF5E\t/{h;d};/^8160\tU+301C\t/G' 'a one-way code with no character of its own'
refused character_twice 's/^8141\tU+3001\t.*/8141\tU+3000\t\xE3\x80\x80/' 'a character given twice'
refused code_with_two_own 's/^8141\t/8140\t/' 'a code with a second character of its own'
exit $status
