#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The upload benchmark's data and peers (bench/upload_vs_curl.sh).

    upload_peers.py folders DIR            writes DIR/game and DIR/small
    upload_peers.py curl-config SOURCE URL writes a curl config (stdout) that
                                           uploads every file of SOURCE below URL
    upload_peers.py ftplib PORT SOURCE TARGET
                                           sends SOURCE to the FTP folder TARGET on
                                           127.0.0.1:PORT, one file after another
    upload_peers.py ftplib-rename PORT SOURCE TARGET
                                           the same, each file stored under a
                                           temporary name and then renamed

The game folder has 402 files and 355,000,000 bytes in nested folders, a
few large files and many small ones as a disc's content has; the small
folder has 5,000 files of 1-8 KiB in 50 folders.
"""
import ftplib
import os
import random
import sys

GAME_FILES = 402
GAME_BYTES = 355_000_000
KIB = 1024
MIB = 1024 * KIB


def write(path, size, block, offset):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        left = size
        while left:
            piece = min(left, len(block) - offset)
            f.write(block[offset:offset + piece])
            left -= piece
            offset = 0


def make_game(folder, rng, block):
    folders = ["", "media", "media/movies", "audio", "audio/music", "audio/speech", "data",
               "data/levels", "data/levels/common", "textures", "shaders", "fonts"]
    sizes = [("default.xbe", 3 * MIB + 4321)]
    sizes += [("media/movies/movie%02d.bik" % i, rng.randint(1 * MIB, 6 * MIB))
              for i in range(30)]
    small_count = GAME_FILES - len(sizes) - 4
    for i in range(small_count):
        where = folders[i % len(folders)]
        sizes.append((os.path.join(where, "file%03d.dat" % i), rng.randint(KIB, 300 * KIB)))
    large = [("data/levels/level%d.pak" % i, rng.randint(40 * MIB, 60 * MIB)) for i in range(3)]
    sizes += large
    last = GAME_BYTES - sum(size for _, size in sizes)
    if last <= 0:
        sys.exit("the game folder's sizes do not add up")
    sizes.append(("data/levels/level3.pak", last))
    for name, size in sizes:
        write(os.path.join(folder, name), size, block, rng.randrange(len(block)))


def make_small(folder, rng, block):
    for i in range(5000):
        name = os.path.join(folder, "d%02d" % (i % 50), "f%04d.bin" % i)
        write(name, rng.randint(KIB, 8 * KIB), block, rng.randrange(len(block)))


def folders(base):
    rng = random.Random(402)
    block = os.urandom(8 * MIB)
    for name, maker in (("game", make_game), ("small", make_small)):
        target = os.path.join(base, name)
        if not os.path.isdir(target):
            maker(target + ".part", rng, block)
            os.rename(target + ".part", target)


def walk(source):
    """(folders, files) below `source` as relative '/' paths, folders first
    in walk order."""
    folder_list, file_list = [], []
    for top, dirs, files in os.walk(source):
        dirs.sort()
        rel = os.path.relpath(top, source)
        if rel != ".":
            folder_list.append(rel.replace(os.sep, "/"))
        for name in sorted(files):
            path = name if rel == "." else os.path.join(rel, name)
            file_list.append(path.replace(os.sep, "/"))
    return folder_list, file_list


def curl_config(source, url):
    _, files = walk(source)
    for rel in files:
        print('url = "%s/%s"' % (url.rstrip("/"), rel))
        print('upload-file = "%s"' % os.path.join(source, rel))


def send_with_ftplib(port, source, target, rename=False):
    folder_list, files = walk(source)
    ftp = ftplib.FTP(encoding="cp1252")
    ftp.connect("127.0.0.1", int(port))
    ftp.login("xbox", "xbox")
    ftp.voidcmd("TYPE I")
    ftp.mkd(target)
    for rel in folder_list:
        ftp.mkd(target + "/" + rel)
    for number, rel in enumerate(files):
        final = "%s/%s" % (target, rel)
        stored = "%s/~tmp%x.tmp" % (os.path.dirname(final), number) if rename else final
        with open(os.path.join(source, rel), "rb") as f:
            ftp.storbinary("STOR " + stored, f, blocksize=256 * KIB)
        if rename:
            ftp.rename(stored, final)
    ftp.quit()


def main(argv):
    if len(argv) == 2 and argv[0] == "folders":
        folders(argv[1])
    elif len(argv) == 3 and argv[0] == "curl-config":
        curl_config(argv[1], argv[2])
    elif len(argv) == 4 and argv[0] in ("ftplib", "ftplib-rename"):
        send_with_ftplib(*argv[1:], rename=argv[0] == "ftplib-rename")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
