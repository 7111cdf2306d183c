# SPDX-License-Identifier: MIT
"""What one emulated console is: its dashboard, its drives and its faults."""
import os
import shutil
import threading
from dataclasses import dataclass, field

DRIVES = "CDEFGHIXYZ"
MIB = 1024 * 1024


@dataclass(frozen=True)
class Dashboard:
    name: str
    syst: str
    banner: str
    path_format: str  # "colon": /F:/Games, "plain": /F/Games
    listing_in_utc: bool
    extensions: frozenset


DASHBOARDS = {
    "avalaunch": Dashboard(
        "avalaunch", "215 UNIX emulation by Avalaunch 0.47.5", "Avalaunch FTP server ready.",
        "colon", True,
        frozenset({"FREEROOTSPACEENABLE", "XBENAME", "TITLES", "TITLEIMAGE", "MAKE_FILE_TREE",
                   "MD5", "LAUNCH", "SHUTDOWN", "BOOST"})),
    "unleashx": Dashboard(
        "unleashx", "215 UNIX emulated by UnleashX 0.36.0620A", "UnleashX FTP server ready.",
        "plain", False,
        frozenset({"TITLES", "TITLEIMAGE", "MAKE_FILE_TREE", "MD5", "EXEC", "SHUTDOWN"})),
    "evolutionx": Dashboard(
        "evolutionx", "215 UNIX Type: L8", "EvolutionX FTP server ready.",
        "plain", False, frozenset({"EXECUTE"})),
    "unknown": Dashboard(
        "unknown", "215 UNIX emulation by an unknown dashboard", "FTP server ready.",
        "plain", False, frozenset()),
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
            return self.free_space_mb[letter]
        return shutil.disk_usage(self.drive_folder(letter)).free // MIB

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
