#!/bin/sh
# Fails when a translation (po/LANG.po) lacks a text of the template that
# the message catalogue makes (marunote.pot), holds one that no message says
# any more, leaves one fuzzy, or takes other fields than its English text
# (msgfmt --check). The failure prints the entries to fill in, as PO text
# with the names of the messages that say them.
#
#   check_po.sh marunote.pot po/ja.po
set -eu
pot=$1
po=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

if ! msgfmt --check -o /dev/null "$po" 2>"$work/msgfmt"; then
  echo "$po: msgfmt --check fails:"
  cat "$work/msgfmt"
  fail=1
fi
# msgcmp: every msgid of the template has a translation in the file.
msgcmp "$po" "$pot" >/dev/null 2>&1 || fail=1

# The file merged with the template, as `make po` merges it, without the
# fuzzy matching that would hide a text as another's: what is left
# untranslated is missing; what falls out obsolete no message says.
msgmerge -q --no-fuzzy-matching -o "$work/merged.po" "$po" "$pot"
msgattrib --untranslated --no-obsolete -o "$work/missing.po" "$work/merged.po"
msgattrib --only-fuzzy --no-obsolete -o "$work/fuzzy.po" "$po"
msgattrib --only-obsolete -o "$work/stale.po" "$work/merged.po"
report() {  # file, what is wrong with its entries
  [ -s "$1" ] && grep -q '^\(#~ \)\{0,1\}msgid ' "$1" || return 0
  echo "$po: $2:"
  cat "$1"
  echo
  fail=1
}
report "$work/missing.po" "texts of host/data/messages.txt with no translation (run \`make po\`, then write their msgstr)"
report "$work/fuzzy.po" "fuzzy translations (their English changed: check each msgstr, then delete its fuzzy flag)"
report "$work/stale.po" "translations of texts that no message says any more (\`make po\` deletes them)"
if [ "$fail" -ne 0 ]; then
  echo "$po: not every text of $pot is translated"
  exit 1
fi
echo "$po translates every text of $pot"
