# SPDX-License-Identifier: MIT
"""Writes to the emulated console: the file-system rules of the console's
drives (FATX names, the read-only DVD drive, no replacing rename, no move
between drives), its free space, and the faults asked for."""
import errno
import logging
import os

import wire

MAX_NAME_BYTES = 42
_FORBIDDEN = frozenset('"*+,/:;<=>?\\|')
DENIED = "550 Access is denied."
DISK_FULL = "552 Disk full."
TOO_LARGE = "552 File too large."


def name_problem(name):
    """Why the console's file system cannot hold `name`, or None."""
    raw = wire.encode(name)
    if len(raw) > MAX_NAME_BYTES:
        return "longer than %d bytes" % MAX_NAME_BYTES
    if any(b < 0x20 or b == 0x7F for b in raw):
        return "a control character"
    if any(c in _FORBIDDEN for c in name):
        return "a character the console refuses"
    return None


class UploadCommands:
    """The write commands of a console's FTP server, mixed into its handler
    before pyftpdlib's FTPHandler. Paths arrive as host paths."""

    def _refused(self, host, new_name=False):
        """Answers and returns True when the console would not write `host`."""
        console = self.console
        letter = console.drive_of(host)
        is_drive = os.path.dirname(host) == console.root
        if letter in (None, "D") or is_drive:
            self.respond(DENIED)
            return True
        if new_name and name_problem(os.path.basename(host)):
            self.respond(console.dashboard.bad_name_reply)
            return True
        return False

    def ftp_STOR(self, file, mode="w"):
        if self._refused(file, new_name=True):
            return None
        if self.console.faults.refuse_stor:
            self.respond("550 Cannot create file.")
            return None
        replaced = 0
        if "w" in mode and not self._restart_position and os.path.isfile(file):
            replaced = os.path.getsize(file)
        result = super().ftp_STOR(file, mode)
        if result is not None:
            self.console.grow(self.console.drive_of(file), -replaced)
        return result

    def ftp_MKD(self, path):
        if self._refused(path, new_name=True):
            return None
        if self.console.faults.refuse_mkd:
            self.respond("550 Cannot create folder.")
            return None
        return super().ftp_MKD(path)

    def ftp_RMD(self, path):
        if self._refused(path):
            return None
        return super().ftp_RMD(path)

    def ftp_DELE(self, path):
        if self._refused(path):
            return None
        size = os.path.getsize(path) if os.path.isfile(path) else 0
        result = super().ftp_DELE(path)
        if result is not None:
            self.console.grow(self.console.drive_of(path), -size)
        return result

    def ftp_RNFR(self, path):
        if self._refused(path):
            return None
        return super().ftp_RNFR(path)

    def ftp_RNTO(self, path):
        source = self._rnfr
        if source is None:
            return super().ftp_RNTO(path)
        if self._refused(path, new_name=True):
            self._rnfr = None
            return None
        console = self.console
        if console.drive_of(source) != console.drive_of(path):
            self._rnfr = None
            self.respond("550 Cannot move between drives.")
            return None
        if os.path.lexists(path) and os.path.normcase(path) != os.path.normcase(source):
            # The console's file system does not replace on rename.
            self._rnfr = None
            self.respond("550 A file with that name exists.")
            return None
        return super().ftp_RNTO(path)


class UploadReceiver:
    """What one STOR's data connection may still write: the drive's room,
    the largest file, and the stall or drop fault. Mixed into the data
    channel handler; `receive_chunk` stores one chunk of received bytes."""

    def _start_receiving(self):
        console = self.cmd_channel.console
        self._letter = console.drive_of(self.file_obj.name)
        self._high = os.fstat(self.file_obj.fileno()).st_size
        self._receiving = True

    def receive_chunk(self, chunk, received_before):
        """Stores what fits of `chunk`, which follows `received_before` bytes
        of the transfer; returns the fault that ends it, or None."""
        if not getattr(self, "_receiving", False):
            self._start_receiving()
        console = self.cmd_channel.console
        faults = console.faults
        fault = None
        if faults.active():
            chunk, fault = faults.cut(chunk, received_before)
        position = self.file_obj.tell()
        limits = [(faults.file_size_limit - position, TOO_LARGE)]
        room = console.upload_room(self._letter)
        if room is not None:
            limits.append((room + max(0, self._high - position), DISK_FULL))
        allowed, reply = min(limits)
        if len(chunk) > allowed:
            chunk, fault = chunk[:max(0, allowed)], reply
        try:
            self.file_obj.write(chunk)
        except OSError as err:
            if err.errno != errno.ENOSPC:
                raise
            fault = DISK_FULL
        end = self.file_obj.tell()
        console.count_upload(len(chunk))
        if end > self._high:
            console.grow(self._letter, end - self._high)
            self._high = end
        return fault

    def end_receiving(self, fault):
        """Carries out a fault `receive_chunk` returned."""
        console = self.cmd_channel.console
        where = console.xbox_path(self.file_obj.name)
        self.file_obj.flush()
        if fault in ("stall", "drop"):
            console.log_event("%s upload %s" % (fault.upper(), where))
            self.del_channel()
            if fault == "drop":
                self.ioloop.call_later(0, self.cmd_channel.close)
            return
        console.log_event("CUT upload %s: %s" % (where, fault))
        self._resp = (fault, logging.getLogger("pyftpdlib").info)
        self.close()
