#!/bin/sh
# Brings the translations up to date with the message catalogue: makes the
# template (po/marunote.pot) from host/data/messages.txt, merges it into
# each po/LANG.po (a text whose English changed keeps its old translation,
# marked fuzzy; a text no message says is dropped), then says what is left
# to translate. `make po` runs it.
#
#   update_po.sh BUILD
set -eu
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$build" --target pot >/dev/null
cp "$build/po/marunote.pot" "$top/po/marunote.pot"
status=0
for po in "$top"/po/*.po; do
  msgmerge -q --update --backup=none "$po" "$top/po/marunote.pot"
  msgattrib --no-obsolete -o "$po" "$po"
  sh "$top/tools/check_po.sh" "$top/po/marunote.pot" "$po" || status=1
done
exit $status
