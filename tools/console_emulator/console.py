# SPDX-License-Identifier: MIT
"""What one emulated console is: its dashboard, its drives and its faults."""
import os
import shutil
import threading
from dataclasses import dataclass, field

DRIVES = "CDEFGHIXYZ"
MIB = 1024 * 1024
FATX_LARGEST_FILE = 4 * 1024 * MIB - 1


@dataclass(frozen=True)
class Dashboard:
    name: str
    syst: str
    banner: str
    path_format: str  # "colon": /F:/Games, "plain": /F/Games
    listing_in_utc: bool
    extensions: frozenset
    bad_name_reply: str  # to STOR, MKD or RNTO of a name the console's file system cannot hold


DASHBOARDS = {
    "avalaunch": Dashboard(
        "avalaunch", "215 UNIX emulation by Avalaunch 0.47.5", "Avalaunch FTP server ready.",
        "colon", True,
        frozenset({"FREEROOTSPACEENABLE", "XBENAME", "TITLES", "TITLEIMAGE", "MAKE_FILE_TREE",
                   "MD5", "LAUNCH", "SHUTDOWN", "BOOST"}),
        "553 File name not allowed."),
    "unleashx": Dashboard(
        "unleashx", "215 UNIX emulated by UnleashX 0.36.0620A", "UnleashX FTP server ready.",
        "plain", False,
        frozenset({"TITLES", "TITLEIMAGE", "MAKE_FILE_TREE", "MD5", "EXEC", "SHUTDOWN"}),
        "550 Invalid file name."),
    "evolutionx": Dashboard(
        "evolutionx", "215 UNIX Type: L8", "EvolutionX FTP server ready.",
        "plain", False, frozenset({"EXECUTE"}), "550 Access denied."),
    "unknown": Dashboard(
        "unknown", "215 UNIX emulation by an unknown dashboard", "FTP server ready.",
        "plain", False, frozenset(), "553 File name not allowed."),
}


@dataclass
class Faults:
    refuse_login: bool = False
    refuse_cwd_colon: bool = False
    stall_after: int = -1  # bytes of a transfer sent before it stalls
    drop_after: int = -1  # bytes of a transfer sent before both connections drop
    boost_reply: str = ""  # reply to the boost list instead of "200 BOOST {n} {port}"
    boost_extra: int = 0  # bytes sent after the last file of a boost stream
    folder_backslash: bool = False  # content file folder lines end in "\\", as some consoles write
    disk_full_after: int = -1  # bytes of uploads stored before every drive is full
    file_size_limit: int = FATX_LARGEST_FILE
    refuse_mkd: bool = False
    refuse_stor: bool = False

    def active(self):
        return self.stall_after >= 0 or self.drop_after >= 0

    def cut(self, chunk, sent):
        """The part of `chunk` to send when `sent` bytes went before it, and
        the fault ("stall" or "drop") that follows it, if any."""
        for limit, kind in ((self.stall_after, "stall"), (self.drop_after, "drop")):
            if limit >= 0 and sent + len(chunk) >= limit:
                return chunk[:max(0, limit - sent)], kind
        return chunk, None


@dataclass
class Console:
    root: str
    dashboard: Dashboard
    path_format: str
    syst: str
    user: str = "xbox"
    password: str = "xbox"
    nickname: str = "Xbox"
    udp_answer: str = ""
    launch_reply: str = ""
    dvd_title: str = ""
    free_space_mb: dict = field(default_factory=dict)
    listing_style: str = "unix"
    faults: Faults = field(default_factory=Faults)
    event_log: str = ""
    titles_extra: list = field(default_factory=list)  # raw lines sent before the TITLES lines
    title_image_archive: str = ""  # a file TITLEIMAGE hands out instead of its own archive
    _log_lock: threading.Lock = field(default_factory=threading.Lock)
    # Bytes uploads added to each drive (less what deletes freed), and in all.
    _grown: dict = field(default_factory=dict)
    _uploaded: int = 0

    # --- drives

    def drive_folder(self, letter):
        """Host folder of a drive letter (either letter case on disk), or None."""
        letter = letter.upper()
        if len(letter) != 1 or letter not in DRIVES:
            return None
        for name in (letter, letter.lower()):
            path = os.path.join(self.root, name)
            if os.path.isdir(path):
                return path
        return None

    def drive_letters(self):
        return [d for d in DRIVES if self.drive_folder(d) is not None]

    def drive_token(self, letter):
        return letter + ":" if self.path_format == "colon" else letter

    def free_mb(self, letter):
        if letter in self.free_space_mb:
            return self.free_bytes(letter) // MIB
        return shutil.disk_usage(self.drive_folder(letter)).free // MIB

    def free_bytes(self, letter):
        """Room left on a drive given --free-space, or None (the host's disk)."""
        if letter not in self.free_space_mb:
            return None
        return max(0, self.free_space_mb[letter] * MIB - self._grown.get(letter, 0))

    def grow(self, letter, size):
        """Records that a drive's files grew by `size` bytes (negative: shrank)."""
        if letter:
            self._grown[letter] = self._grown.get(letter, 0) + size

    def count_upload(self, size):
        self._uploaded += size

    def upload_room(self, letter):
        """Bytes a drive takes before it is full, and None without a limit."""
        rooms = [r for r in (self.free_bytes(letter),) if r is not None]
        if self.faults.disk_full_after >= 0:
            rooms.append(max(0, self.faults.disk_full_after - self._uploaded))
        return min(rooms) if rooms else None

    def disc_title(self):
        if self.dvd_title:
            return self.dvd_title
        from xbe import read_title
        folder = self.drive_folder("D")
        found = read_title(resolve(folder, ["default.xbe"])) if folder else None
        return found[0] if found else ""

    # --- paths

    def host_path(self, xbox_path):
        """Host path of a drive-letter path such as F:\\Games\\Demo, or None."""
        text = xbox_path.strip().replace("/", "\\")
        if len(text) < 2 or text[1] != ":":
            return None
        folder = self.drive_folder(text[0])
        if folder is None:
            return None
        parts = [p for p in text[2:].split("\\") if p]
        if any(p in (".", "..") for p in parts):
            return None
        return resolve(folder, parts)

    def drive_of(self, host):
        """Drive letter of a host path below the drives, or None."""
        rel = os.path.relpath(host, self.root)
        first = rel.split(os.sep)[0]
        if first in (".", "..") or len(first) != 1 or first.upper() not in DRIVES:
            return None
        return first.upper()

    def xbox_path(self, host):
        """Drive-letter form of a host path below a drive folder."""
        rel = os.path.relpath(host, self.root).split(os.sep)
        path = rel[0].upper() + ":\\" + "\\".join(rel[1:])
        return path.rstrip("\\") if len(rel) > 1 else path

    # --- event log

    def log_event(self, text):
        if not self.event_log:
            return
        with self._log_lock, open(self.event_log, "a", encoding="utf-8") as f:
            f.write(text + "\n")


def resolve(base, parts):
    """Joins `parts` to `base` the way the console's file system finds names:
    the exact name first, else the one entry that matches ignoring case."""
    current = base
    for part in parts:
        candidate = os.path.join(current, part)
        if not os.path.lexists(candidate) and os.path.isdir(current):
            wanted = part.lower()
            matches = [n for n in os.listdir(current) if n.lower() == wanted]
            if len(matches) == 1:
                candidate = os.path.join(current, matches[0])
        current = candidate
    return current
