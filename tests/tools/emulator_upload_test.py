#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Uploads to the console emulator through ftplib: the write commands on
every dashboard and the plain server, the read-only DVD drive, the names
the console's file system cannot hold, and the free space it reports."""
import ftplib
import io
import os
import re
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from emulator_harness import Emulator, reply_code, store  # noqa: E402

KINDS = ("avalaunch", "unleashx", "evolutionx", "unknown", "plain")
CONSOLES = KINDS[:-1]
MIB = 1024 * 1024


def payload(size):
    return bytes((i * 7 + i // 251) & 0xFF for i in range(size))


def read(path):
    with open(path, "rb") as f:
        return f.read()


class WriteCommands(unittest.TestCase):

    def test_folder_file_rename_delete_round_trip(self):
        data = payload(300_000)
        for kind in KINDS:
            with self.subTest(kind), Emulator(kind) as emu:
                ftp = emu.login()
                game = emu.ftp_path("Games", "New Game")
                self.assertEqual(reply_code(ftp.sendcmd("MKD " + game)), "257")
                self.assertEqual(reply_code(ftp.sendcmd("MKD " + game + "/media")), "257")
                reply = store(ftp, game + "/~tlv01.tmp", data)
                self.assertEqual(reply_code(reply), "226", reply)
                ftp.sendcmd("RNFR " + game + "/~tlv01.tmp")
                self.assertEqual(reply_code(ftp.sendcmd("RNTO " + game + "/default.xbe")), "250")
                self.assertEqual(read(emu.host("F", "Games", "New Game", "default.xbe")), data)
                self.assertFalse(os.path.exists(emu.host("F", "Games", "New Game", "~tlv01.tmp")))
                self.assertEqual(ftp.size(game + "/default.xbe"), len(data))

                self.assertEqual(reply_code(ftp.sendcmd("DELE " + game + "/default.xbe")), "250")
                self.assertEqual(reply_code(ftp.sendcmd("RMD " + game + "/media")), "250")
                self.assertEqual(reply_code(ftp.sendcmd("RMD " + game)), "250")
                self.assertFalse(os.path.exists(emu.host("F", "Games", "New Game")))
                ftp.quit()

    def test_upload_is_logged_like_other_commands(self):
        with Emulator("unleashx") as emu:
            ftp = emu.login()
            store(ftp, "/F/Games/a.bin", b"abc")
            ftp.quit()
            self.assertIn("CMD STOR /F/Games/a.bin", emu.events())

    def test_names_match_ignoring_case_as_on_the_console(self):
        with Emulator("avalaunch") as emu:
            ftp = emu.login()
            reply = store(ftp, "/F:/GAMES/OLD.TXT", b"new")
            self.assertEqual(reply_code(reply), "226", reply)
            self.assertEqual(read(emu.host("F", "Games", "old.txt")), b"new")
            self.assertEqual(sorted(os.listdir(emu.host("F", "Games"))), ["old.txt"])
            ftp.quit()

    def test_rename_never_replaces_an_existing_file_on_the_console(self):
        for kind in CONSOLES:
            with self.subTest(kind), Emulator(kind) as emu:
                ftp = emu.login()
                store(ftp, emu.ftp_path("Games", "~tlv02.tmp"), b"new content")
                ftp.sendcmd("RNFR " + emu.ftp_path("Games", "~tlv02.tmp"))
                with self.assertRaises(ftplib.error_perm) as refused:
                    ftp.sendcmd("RNTO " + emu.ftp_path("Games", "Old.txt"))
                self.assertEqual(reply_code(str(refused.exception)), "550")
                self.assertEqual(read(emu.host("F", "Games", "old.txt")), b"old content")
                self.assertEqual(read(emu.host("F", "Games", "~tlv02.tmp")), b"new content")
                ftp.quit()

    def test_dvd_drive_refuses_every_write(self):
        for kind in CONSOLES:
            prefix = "/D:" if kind == "avalaunch" else "/D"
            with self.subTest(kind), Emulator(kind) as emu:
                ftp = emu.login()
                self.assertEqual(reply_code(store(ftp, prefix + "/new.bin", b"x")), "550")
                self.assertEqual(reply_code(store(ftp, prefix + "/disc.bin", b"x")), "550")
                for command in ("MKD " + prefix + "/folder", "DELE " + prefix + "/disc.bin",
                                "RNFR " + prefix + "/disc.bin", "RMD " + prefix):
                    with self.assertRaises(ftplib.error_perm, msg=command) as refused:
                        ftp.sendcmd(command)
                    self.assertEqual(reply_code(str(refused.exception)), "550", command)
                self.assertEqual(sorted(os.listdir(emu.host("D"))), ["disc.bin"])
                self.assertEqual(read(emu.host("D", "disc.bin")), b"disc")
                ftp.quit()

    def test_the_drives_themselves_cannot_be_made_removed_or_renamed(self):
        for kind in CONSOLES:
            e_drive = "/E:" if kind == "avalaunch" else "/E"
            with self.subTest(kind), Emulator(kind) as emu:
                ftp = emu.login()
                self.assertEqual(reply_code(store(ftp, "/loose.bin", b"x")), "550")
                for command in ("MKD /G", "MKD /G:", "RMD " + e_drive, "RNFR " + e_drive,
                                "DELE " + e_drive):
                    with self.assertRaises(ftplib.error_perm, msg=command) as refused:
                        ftp.sendcmd(command)
                    self.assertEqual(str(refused.exception), "550 Access is denied.", command)
                self.assertEqual(sorted(os.listdir(emu.root)), ["C", "D", "E", "F"])
                ftp.quit()

    def test_plain_server_lists_and_reads_as_before(self):
        with Emulator("plain") as emu:
            ftp = emu.login()
            self.assertIn("215 UNIX Type: L8", ftp.sendcmd("SYST"))
            self.assertEqual(sorted(ftp.nlst("/")), ["C", "D", "E", "F"])
            chunks = []
            ftp.retrbinary("RETR /F/Games/old.txt", chunks.append)
            self.assertEqual(b"".join(chunks), b"old content")
            with self.assertRaises(ftplib.error_perm):
                ftp.sendcmd("XBENAME F:\\Games\\old.txt")
            ftp.quit()


BAD_NAMES = [("43 bytes", "n" * 39 + ".bin")] + [
    ("character %r" % c, "bad%sname" % c) for c in '"*+,:;<=>?\\|'] + [
    ("control character", "bad\x01name"), ("delete character", "bad\x7fname"),
    ("43 bytes in the console's code page", "\u00e9" * 43)]
GOOD_NAMES = ["n" * 38 + ".bin", "\u00e9" * 42, "Game (USA) [!] - 1 & 2 {x}.xbe", "~tlv0a1.tmp"]
BAD_NAME_REPLY = {"avalaunch": "553", "unleashx": "550", "evolutionx": "550", "unknown": "553"}


class ConsoleFileSystemNames(unittest.TestCase):

    def test_names_the_console_cannot_hold_are_refused_and_nothing_is_made(self):
        for kind in CONSOLES:
            with Emulator(kind) as emu:
                ftp = emu.login()
                store(ftp, emu.ftp_path("Games", "~tlv03.tmp"), b"whole")
                for label, name in BAD_NAMES:
                    target = emu.ftp_path("Games", name)
                    with self.subTest(kind=kind, name=label):
                        self.assertEqual(reply_code(store(ftp, target, b"x")), BAD_NAME_REPLY[kind])
                        with self.assertRaises(ftplib.error_perm) as mkd:
                            ftp.sendcmd("MKD " + target)
                        self.assertEqual(reply_code(str(mkd.exception)), BAD_NAME_REPLY[kind])
                        ftp.sendcmd("RNFR " + emu.ftp_path("Games", "~tlv03.tmp"))
                        with self.assertRaises(ftplib.error_perm) as rnto:
                            ftp.sendcmd("RNTO " + target)
                        self.assertEqual(reply_code(str(rnto.exception)), BAD_NAME_REPLY[kind])
                self.assertEqual(sorted(os.listdir(emu.host("F", "Games"))),
                                 ["old.txt", "~tlv03.tmp"])
                ftp.quit()

    def test_names_the_console_holds_are_accepted(self):
        for kind in CONSOLES:
            with self.subTest(kind), Emulator(kind) as emu:
                ftp = emu.login()
                for name in GOOD_NAMES:
                    reply = store(ftp, emu.ftp_path("Games", name), b"ok")
                    self.assertEqual(reply_code(reply), "226", name)
                    self.assertEqual(read(emu.host("F", "Games", name)), b"ok")
                ftp.quit()

    def test_plain_server_has_no_console_name_rules(self):
        with Emulator("plain") as emu:
            ftp = emu.login()
            name = "n" * 39 + "+;.bin"
            self.assertEqual(reply_code(store(ftp, "/F/Games/" + name, b"ok")), "226")
            self.assertTrue(os.path.exists(emu.host("F", "Games", name)))
            ftp.quit()


def root_free_mb(ftp, letter):
    lines = []
    ftp.retrlines("LIST /", lines.append)
    for line in lines:
        found = re.search(r" %s: Free: (\d+) MB" % letter, line)
        if found:
            return int(found.group(1))
    return None


class FreeSpace(unittest.TestCase):

    def test_uploads_and_deletes_change_the_reported_free_space(self):
        with Emulator("avalaunch", ["--free-space", "F=3"]) as emu:
            ftp = emu.login()
            ftp.sendcmd("FREEROOTSPACEENABLE")
            self.assertEqual(root_free_mb(ftp, "F"), 3)
            store(ftp, "/F:/Games/one.bin", payload(MIB))
            self.assertEqual(root_free_mb(ftp, "F"), 2)
            store(ftp, "/F:/Games/one.bin", payload(MIB // 2))  # replaced, not added
            self.assertEqual(root_free_mb(ftp, "F"), 2)
            ftp.storbinary("APPE /F:/Games/one.bin", io.BytesIO(payload(MIB // 4)))
            self.assertEqual(read(emu.host("F", "Games", "one.bin")),
                             payload(MIB // 2) + payload(MIB // 4))
            self.assertEqual(root_free_mb(ftp, "F"), 2)  # 3 MiB less 3/4 MiB
            ftp.sendcmd("DELE /F:/Games/one.bin")
            self.assertEqual(root_free_mb(ftp, "F"), 3)
            ftp.quit()

    def test_upload_past_the_free_space_is_cut_with_552(self):
        for kind in CONSOLES:
            with self.subTest(kind), Emulator(kind, ["--free-space", "F=2"]) as emu:
                ftp = emu.login()
                self.assertEqual(reply_code(store(ftp, emu.ftp_path("Games", "a.bin"),
                                                  payload(MIB))), "226")
                reply = store(ftp, emu.ftp_path("Games", "b.bin"), payload(3 * MIB))
                self.assertEqual(reply_code(reply), "552", reply)
                # What the console leaves: the part that fitted, under the name written.
                self.assertEqual(read(emu.host("F", "Games", "b.bin")), payload(MIB))
                self.assertEqual(reply_code(store(ftp, emu.ftp_path("Games", "c.bin"), b"x")),
                                 "552")
                ftp.sendcmd("DELE " + emu.ftp_path("Games", "b.bin"))
                self.assertEqual(reply_code(store(ftp, emu.ftp_path("Games", "c.bin"), b"x")),
                                 "226")
                ftp.quit()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
