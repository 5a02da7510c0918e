#!/usr/bin/env bash
# Builds the Debian package from a clean clone of the repository's HEAD (the
# committed tree, as a user gets it), as `dpkg-buildpackage -us -uc -b`
# does, the test suite running inside the build. Then checks the package:
# lintian with no error and no warning; unpacked into a scratch root, the
# installed program's version, its manual page and its bash completion; and
# that `make install DESTDIR=... PREFIX=/usr` puts the same files.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Run as root, the tests run the built program as nobody too, so the build
# folder must be open to every user, as a clone's usually is.
chmod 755 "$work"
fail() { echo "package check: $*" >&2; exit 1; }

git clone -q "$src" "$work/marunote"
cd "$work/marunote"
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
if ! dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1; then
  tail -n 200 "$work/build.log"
  fail "dpkg-buildpackage failed"
fi
grep -q 'tests passed' "$work/build.log" || fail "the package build ran no tests"
grep 'tests passed' "$work/build.log"
deb=$work/marunote_${version}_$arch.deb
[ -f "$deb" ] || fail "no $deb"

lintian --display-info --fail-on error,warning "$work/marunote_${version}_$arch.changes"

root=$work/root
dpkg -x "$deb" "$root"
said=$("$root/usr/bin/marunote" --version)
[ "$said" = "marunote $version" ] || fail "the installed program says '$said', the package is $version"
man=$(MANPATH=$root/usr/share/man man -w marunote) || fail "man finds no manual page"
[ "$man" = "$root/usr/share/man/man1/marunote.1.gz" ] || fail "man finds $man"
bash tools/completion/completion_test.sh "$root/usr/share/bash-completion/completions/marunote"
# The package's translations, found by the packaged program (pointed at the
# unpacked root's locale folder): Japanese under ja_JP.UTF-8, English else;
# and the Japanese manual page.
[ -f "$root/usr/share/locale/ja/LC_MESSAGES/marunote.mo" ] || fail "no Japanese translations in the package"
[ -f "$root/usr/share/man/ja/man1/marunote.1.gz" ] || fail "no Japanese manual page in the package"
"$root/usr/bin/marunote" c -x -xc -o:"$work/T.DIC" >/dev/null
refusal() { env -i "$@" MARUNOTE_LOCALEDIR="$root/usr/share/locale" "$root/usr/bin/marunote" a -x -o "$work/T.DIC" ん 山 2>&1 >/dev/null || true; }
told=$(refusal LC_ALL=C.UTF-8)
[ "$told" = "marunote: cannot register: no reading begins with ん: ん" ] || fail "C.UTF-8: the packaged program says '$told'"
if locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\{0,1\}8$'; then
  told=$(refusal LANG=ja_JP.UTF-8)
  [ "$told" = "marunote: 登録できません: ん で始まる読みはない: ん" ] || fail "ja_JP.UTF-8: the packaged program says '$told'"
else
  echo "package check: no ja_JP.UTF-8 locale (tools/install-deps.sh makes it): the Japanese run is skipped"
fi

# make install, with the package's prefix, puts the same files (the manual
# page not compressed), each the same but the program, which Debian links
# its own way.
make install BUILD="$work/build" DESTDIR="$work/installed" PREFIX=/usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "make install failed"; }
packaged=$(cd "$root" && find . -type f ! -path './usr/share/doc/*' | sed 's/\.gz$//' | sort)
installed=$(cd "$work/installed" && find . -type f | sort)
[ "$packaged" = "$installed" ] ||
  fail "$(printf 'the package holds\n%s\nmake install puts\n%s' "$packaged" "$installed")"
while read -r f; do
  case $f in
    ./usr/bin/*) [ "$("$work/installed/$f" --version)" = "$said" ] || fail "$f differs" ;;
    *.1) zcat "$root/$f.gz" | cmp -s - "$work/installed/$f" || fail "$f differs" ;;
    *) cmp -s "$root/$f" "$work/installed/$f" || fail "$f differs" ;;
  esac
done <<<"$installed"
echo "package check: marunote_${version}_$arch.deb builds, passes lintian, installs and completes"
