#!/bin/sh
# Installs the build as `make install` does (stripped, under DESTDIR and the
# build's prefix), checks that it puts exactly the program, the manual
# pages, the Japanese translations and the two shell completions there, and
# runs the installed program, in English and in Japanese, and its bash
# completion.
set -eu
build=$1
prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --strip >/dev/null

if [ "$prefix" = /usr ]; then zsh_dir=share/zsh/vendor-completions; else zsh_dir=share/zsh/site-functions; fi
expected=$(printf '%s\n' bin/marunote share/man/man1/marunote.1 share/man/ja/man1/marunote.1 share/locale/ja/LC_MESSAGES/marunote.mo \
  share/bash-completion/completions/marunote "$zsh_dir/_marunote" | sed "s|^|$prefix/|" | sort)
installed=$(cd "$root" && find . -type f -o -type l | sed 's|^\.||' | sort)
if [ "$installed" != "$expected" ]; then
  printf 'installed:\n%s\nexpected:\n%s\n' "$installed" "$expected"
  exit 1
fi

bin=$root$prefix/bin/marunote
test -x "$bin"
if command -v readelf >/dev/null 2>&1 && readelf -S "$bin" | grep -q '\.symtab'; then
  echo "the installed program is not stripped"
  exit 1
fi
dic=$root/T.DIC
"$bin" c -x -xc -o:"$dic"
# A UTF-8 locale gives the UTF-8 console without -u.
LC_ALL=C.UTF-8 "$bin" a -x -o "$dic" やまだ 山田 固苗字
out=$("$bin" l -x -u -xl -o:"$dic")
expected="ﾔﾏﾀﾞ '山田' 固苗字"
if [ "$out" != "$expected" ]; then
  echo "installed program listed: $out (expected $expected)"
  exit 1
fi
test "$(wc -c < "$dic")" -eq 32768
test "$("$bin" --version)" = "marunote 0.60"
# The installed translations, where the program looks under its prefix
# (here under DESTDIR, so named): Japanese under a Japanese locale, English
# under another and where the translations are not found.
refusal() { env -i "$@" "$bin" a -x -o "$dic" ん 山 2>&1 >/dev/null || true; }
english="marunote: cannot register: no reading begins with ん: ん"
said=$(refusal LC_ALL=C.UTF-8 MARUNOTE_LOCALEDIR="$root$prefix/share/locale")
[ "$said" = "$english" ] || { echo "installed program, C.UTF-8: $said"; exit 1; }
if locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\{0,1\}8$'; then
  said=$(refusal LC_ALL=ja_JP.UTF-8 MARUNOTE_LOCALEDIR="$root$prefix/share/locale")
  [ "$said" = "marunote: 登録できません: ん で始まる読みはない: ん" ] ||
    { echo "installed program, ja_JP.UTF-8: $said"; exit 1; }
  said=$(refusal LC_ALL=ja_JP.UTF-8 MARUNOTE_LOCALEDIR="$root/nowhere")
  [ "$said" = "$english" ] || { echo "installed program without its translations: $said"; exit 1; }
else
  echo "no ja_JP.UTF-8 locale (tools/install-deps.sh makes it): the Japanese run is skipped"
fi
bash "$here/completion/completion_test.sh" "$root$prefix/share/bash-completion/completions/marunote" >/dev/null
