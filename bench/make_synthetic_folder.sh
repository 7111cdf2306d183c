#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes the benchmark game folder: about 3,000 files of 1-64 KiB in nested
# folders, 30 files of 1-8 MiB and 4 of 200-400 MiB (about 1.5 GB).
# usage: bench/make_synthetic_folder.sh BIN_DIR FOLDER
set -eu
BIN=$1
DIR=$2
[ -f "$DIR/default.xbe" ] && exit 0
set --
i=0
for mib in 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8 1 2 3 4 5 6; do
  i=$((i + 1))
  set -- "$@" --file "media/movie$i.bik:$((mib * 1048576 + i * 777))"
done
set -- "$@" --file "data/level1.pak:$((200 * 1048576 + 11))" --file "data/level2.pak:$((260 * 1048576 + 13))" \
  --file "data/level3.pak:$((330 * 1048576 + 17))" --file "data/level4.pak:$((400 * 1048576 + 19))"
"$BIN/make_game_folder" "$DIR" --files 3000 --folders 150 --min-size 1024 --max-size 65536 \
  --seed 7 "$@"
