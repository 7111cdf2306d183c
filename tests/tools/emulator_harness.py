# SPDX-License-Identifier: MIT
"""The console emulator for Python tests: a drive folder, one emulator
process on loopback, and an ftplib session that speaks the console's
Windows-1252."""
import ftplib
import io
import os
import re
import subprocess
import tempfile

EMULATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                        "console_emulator", "console_emulator.py")
ROOT_PREFIX = {"avalaunch": "/F:", "unleashx": "/F", "evolutionx": "/F", "unknown": "/F",
               "plain": "/F"}


def make_drives(root):
    """C, D (holding one file), E and F (holding F:\\Games with one file)."""
    for letter in "CDEF":
        os.makedirs(os.path.join(root, letter), exist_ok=True)
    os.makedirs(os.path.join(root, "F", "Games"), exist_ok=True)
    with open(os.path.join(root, "D", "disc.bin"), "wb") as f:
        f.write(b"disc")
    with open(os.path.join(root, "F", "Games", "old.txt"), "wb") as f:
        f.write(b"old content")


class Emulator:
    """One emulator over a fresh drive folder; `kind` is a dashboard name or
    "plain". Use as a context manager."""

    def __init__(self, kind="avalaunch", args=()):
        self.kind = kind
        self._tmp = tempfile.TemporaryDirectory(prefix="emu-upload-")
        self.root = os.path.join(self._tmp.name, "drives")
        make_drives(self.root)
        self.events_file = os.path.join(self._tmp.name, "events.log")
        command = ["/usr/bin/python3", EMULATOR, "--root", self.root, "--exit-with-stdin",
                   "--event-log", self.events_file]
        command += ["--plain"] if kind == "plain" else ["--dashboard", kind]
        self._errors = open(os.path.join(self._tmp.name, "errors.log"), "wb")
        self.process = subprocess.Popen(command + list(args), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self._errors)
        line = self.process.stdout.readline().decode()
        found = re.match(r"READY ftp=(\d+)", line)
        if not found:
            why = self.errors()
            self.close()
            raise RuntimeError("emulator did not start: " + why)
        self.port = int(found.group(1))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self._errors.close()
        self._tmp.cleanup()

    def errors(self):
        with open(self._errors.name, "rb") as f:
            return f.read().decode(errors="replace")

    def events(self):
        if not os.path.exists(self.events_file):
            return []
        with open(self.events_file, encoding="utf-8") as f:
            return f.read().splitlines()

    def login(self, timeout=30):
        ftp = ftplib.FTP(encoding="cp1252", timeout=timeout)
        ftp.connect("127.0.0.1", self.port)
        ftp.login("xbox", "xbox")
        return ftp

    def ftp_path(self, *parts):
        """The FTP path of a path below drive F under this dashboard."""
        return "/".join([ROOT_PREFIX[self.kind]] + list(parts))

    def host(self, *parts):
        return os.path.join(self.root, *parts)


def store(ftp, path, data, blocksize=65536):
    """STOR `data` at `path`; the server's final reply, whether the data
    connection was cut part-way or not."""
    ftp.voidcmd("TYPE I")
    try:
        conn = ftp.transfercmd("STOR " + path)
    except ftplib.error_perm as e:
        return str(e)
    source = io.BytesIO(data)
    try:
        with conn:
            while True:
                block = source.read(blocksize)
                if not block:
                    break
                conn.sendall(block)
    except OSError:
        pass  # the server closed the data connection; its reply says why
    return final_reply(ftp)


def final_reply(ftp):
    """The next reply on the control connection, refusals included."""
    try:
        return ftp.getresp()
    except ftplib.Error as e:
        return str(e)


def reply_code(reply):
    return reply[:3]
