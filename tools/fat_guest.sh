#!/bin/sh
# The first process of a User-Mode Linux guest that fat_test.py boots with
# the host's root as its own (hostfs). It mounts the FAT card image, the
# guest's first disk, with Linux's own FAT driver, runs one command of the
# program in the card's root folder and tells the host its exit status,
# then waits for the host to cut the power: no sync, no umount.
#
# The kernel hands it fat_case=DIR from its command line. DIR, a folder of
# the host's, holds:
#   fs       vfat or msdos, how the card is mounted
#   program  the path of the program
#   args     the command's arguments, one a line (Shift-JIS bytes as they are)
# and gets from the guest:
#   started  the script has begun (the guest booted)
#   out err  the command's standard output and error
#   done     the command's exit status, or "setup: WHY" when the card could
#            not be mounted; written under another name, then renamed, so the
#            host never reads half of it
# hostfs writes through to the host's file at once, so these are on the host
# before the next line of the script runs; the card is written only as the
# guest's FAT driver writes it out.
PATH=/usr/sbin:/usr/bin:/sbin:/bin
export PATH
dir=${fat_case:?no fat_case= on the kernel command line}
: >"$dir/started"

tell() {
  printf '%s\n' "$1" >"$dir/done.new"
  mv "$dir/done.new" "$dir/done"
}
# The host kills the guest within moments; should it never come (the
# harness itself killed), the guest powers itself off after five minutes.
wait_for_the_cut() {
  sleep 300
  echo o >/proc/sysrq-trigger
  sleep 60
}
setup_failed() {
  echo "fat_guest: $1"
  tell "setup: $1"
  wait_for_the_cut
}

mount -t proc proc /proc || setup_failed "cannot mount /proc"
# Nothing reaches the card but what the program flushes itself: no periodic
# write-back, and dirty data never old enough to be written for its age.
echo 0 >/proc/sys/vm/dirty_writeback_centisecs
echo 8640000 >/proc/sys/vm/dirty_expire_centisecs

fs=$(cat "$dir/fs")
mods=/usr/lib/uml/modules/$(uname -r)/kernel/fs
# The driver's default code page (437) and character set (iso8859-1).
for m in nls/nls_cp437 nls/nls_iso8859-1 fat/fat "fat/$fs"; do
  [ -f "$mods/$m.ko" ] && insmod "$mods/$m.ko"
done
grep -qw "$fs" /proc/filesystems || setup_failed "no $fs driver (modules under $mods)"
mount -t "$fs" /dev/ubda "$dir/mnt" || setup_failed "cannot mount the card as $fs"
cd "$dir/mnt" || setup_failed "cannot enter the card's root folder"

set --
while IFS= read -r arg; do set -- "$@" "$arg"; done <"$dir/args"
LC_ALL=C TZ=UTC0 "$(cat "$dir/program")" "$@" >"$dir/out" 2>"$dir/err"
tell "$?"
wait_for_the_cut
