#!/bin/sh
# Fails when a message of the catalogue is used by no source of the program
# (tests do not count: a text only a test prints is no text of the program).
set -eu
top=${1:-.}
cd "$top"
unused=""
for name in $(sed -n 's/^\(k[A-Za-z0-9]*\)!\{0,1\}\t.*/\1/p' host/data/messages.txt); do
  if ! grep -rqw --include='*.cpp' --include='*.h' --exclude='*_test.cpp' --exclude='*_testing.h' \
      "msg::$name" app dict wordset word host; then
    unused="$unused $name"
  fi
done
if [ -n "$unused" ]; then
  echo "messages that nothing prints:$unused"
  exit 1
fi
echo "every message is used"
