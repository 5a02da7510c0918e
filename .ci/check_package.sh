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
