# SPDX-License-Identifier: MIT
"""What the dashboards report about game folders: TITLES lines, the title
image archive and the content file that MAKE_FILE_TREE writes."""
import io
import os
import struct
import zipfile

from console import resolve
from xbe import read_title


def _walk(folder):
    """(bytes, folders, files) below a folder."""
    size = folders = files = 0
    for _, dirs, names in os.walk(folder):
        folders += len(dirs)
        files += len(names)
        for name in names:
            try:
                size += os.path.getsize(os.path.join(_, name))
            except OSError:
                pass
    return size, folders, files


def games_in(console, folder):
    """(xbe drive-letter path, title, title ID, host game folder) per game
    folder directly below `folder`, in name order."""
    games = []
    for name in sorted(os.listdir(folder), key=str.lower):
        game = os.path.join(folder, name)
        if not os.path.isdir(game):
            continue
        xbe = resolve(game, ["default.xbe"])
        found = read_title(xbe) if os.path.isfile(xbe) else None
        if found:
            games.append((console.xbox_path(xbe), found[0], found[1], game))
    return games


def titles_line(game):
    """One TITLES reply line without its line end: nine TAB-separated fields."""
    xbe_path, title, title_id, folder = game
    size, folders, files = _walk(folder)
    fields = [xbe_path, title, str(size), "0", title_id.lower(), str(folders), str(files), "0", "0"]
    return "150 " + "\t".join(fields)


def _bitmap(title_id):
    """An 8 x 8 24-bit bitmap coloured after the title ID."""
    value = int(title_id, 16)
    pixel = bytes([value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF])
    pixels = pixel * 64
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 8, 8, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def write_title_images(games, target):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for _, _, title_id, _ in games:
            archive.writestr(title_id.upper() + ".bmp", _bitmap(title_id))
    with open(target, "wb") as f:
        f.write(buffer.getvalue())


def content_lines(console, folder, backslash=False):
    """The content file of a folder: "D,<path>" then "F,<name>,<size>,<x>,<y>"
    for its files, then each sub-folder the same way. Folder paths have no
    trailing backslash (a drive root is "D:"), unless `backslash` asks for
    one on every folder, as some consoles write them."""
    path = console.xbox_path(folder).rstrip("\\")
    lines = ["D," + path + ("\\" if backslash else "")]
    entries = sorted(os.listdir(folder), key=str.lower)
    for name in entries:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            st = os.stat(path)
            lines.append("F,%s,%d,0,%d" % (name, st.st_size, int(st.st_mtime)))
    for name in entries:
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            lines.extend(content_lines(console, path, backslash))
    return lines
