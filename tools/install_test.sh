#!/bin/sh
# Installs the build into a scratch prefix as `make install` does (stripped)
# and runs the installed program.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
test -x "$prefix/bin/marunote"
test -f "$prefix/share/man/man1/marunote.1"
if command -v readelf >/dev/null 2>&1 && readelf -S "$prefix/bin/marunote" | grep -q '\.symtab'; then
  echo "the installed program is not stripped"
  exit 1
fi
dic=$prefix/T.DIC
"$prefix/bin/marunote" c -x -xc -o:"$dic"
# A UTF-8 locale gives the UTF-8 console without -u.
LC_ALL=C.UTF-8 "$prefix/bin/marunote" a -x -o "$dic" やまだ 山田 固苗字
out=$("$prefix/bin/marunote" l -x -u -xl -o:"$dic")
expected="ﾔﾏﾀﾞ '山田' 固苗字"
if [ "$out" != "$expected" ]; then
  echo "installed program listed: $out (expected $expected)"
  exit 1
fi
test "$(wc -c < "$dic")" -eq 32768
test "$("$prefix/bin/marunote" --version)" = "marunote 0.60"
