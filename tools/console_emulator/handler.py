# SPDX-License-Identifier: MIT
"""The FTP session of an emulated console: the dashboard's SYST line and
extension commands, Windows-1252 on the wire, and the faults asked for."""
import hashlib
import os
import shutil
import socket

from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.ioloop import AsyncChat, RetryError

import boost
import gamefolders
import wire
from uploads import UploadCommands, UploadReceiver
from xbe import read_title

_EXTENSION_SYNTAX = {
    "FREEROOTSPACEENABLE": False, "XBENAME": True, "TITLES": None, "TITLEIMAGE": False,
    "MAKE_FILE_TREE": True, "MD5": True, "LAUNCH": True, "EXEC": True, "EXECUTE": True,
    "SHUTDOWN": False, "BOOST": True,
}


class FaultyDTPHandler(UploadReceiver, DTPHandler):
    """Sends file data until the fault point, then stalls or drops; takes
    uploads as far as the drive, the file limit and the faults allow."""

    def use_sendfile(self):
        if self.cmd_channel.console.faults.active():
            return False
        return super().use_sendfile()

    def send(self, data):
        faults = self.cmd_channel.console.faults
        if self.file_obj is None or not faults.active():
            return super().send(data)
        if getattr(self, "_faulted", False):
            return 0
        chunk, fault = faults.cut(bytes(data), self.tot_bytes_sent)
        sent = super().send(chunk) if chunk else 0
        if fault and sent == len(chunk):
            self._faulted = True
            self.del_channel()
            if fault == "drop":
                self.ioloop.call_later(0, self.cmd_channel.close)
        return sent

    def handle_read(self):
        if self.file_obj is None:
            return super().handle_read()
        try:
            chunk = self.recv(self.ac_in_buffer_size)
        except RetryError:
            return None
        except socket.error:
            return self.handle_error()
        before = self.tot_bytes_received
        self.tot_bytes_received += len(chunk)
        if not chunk:
            self.transfer_finished = True
            return None
        if self._data_wrapper is not None:
            chunk = self._data_wrapper(chunk)  # text mode: CR LF to the host's line ends
        fault = self.receive_chunk(chunk, before)
        if fault:
            self.end_receiving(fault)
        return None

    handle_read_event = handle_read


class ConsoleHandler(UploadCommands, FTPHandler):
    console = None  # set by the program before serving
    dtp_handler = FaultyDTPHandler
    auth_failed_timeout = 0

    def __init__(self, conn, server, ioloop=None):
        super().__init__(conn, server, ioloop)
        self.free_root_space = False
        self._boost_wanted = 0
        self._boost_lines = []
        self._title_games = None

    @classmethod
    def configure(cls, console):
        cls.console = console
        cls.banner = console.dashboard.banner
        cls.proto_cmds = dict(FTPHandler.proto_cmds)
        del cls.proto_cmds["STOU"]  # its names are the host's, not the console's
        for name in console.dashboard.extensions:
            cls.proto_cmds[name] = dict(perm=None, auth=True, arg=_EXTENSION_SYNTAX[name],
                                        help="Syntax: %s (console extension)." % name)

    # --- the wire

    def decode(self, data):
        return wire.decode(data)

    def push(self, s):
        AsyncChat.push(self, wire.encode(s))

    def found_terminator(self):
        if not self._boost_wanted:
            return super().found_terminator()
        line = self.decode(b"".join(self._in_buffer))
        self._in_buffer = []
        self._in_buffer_len = 0
        self._boost_lines.append(line)
        if len(self._boost_lines) == self._boost_wanted:
            self._boost_wanted = 0
            self._start_boost()

    def pre_process_command(self, line, cmd, arg):
        self.console.log_event("CMD " + ("PASS ******" if cmd == "PASS" else line))
        if cmd in ("CWD", "XCWD") and self.console.faults.refuse_cwd_colon \
                and arg.strip().rstrip("/").upper() == "/C:":
            self.respond("550 No such directory.")
            return
        super().pre_process_command(line, cmd, arg)

    # --- standard commands with the dashboard's behaviour

    def ftp_SYST(self, line):
        self.respond(self.console.syst)

    def ftp_PASS(self, line):
        if self.console.faults.refuse_login and not self.authenticated:
            # The dashboards drop the connection after a refused log-in.
            self.respond("530 Login incorrect.")
            self.close_when_done()
            return
        super().ftp_PASS(line)

    # --- extension commands

    def _host(self, xbox_path, want_dir):
        host = self.console.host_path(xbox_path)
        if host is None or not (os.path.isdir(host) if want_dir else os.path.isfile(host)):
            self.respond("550 %s: no such %s." % (xbox_path, "folder" if want_dir else "file"))
            return None
        return host

    def _drive_z(self):
        folder = self.console.drive_folder("Z")
        if folder is None:
            folder = os.path.join(self.console.root, "Z")
            os.makedirs(folder, exist_ok=True)
        return folder

    def ftp_FREEROOTSPACEENABLE(self, line):
        self.free_root_space = True
        self.respond("200 Free root space enabled.")

    def ftp_XBENAME(self, path):
        host = self._host(path, want_dir=False)
        if host is None:
            return
        found = read_title(host)
        if found is None:
            self.respond("550 %s: not an XBE file." % path)
        else:
            self.respond("200 Name of XBE is: " + found[0])

    def ftp_TITLES(self, folder):
        host = self._host(folder, True) if folder else self.fs.ftp2fs(self.fs.cwd)
        if host is None:
            return
        self._title_games = gamefolders.games_in(self.console, host)
        for line in self.console.titles_extra:
            self.push(line + "\r\n")
        for game in self._title_games:
            self.push(gamefolders.titles_line(game) + "\r\n")
        self.respond("200 %d titles listed." % len(self._title_games))

    def ftp_TITLEIMAGE(self, line):
        games = self._title_games
        if games is None:
            games = gamefolders.games_in(self.console, self.fs.ftp2fs(self.fs.cwd))
        target = os.path.join(self._drive_z(), "titleimage.zip")
        if self.console.title_image_archive:
            shutil.copyfile(self.console.title_image_archive, target)
        else:
            gamefolders.write_title_images(games, target)
        self.respond("200 Title images written to Z:\\titleimage.zip.")

    def ftp_MAKE_FILE_TREE(self, folder):
        host = self._host(folder, want_dir=True)
        if host is None:
            return
        lines = gamefolders.content_lines(self.console, host, self.console.faults.folder_backslash)
        with open(os.path.join(self._drive_z(), "content.txt"), "wb") as f:
            f.write(wire.encode("\r\n".join(lines) + "\r\n"))
        self.respond("200 File tree written to Z:\\content.txt.")

    def ftp_MD5(self, path):
        host = self._host(path, want_dir=False)
        if host is None:
            return
        digest = hashlib.md5()
        with open(host, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
        # The digest starts at the reply's 27th character.
        self.respond("200 MD5 hash for file is: " + digest.hexdigest())

    def _launch(self, path, success):
        host = self._host(path, want_dir=False)
        if host is None:
            return
        if not host.lower().endswith(".xbe"):
            self.respond("550 %s: not an XBE file." % path)
            return
        self.console.log_event("LAUNCH " + path)
        self.respond("%s Launching %s." % (self.console.launch_reply or success, path))

    def ftp_LAUNCH(self, path):
        self._launch(path, "200")

    def ftp_EXEC(self, path):
        self._launch(path, "200")

    def ftp_EXECUTE(self, path):
        self._launch(path, "221")

    def ftp_SHUTDOWN(self, line):
        self.console.log_event("SHUTDOWN")
        self.respond("200 Shutting down.")

    def ftp_BOOST(self, arg):
        count = boost.entry_count(arg)
        if count is None:
            self.respond("501 Syntax: BOOST START DOWNLOAD <entries>.")
            return
        self._boost_wanted = count
        self._boost_lines = []
        self.respond("350 Send %d entries." % count)

    def _start_boost(self):
        files = boost.plan(self.console, self._boost_lines)
        if isinstance(files, str):
            self.respond("550 " + files + ".")
            return
        local = self.socket.getsockname()[0]
        port = boost.start(local, self.remote_ip, files, self.console.faults,
                           self.console.log_event)
        self.console.log_event("BOOST %d entries, %d files" % (len(self._boost_lines), len(files)))
        reply = self.console.faults.boost_reply or "200 BOOST {n} {port}"
        self.respond(reply.format(n=len(self._boost_lines), port=port))
