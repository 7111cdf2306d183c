# SPDX-License-Identifier: MIT
"""The console's drives as the FTP server shows them.

The virtual root lists one entry per drive folder; a drive is addressed as
/F:/Games under the colon path format and as /F/Games under the plain one.
Listings use the dashboard's line style and Windows-1252 names.
"""
import os
import stat
import time

from pyftpdlib.filesystems import AbstractedFS

import wire
from console import resolve

_MONTHS = ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec")
_SIX_MONTHS = 180 * 24 * 60 * 60
_MISSING = ".no-such-drive"


class ConsoleFS(AbstractedFS):

    @property
    def console(self):
        return self.cmd_channel.console

    def ftp2fs(self, ftppath):
        parts = [p for p in self.ftpnorm(ftppath).split("/") if p]
        if not parts:
            return self.root
        letter = self._drive_of(parts[0])
        folder = self.console.drive_folder(letter) if letter else None
        if folder is None:
            # A name no drive folder can have, so the command fails with "not found".
            return os.path.join(self.root, _MISSING, *parts)
        return resolve(folder, parts[1:])

    def fs2ftp(self, fspath):
        path = os.path.normpath(fspath)
        if not self.validpath(path) or path == os.path.normpath(self.root):
            return "/"
        rel = os.path.relpath(path, self.root).split(os.sep)
        return "/" + "/".join([self.console.drive_token(rel[0].upper())] + rel[1:])

    def _drive_of(self, token):
        token = token.upper()
        if self.console.path_format == "colon":
            return token[0] if len(token) == 2 and token[1] == ":" else None
        return token if len(token) == 1 else None

    def listdir(self, path):
        if os.path.normpath(path) == os.path.normpath(self.root):
            return [os.path.basename(self.console.drive_folder(d))
                    for d in self.console.drive_letters()]
        return os.listdir(path)

    def format_list(self, basedir, listing, ignore_err=True):
        if os.path.normpath(basedir) == os.path.normpath(self.root):
            for letter in self.console.drive_letters():
                yield wire.encode(self._drive_line(letter))
            return
        for name in listing:
            try:
                st = os.stat(os.path.join(basedir, name))
            except OSError:
                if ignore_err:
                    continue
                raise
            yield wire.encode(self._entry_line(name, st))

    # --- line styles

    def _entry_line(self, name, st):
        is_dir = stat.S_ISDIR(st.st_mode)
        size = 0 if is_dir else st.st_size
        if self.console.listing_style == "dos":
            t = time.localtime(st.st_mtime)
            kind = "<DIR>         " if is_dir else "%14d" % size
            return "%s  %s %s\r\n" % (time.strftime("%m-%d-%y  %I:%M%p", t), kind, name)
        perms = "drwxrwxrwx" if is_dir else "-rw-rw-rw-"
        return "%s   1 xbox     xbox     %8d %s %s\r\n" % (perms, size, self._date(st.st_mtime), name)

    def _date(self, mtime):
        t = time.gmtime(mtime) if self.console.dashboard.listing_in_utc else time.localtime(mtime)
        if time.time() - mtime > _SIX_MONTHS or mtime > time.time():
            rest = time.strftime("%d  %Y", t)
        else:
            rest = time.strftime("%d %H:%M", t)
        return "%s %s" % (_MONTHS[t.tm_mon - 1], rest)

    def _drive_line(self, letter):
        st = os.stat(self.console.drive_folder(letter))
        perms = "dr-xr-xr-x" if letter == "D" else "drwxrwxrwx"
        line = "%s   1 xbox     xbox     %8d %s %s" % (
            perms, 0, self._date(st.st_mtime), self.console.drive_token(letter))
        if getattr(self.cmd_channel, "free_root_space", False):
            # Avalaunch's root after FREEROOTSPACEENABLE: free space per drive,
            # and for the DVD drive the disc title or "DVD:" when there is none.
            if letter == "D":
                line += " Title: %s " % (self.console.disc_title() or "DVD:")
            else:
                line += " Free: %d MB" % self.console.free_mb(letter)
        return line + "\r\n"
