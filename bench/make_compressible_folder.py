#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a game folder whose data compresses as a game's often does, 2-4x
with LZ4 in 2 KiB blocks: word-soup text (scripts, subtitles, configuration),
tables of records with small steps between neighbours (meshes, animation),
and a little zero padding. Deterministic; the folder is kept once written.

usage: bench/make_compressible_folder.py FOLDER [MIB]   (default 512 MiB)
"""
import os
import random
import struct
import sys

CHUNK = 1 << 20


def text_chunk(rng):
    words = ["the", "player", "enters", "level", "with", "health", "armor", "ammo", "door",
             "opens", "enemy", "spawn", "trigger", "script", "texture", "sound", "music", "fade",
             "camera", "path", "node", "weapon", "pickup", "checkpoint", "save", "load",
             "objective", "complete", "mission", "dialog", "subtitle", "speaker", "line",
             "value", "true", "false", "null", "id", "name", "type", "count", "speed", "radius"]
    words += ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(3, 10)))
              for _ in range(8)]
    keys = [f"{rng.choice(words)}_{rng.choice(words)}" for _ in range(24)]
    out = []
    size = 0
    while size < CHUNK:
        line = " ".join(rng.choices(words, k=rng.randint(4, 14)))
        if rng.random() < 0.6:
            line = f"    {rng.choice(keys)} = {rng.choice(('true', 'false', rng.randint(0, 999)))};"
        out.append(line + "\r\n")
        size += len(line) + 2
    return "".join(out).encode()[:CHUNK]


def record_chunk(rng):
    out = bytearray()
    x = y = z = 0.0
    i = 0
    while len(out) < CHUNK:
        x += rng.choice((0, 0, 0, 1))
        y += rng.choice((0, 0, 1))
        z += rng.choice((0, 1))
        out += struct.pack("<IhhhHHI", i, int(x), int(y), int(z), rng.randint(0, 3), 0xFFFF,
                           0x3F800000)
        i += 1
    return bytes(out[:CHUNK])


def main():
    folder = sys.argv[1]
    mib = int(sys.argv[2]) if len(sys.argv) > 2 else 512
    done = os.path.join(folder, "done")
    if os.path.exists(done):
        return
    rng = random.Random(11)
    chunks = [text_chunk(rng) for _ in range(12)] + [record_chunk(rng) for _ in range(12)]
    os.makedirs(os.path.join(folder, "data"), exist_ok=True)
    with open(os.path.join(folder, "default.xbe"), "wb") as f:
        f.write(b"XBEH" + chunks[0][:300000])
    written = 0
    n = 0
    while written < mib * CHUNK:
        # From 64 KiB to 32 MiB, each file made of chunks at shifted offsets.
        size = min(rng.choice([64 << 10, 512 << 10, 4 << 20, 32 << 20]), mib * CHUNK - written)
        sub = os.path.join(folder, "data", f"group{n % 16:02}")
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, f"file{n:04}.dat"), "wb") as f:
            left = size
            while left > 0:
                chunk = rng.choice(chunks)
                at = rng.randrange(0, CHUNK // 2)
                piece = chunk[at:at + min(left, CHUNK // 2)]
                f.write(piece)
                left -= len(piece)
                if rng.random() < 0.05 and left > 0:
                    pad = min(left, rng.randint(1, 16) * 2048)
                    f.write(bytes(pad))
                    left -= pad
        written += size
        n += 1
    open(done, "w").close()


if __name__ == "__main__":
    main()
