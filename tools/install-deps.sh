#!/bin/sh
# Installs the Debian packages the build, the tests and the Debian package
# build need, where missing.
set -eu
need=""
have() { command -v "$1" >/dev/null 2>&1; }
have cmake || need="$need cmake"
have ninja || need="$need ninja-build"
have g++ || need="$need g++"
have clang++ || need="$need clang"
have python3 || need="$need python3"
have groff || need="$need groff-base"
have iconv || need="$need libc-bin"
have strace || need="$need strace"
# The desktop console's translations (po/) and the locale their tests run in.
have msgfmt || need="$need gettext"
[ -d /usr/share/i18n/locales ] || need="$need locales"
# The power-cut test on a FAT card: a User-Mode Linux guest (its kernel and
# the FAT modules), the guest loading them with insmod, and the host making
# and checking the card image.
[ -x /usr/bin/linux.uml ] || need="$need user-mode-linux"
PATH=$PATH:/usr/sbin:/sbin
have insmod || need="$need kmod"
have mkfs.vfat || need="$need dosfstools"
have mcopy || need="$need mtools"
# The Debian package: its build, its check and lintian.
have dh || need="$need debhelper"
have dpkg-buildpackage || need="$need dpkg-dev"
have fakeroot || need="$need fakeroot"
have lintian || need="$need lintian"
have man || need="$need man-db"
[ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
# SKK's own tools, which read what e skk and e skk-euc write; Debian's SKK
# dictionaries, which the import test reads (and never ships: GPL-2+).
have skkdic-expr2 || need="$need skktools"
[ -f /usr/share/skk/SKK-JISYO.L ] || need="$need skkdic"
[ -f /usr/share/skk/SKK-JISYO.JIS2004 ] || need="$need skkdic-extra"
# libarchive reads and writes Gboard's zip; the static program takes the
# archives of it and of the libraries its zip reader and writer call (the
# link drops its other writers, so no libxml2: CMakeLists.txt).
[ -f /usr/include/archive.h ] || need="$need libarchive-dev"
for lib in z:zlib1g-dev bz2:libbz2-dev lzma:liblzma-dev zstd:libzstd-dev nettle:nettle-dev; do
  [ -f "/usr/lib/$(gcc -print-multiarch)/lib${lib%%:*}.a" ] || need="$need ${lib#*:}"
done
[ -f /usr/include/benchmark/benchmark.h ] || need="$need libbenchmark-dev"
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
  need="$need libclang-rt-14-dev"
if [ -n "$need" ]; then
  echo "installing:$need"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086
  apt-get install -y -q $need
fi
# The Japanese locale the translations' tests run under; made where root can.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\{0,1\}8$' && [ "$(id -u)" -eq 0 ]; then
  localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
