#!/bin/sh
# Installs the build into a scratch prefix and runs the installed program.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/marunote"
test -f "$prefix/share/man/man1/marunote.1"
dic=$prefix/T.DIC
"$prefix/bin/marunote" c -x -xc -o:"$dic"
"$prefix/bin/marunote" a -x -u -o:"$dic" やまだ 山田 固苗字
out=$("$prefix/bin/marunote" l -x -u -xl -o:"$dic")
expected="ﾔﾏﾀﾞ '山田' 固苗字"
if [ "$out" != "$expected" ]; then
  echo "installed program listed: $out (expected $expected)"
  exit 1
fi
test "$(wc -c < "$dic")" -eq 32768
