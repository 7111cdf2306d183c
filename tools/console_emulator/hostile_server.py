#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A scripted FTP server that misbehaves, for the client's limit tests.

One scenario per run (--scenario), on 127.0.0.1 and a free port; it prints
"READY ftp=<port>" once it listens. Every connection is bounded: it sends at
most --budget bytes and lives at most --seconds, so a client that fails to
stop it cannot make it run away. With --exit-with-stdin it ends when its
standard input closes. Events (commands received, data connections taken or
refused) go to --event-log, one line each.

Scenarios:
  greeting-lf          "220-" then bare LF lines without end
  greeting-lines       "220-" then endless "220-..." lines of 60 bytes
  greeting-long-line   "220 " then one line that never ends
  greeting-drip        "220-" then one byte every 100 ms
  command-preliminary  after log-in, answers every other command with
                       "120 wait" every 100 ms, never a final reply
  list-huge            LIST sends listing lines without end
  list-many            LIST sends short lines without end (line limit)
  list-largest         LIST sends 70,000 lines of 220 bytes, just below the limits
  list-drip            LIST sends a byte of listing every 100 ms
  list-hostile         LIST sends one listing of unsafe names and sizes
  pwd-hostile          PWD answers with a folder of ".." steps and controls
  fetch-oversize       SIZE says 1000, RETR sends without end
  fetch-short          SIZE says 1000, RETR sends 500 bytes and 226
  fetch-short-150      no SIZE, "150 ... (1000 bytes)", 500 bytes and 226
  fetch-reset          no SIZE, 500 bytes then a reset, then 226
  fetch-slow           SIZE says 11 * 100, RETR sends 100 bytes every 200 ms
  fetch-active-extra   in active mode connects first from 127.0.0.2, then
                       twice from 127.0.0.1: "first" and "second" content
"""
import argparse
import os
import socket
import struct
import sys
import threading
import time

HOSTILE_LISTING = (
    b"drwxrwxrwx 1 xbox xbox 0 Jan 02 2004 Good Folder\r\n"
    b"-rw-r--r-- 1 xbox xbox 12 Jan 02 2004 good.txt\r\n"
    b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 ../../../etc/passwd\r\n"
    b"drwxrwxrwx 1 xbox xbox 0 Jan 02 2004 ..\r\n"
    b"drwxrwxrwx 1 xbox xbox 0 Jan 02 2004 .\r\n"
    b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 a/b/c\r\n"
    b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 ..\\..\\win.ini\r\n"
    b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 C:\\abs\r\n"
    b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 /abs/path\r\n"
    b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 nul\x00name\r\n"
    b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 bell\x07esc\x1bdel\x7fc1\x81\r\n"
    b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 carriage\rreturn\r\n"
    b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004    \r\n"
    b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 " + b"n" * 5000 + b"\r\n"
    b"-rw-r--r-- 1 xbox xbox 99999999999999999999 Jan 02 2004 twenty-digits.bin\r\n"
    b"-rw-r--r-- 1 xbox xbox -5 Jan 02 2004 negative.bin\r\n"
    b"-rw-r--r-- 1 xbox xbox 7 Jan 02 2004 last good.bin\r\n"
)

HOSTILE_PWD = b'257 "/E/../../\x00\x07\\evil\r/x" is current\r\n'


class Budget:
    """Bytes and seconds one connection may still use."""

    def __init__(self, budget, seconds):
        self.left = budget
        self.until = time.monotonic() + seconds

    def send(self, sock, data):
        if self.left <= 0 or time.monotonic() > self.until:
            raise ConnectionError("budget spent")
        data = data[: self.left]
        sock.sendall(data)
        self.left -= len(data)


class Session:
    def __init__(self, conn, args, log):
        self.conn = conn
        self.args = args
        self.log = log
        self.scenario = args.scenario
        self.budget = Budget(args.budget, args.seconds)
        self.buffer = b""
        self.pasv = None
        self.port = None

    def reply(self, text):
        self.budget.send(self.conn, text.encode("latin-1") + b"\r\n")

    def read_command(self):
        while b"\n" not in self.buffer:
            chunk = self.conn.recv(4096)
            if not chunk:
                return None
            self.buffer += chunk
        line, _, self.buffer = self.buffer.partition(b"\n")
        command = line.rstrip(b"\r").decode("latin-1")
        self.log("CMD " + command)
        return command

    def flood(self, pattern):
        while True:
            self.budget.send(self.conn, pattern)

    def drip(self, data, seconds=0.1):
        while True:
            self.budget.send(self.conn, data)
            time.sleep(seconds)

    def run(self):
        s = self.scenario
        if s == "greeting-lf":
            self.budget.send(self.conn, b"220-hello\r\n")
            self.flood(b"\n" * 65536)
        if s == "greeting-lines":
            self.budget.send(self.conn, b"220-hello\r\n")
            self.flood(b"220-" + b"x" * 54 + b"\r\n")
        if s == "greeting-long-line":
            self.budget.send(self.conn, b"220 ")
            self.flood(b"a" * 65536)
        if s == "greeting-drip":
            self.budget.send(self.conn, b"220-")
            self.drip(b"x")
        self.reply("220 hostile server")
        while True:
            command = self.read_command()
            if command is None:
                return
            verb, _, argument = command.partition(" ")
            verb = verb.upper()
            if verb == "USER":
                self.reply("331 password please")
            elif verb == "PASS":
                self.reply("230 logged in")
            elif verb == "SYST":
                self.reply("215 UNIX Type: L8")
            elif verb == "TYPE":
                self.reply("200 type set")
            elif verb == "CWD":
                self.reply("250 folder changed")
            elif verb == "PWD":
                if s == "pwd-hostile":
                    self.budget.send(self.conn, HOSTILE_PWD)
                else:
                    self.reply('257 "/E" is current')
            elif verb == "SIZE":
                if s in ("fetch-oversize", "fetch-short"):
                    self.reply("213 1000")
                elif s == "fetch-slow":
                    self.reply("213 1100")
                else:
                    self.reply("502 no SIZE here")
            elif verb == "PASV":
                self.open_passive()
            elif verb == "PORT":
                parts = [int(p) for p in argument.split(",")]
                self.port = (".".join(map(str, parts[:4])), parts[4] * 256 + parts[5])
                self.reply("200 port taken")
            elif verb == "LIST":
                self.transfer(self.listing)
            elif verb == "RETR":
                self.transfer(self.file)
            elif verb == "ABOR":
                self.reply("226 aborted")
            elif verb == "QUIT":
                self.reply("221 bye")
                return
            elif s == "command-preliminary":
                self.drip(b"120 wait\r\n")
            else:
                self.reply("500 not here")

    def open_passive(self):
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        listener.settimeout(self.args.seconds)
        self.pasv = listener
        port = listener.getsockname()[1]
        self.reply("227 passive (127,0,0,1,%d,%d)" % (port // 256, port % 256))

    def data_connection(self):
        if self.pasv is not None:
            data, _ = self.pasv.accept()
            self.pasv.close()
            self.pasv = None
            return data
        if self.scenario == "fetch-active-extra":
            return self.active_extra()
        return socket.create_connection(self.port, timeout=self.args.seconds)

    def active_extra(self):
        stranger = socket.socket()
        stranger.bind(("127.0.0.2", 0))
        try:
            stranger.connect(self.port)
            stranger.sendall(b"stranger")
            self.log("DATA stranger connected")
        except OSError:
            self.log("DATA stranger refused")
        stranger.close()
        first = socket.create_connection(self.port, timeout=self.args.seconds)
        first.sendall(b"first")
        first.close()
        time.sleep(0.3)  # the client has taken the first by now
        try:
            second = socket.create_connection(self.port, timeout=2)
            second.sendall(b"second")
            second.close()
            self.log("DATA second connected")
        except OSError:
            self.log("DATA second refused")
        return None

    def transfer(self, send):
        if self.scenario == "fetch-short-150":
            self.reply("150 opening data connection (1000 bytes)")
        else:
            self.reply("150 opening data connection")
        data = self.data_connection()
        if data is None:
            self.reply("226 done")
            return
        try:
            send(data)
        except OSError:
            pass
        finally:
            data.close()
        self.reply("226 done")

    def listing(self, data):
        s = self.scenario
        budget = Budget(self.args.budget, self.args.seconds)
        if s == "list-huge":
            line = b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 " + b"f" * 200 + b"\r\n"
            while True:
                budget.send(data, line * 256)
        if s == "list-largest":
            line = b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 " + b"f" * 181 + b"\r\n"
            for _ in range(70000 // 1000):
                budget.send(data, line * 1000)
            return
        if s == "list-many":
            while True:
                budget.send(data, b"-rw-r--r-- 1 a a 1 Jan 02 2004 f\n" * 1024)
        if s == "list-drip":
            while True:
                budget.send(data, b"-")
                time.sleep(0.1)
        if s == "list-hostile":
            budget.send(data, HOSTILE_LISTING)
            return
        budget.send(data, b"-rw-r--r-- 1 xbox xbox 1 Jan 02 2004 plain.txt\r\n")

    def file(self, data):
        s = self.scenario
        budget = Budget(self.args.budget, self.args.seconds)
        if s == "fetch-oversize":
            while True:
                budget.send(data, b"o" * 65536)
        if s in ("fetch-short", "fetch-short-150"):
            budget.send(data, b"s" * 500)
            return
        if s == "fetch-reset":
            budget.send(data, b"r" * 500)
            time.sleep(0.2)
            # A zero linger time makes close send a reset instead of an end.
            data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            return
        if s == "fetch-slow":
            for _ in range(11):
                budget.send(data, b"d" * 100)
                time.sleep(0.2)
            return
        budget.send(data, b"plain file\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--budget", type=int, default=256 * 1024 * 1024)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--event-log")
    parser.add_argument("--exit-with-stdin", action="store_true")
    args = parser.parse_args()

    lock = threading.Lock()

    def log(line):
        if args.event_log:
            with lock, open(args.event_log, "a", encoding="latin-1") as f:
                f.write(line.replace("\r", "\\r").replace("\n", "\\n") + "\n")

    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)

    def serve(conn):
        conn.settimeout(args.seconds)
        try:
            Session(conn, args, log).run()
        except (OSError, ConnectionError):
            pass
        finally:
            conn.close()

    def accept_loop():
        while True:
            conn, _ = listener.accept()
            threading.Thread(target=serve, args=(conn,), daemon=True).start()

    threading.Thread(target=accept_loop, daemon=True).start()
    print("READY ftp=%d" % listener.getsockname()[1], flush=True)
    if args.exit_with_stdin:
        sys.stdin.read()
    else:
        threading.Event().wait()
    os._exit(0)


if __name__ == "__main__":
    main()
