#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes a game folder of about 4 GB that is mostly zeros, as discs padded
# with empty files and zero-filled archives are: eight files of 500 MB made
# sparse with truncate (they take no disk), each with a few MiB of real data
# at places, beside a small default.xbe. Kept once written.
# usage: bench/make_sparse_folder.sh FOLDER
set -eu
DIR=$1
[ -f "$DIR/done" ] && exit 0
mkdir -p "$DIR/data"
head -c 300000 /dev/urandom > "$DIR/default.xbe"
i=0
while [ $i -lt 8 ]; do
  f="$DIR/data/archive$i.pak"
  truncate -s $((500 * 1000 * 1000 + i * 4099)) "$f"
  # 1 MiB of data at the start, in the middle and near the end.
  for at in 0 230 470; do
    head -c 1048576 /dev/urandom | dd of="$f" bs=1M seek="$at" conv=notrunc status=none
  done
  i=$((i + 1))
done
touch "$DIR/done"
