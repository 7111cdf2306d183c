#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""An emulated Xbox console for tests and the demo: the FTP server of a
dashboard over a folder of drive folders, its extension commands, boost
mode and the discovery answer. Run with the system Python (pyftpdlib is the
Debian package python3-pyftpdlib). See README.md for the command line."""
import argparse
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

sys.dont_write_bytecode = True  # keep the source folder clean when tests run it
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import discovery  # noqa: E402
from console import DASHBOARDS, DRIVES, FATX_LARGEST_FILE, Console, Faults  # noqa: E402
from consolefs import ConsoleFS  # noqa: E402
from handler import ConsoleHandler  # noqa: E402


def parse_args(argv):
    p = argparse.ArgumentParser(description="Emulated Xbox console (FTP server, boost mode, "
                                            "discovery answer) on one address and port.")
    p.add_argument("--root", required=True,
                   help="folder holding one sub-folder per drive letter (C, D, E, F, ...)")
    p.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    p.add_argument("--port", type=int, default=0, help="FTP port (default 0: a free port)")
    p.add_argument("--dashboard", choices=sorted(DASHBOARDS), default="avalaunch",
                   help="personality: SYST line, path format, extension commands")
    p.add_argument("--syst", help="SYST reply line to use instead of the dashboard's")
    p.add_argument("--path-format", choices=["colon", "plain"],
                   help="drive paths as /F:/Games (colon) or /F/Games (plain)")
    p.add_argument("--user", default="xbox", help="log-in name (default xbox)")
    p.add_argument("--password", default="xbox", help="log-in password (default xbox)")
    p.add_argument("--nickname", default="Xbox", help="name given in the discovery answer")
    p.add_argument("--udp-port", type=int, default=0,
                   help="port answering the discovery datagram (default 0: a free port)")
    p.add_argument("--udp-answer", help="discovery answer text to send instead of "
                                        "'nickname;user;password;port;0'")
    p.add_argument("--udp-repeat", type=int, default=1, metavar="N",
                   help="send the discovery answer N times per ping (default 1)")
    p.add_argument("--launch-reply", default="", metavar="CODE",
                   help="reply code to launch commands instead of the dashboard's own")
    p.add_argument("--dvd-title", default="", help="title of the disc in drive D")
    p.add_argument("--free-space", action="append", default=[], metavar="LETTER=MB",
                   help="free space to report for a drive (repeatable)")
    p.add_argument("--listing-style", choices=["unix", "dos"], default="unix",
                   help="folder listing lines; dos is a format the client does not recognise")
    p.add_argument("--refuse-login", action="store_true",
                   help="fault: refuse every log-in and drop the connection")
    p.add_argument("--refuse-cwd-colon", action="store_true", help="fault: refuse 'CWD /C:'")
    p.add_argument("--stall-after", type=int, default=-1, metavar="BYTES",
                   help="fault: stop sending a file transfer or boost stream, or stop "
                        "reading an upload, after BYTES")
    p.add_argument("--drop-after", type=int, default=-1, metavar="BYTES",
                   help="fault: drop the connections after BYTES of a file transfer, upload "
                        "or stream")
    p.add_argument("--disk-full-after", type=int, default=-1, metavar="BYTES",
                   help="fault: every drive is full once uploads stored BYTES (552)")
    p.add_argument("--file-size-limit", type=int, default=FATX_LARGEST_FILE, metavar="BYTES",
                   help="largest file a drive holds (default %d, FATX); more is cut with 552"
                        % FATX_LARGEST_FILE)
    p.add_argument("--refuse-mkd", action="store_true", help="fault: answer 550 to every MKD")
    p.add_argument("--refuse-stor", action="store_true", help="fault: answer 550 to every STOR")
    p.add_argument("--titles-extra", action="append", default=[], metavar="LINE",
                   help="a raw reply line sent before the TITLES lines (repeatable)")
    p.add_argument("--title-image-archive", default="", metavar="FILE",
                   help="archive TITLEIMAGE hands out instead of its own")
    p.add_argument("--boost-reply", default="", metavar="TEXT",
                   help="fault: reply to the boost list with TEXT ({n}: entries, {port}: port)")
    p.add_argument("--boost-extra", type=int, default=0, metavar="BYTES",
                   help="fault: send BYTES more than the boost list holds")
    p.add_argument("--folder-backslash", action="store_true",
                   help="content file folder lines end in a backslash, as some consoles write")
    p.add_argument("--event-log", default="", help="file that receives one line per command")
    p.add_argument("--plain", action="store_true",
                   help="a stock pyftpdlib server over the folder: no dashboard, no extensions")
    p.add_argument("--exit-with-stdin", action="store_true",
                   help="end when standard input closes (for test harnesses)")
    p.add_argument("--verbose", action="store_true", help="log every FTP exchange to stderr")
    return p.parse_args(argv)


def make_console(args):
    dashboard = DASHBOARDS[args.dashboard]
    free = {}
    for item in args.free_space:
        letter, _, mb = item.partition("=")
        if len(letter) != 1 or letter.upper() not in DRIVES or not mb.isdigit():
            sys.exit("bad --free-space value: " + item)
        free[letter.upper()] = int(mb)
    return Console(
        root=os.path.abspath(args.root), dashboard=dashboard,
        path_format=args.path_format or dashboard.path_format,
        syst=args.syst or dashboard.syst, user=args.user, password=args.password,
        nickname=args.nickname, udp_answer=args.udp_answer or "",
        launch_reply=args.launch_reply, dvd_title=args.dvd_title,
        free_space_mb=free, listing_style=args.listing_style,
        faults=Faults(args.refuse_login, args.refuse_cwd_colon, args.stall_after, args.drop_after,
                      args.boost_reply, args.boost_extra, args.folder_backslash,
                      args.disk_full_after, args.file_size_limit, args.refuse_mkd,
                      args.refuse_stor),
        event_log=args.event_log, titles_extra=args.titles_extra,
        title_image_archive=args.title_image_archive)


def make_server(args, console):
    authorizer = DummyAuthorizer()
    # Write rights everywhere; the console handler keeps its own rules (drive D).
    authorizer.add_user(args.user, args.password, console.root, perm="elradfmw")
    if args.plain:
        handler = type("PlainHandler", (FTPHandler,), {})
    else:
        handler = type("EmulatedConsole", (ConsoleHandler,), {})
        handler.configure(console)
        handler.abstracted_fs = ConsoleFS
    handler.authorizer = authorizer
    return FTPServer((args.host, args.port), handler)


def exit_when_stdin_closes():
    def watch():
        while sys.stdin.buffer.read(4096):
            pass
        os._exit(0)
    threading.Thread(target=watch, daemon=True).start()


def main(argv):
    args = parse_args(argv)
    if not os.path.isdir(args.root):
        sys.exit("no such folder: " + args.root)
    logging.basicConfig(level=logging.DEBUG if args.verbose else logging.WARNING)
    console = make_console(args)
    server = make_server(args, console)
    ftp_port = server.socket.getsockname()[1]
    udp_port = 0
    if not args.plain:
        answer = console.udp_answer or "%s;%s;%s;%d;0" % (
            console.nickname, console.user, console.password, ftp_port)
        udp_port = discovery.start(args.host, args.udp_port, answer, console.log_event,
                                   max(1, args.udp_repeat))
    if args.exit_with_stdin:
        exit_when_stdin_closes()
    print("READY ftp=%d udp=%d" % (ftp_port, udp_port), flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main(sys.argv[1:])
