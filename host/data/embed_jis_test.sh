#!/bin/sh
# The build tool of the JIS tables takes the shipped table and refuses each
# kind of malformed one, naming the line and why.
#
#   embed_jis_test.sh TOOL jis.txt
set -u
tool=$1 table=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/jis-table.XXXXXX")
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
refused too_few_fields 's/^0208\tA1A1\tU+3000\t.*/0208\tA1A1\tU+3000/' 'not four fields'
refused unknown_set 's/^0208\tA1A1\t/0209\tA1A1\t/' 'a set that is none'
refused set_out_of_order '$s/$/\n0208\tFEFE\tU+3000\t\xE3\x80\x80/' 'a set out of order'
refused pair_in_plane_2 's/^0208\tA1A1\t/0208\t8FA1A1\t/' 'bytes that are no character of the set'
refused byte_below_a1 's/^0208\tA1A2\t/0208\tA1A0\t/' 'bytes that are no character of the set'
refused jis0212_as_pair 's/^0212\t8FA2AF\t/0212\tA2AF\t/' 'bytes that are no character of the set'
refused jis0213_of_0208_cell 's/^0213\tA2AF\t/0213\tA2A1\t/' 'a 0213 pair that is a 0208 cell'
refused lines_swapped '/^0208\tA1A1\t/{h;d};/^0208\tA1A2\t/G' 'bytes not after the line above'
refused three_scalars 's/^0213\t\(A4F7\tU+304B U+309A\)/0213\t\1 U+309A/' 'more than two scalars'
refused scalar_surrogate 's/^0208\tA1A1\tU+3000/0208\tA1A1\tU+D800/' 'no scalar of the form U+XXXX'
refused character_not_scalar 's/^0208\tA1A1\tU+3000\t.*/0208\tA1A1\tU+3000\tX/' 'a character that is not the UTF-8 of its scalars'
exit $status
