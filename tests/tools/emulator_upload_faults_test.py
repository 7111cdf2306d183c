#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The console emulator's faults for uploads, through ftplib: a full disk,
a file too large for the console, refused folders and files, a server that
stops reading and one that drops the connection."""
import ftplib
import os
import socket
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from emulator_harness import Emulator, final_reply, reply_code, store  # noqa: E402

KIB = 1024


def payload(size):
    return bytes((i * 13 + i // 509) & 0xFF for i in range(size))


def size_of(path):
    return os.path.getsize(path) if os.path.exists(path) else None


class StorageFaults(unittest.TestCase):

    def test_disk_full_after_counts_every_upload_and_answers_552(self):
        for kind in ("avalaunch", "evolutionx"):
            with self.subTest(kind), Emulator(kind, ["--disk-full-after", str(300 * KIB)]) as emu:
                ftp = emu.login()
                self.assertEqual(reply_code(store(ftp, emu.ftp_path("Games", "a.bin"),
                                                  payload(200 * KIB))), "226")
                reply = store(ftp, emu.ftp_path("Games", "b.bin"), payload(200 * KIB))
                self.assertEqual(reply_code(reply), "552", reply)
                with open(emu.host("F", "Games", "b.bin"), "rb") as f:
                    self.assertEqual(f.read(), payload(100 * KIB))
                ftp.quit()

    def test_file_reaching_the_size_limit_is_cut_with_552(self):
        limit = 64 * KIB
        with Emulator("unleashx", ["--file-size-limit", str(limit)]) as emu:
            ftp = emu.login()
            self.assertEqual(reply_code(store(ftp, "/F/Games/fits.bin", payload(limit))), "226")
            reply = store(ftp, "/F/Games/big.bin", payload(limit + 1))
            self.assertEqual(reply_code(reply), "552", reply)
            self.assertEqual(size_of(emu.host("F", "Games", "big.bin")), limit)
            ftp.quit()

    def test_text_mode_uploads_are_held_to_the_same_limits(self):
        with Emulator("avalaunch", ["--file-size-limit", "10"]) as emu:
            ftp = emu.login()
            ftp.voidcmd("TYPE A")
            conn = ftp.transfercmd("STOR /F:/Games/notes.txt")
            try:
                with conn:
                    conn.sendall(b"line one\r\nline two\r\n")
            except OSError:
                pass
            self.assertEqual(reply_code(final_reply(ftp)), "552")
            self.assertEqual(size_of(emu.host("F", "Games", "notes.txt")), 10)
            ftp.quit()

    def test_refused_commands_answer_550_and_make_nothing(self):
        cases = [("--refuse-mkd", "MKD"), ("--refuse-stor", "STOR")]
        for option, refused in cases:
            with self.subTest(option), Emulator("avalaunch", [option]) as emu:
                ftp = emu.login()
                mkd_ok = True
                try:
                    ftp.sendcmd("MKD /F:/Games/New")
                except ftplib.error_perm as e:
                    self.assertEqual(reply_code(str(e)), "550")
                    mkd_ok = False
                stored = store(ftp, "/F:/Games/new.bin", b"data")
                self.assertEqual(mkd_ok, refused != "MKD")
                self.assertEqual(os.path.isdir(emu.host("F", "Games", "New")), refused != "MKD")
                self.assertEqual(reply_code(stored), "550" if refused == "STOR" else "226")
                self.assertEqual(os.path.exists(emu.host("F", "Games", "new.bin")),
                                 refused != "STOR")
                ftp.quit()


class ConnectionFaults(unittest.TestCase):
    AFTER = 100 * KIB
    # More than the loopback socket buffers can hold, so a sender must block.
    LOTS = 64 * 1024 * KIB

    def test_stall_after_stops_reading_the_upload(self):
        with Emulator("avalaunch", ["--stall-after", str(self.AFTER)]) as emu:
            ftp = emu.login(timeout=3)
            ftp.voidcmd("TYPE I")
            conn = ftp.transfercmd("STOR /F:/Games/stalled.bin")
            block = payload(64 * KIB)
            with self.assertRaises(socket.timeout), conn:
                for _ in range(self.LOTS // len(block)):
                    conn.sendall(block)
            self.assertEqual(size_of(emu.host("F", "Games", "stalled.bin")), self.AFTER)
            self.assertIn("STALL upload F:\\Games\\stalled.bin", emu.events())
            ftp.close()

    def test_drop_after_drops_both_connections_during_the_upload(self):
        with Emulator("unleashx", ["--drop-after", str(self.AFTER)]) as emu:
            ftp = emu.login()
            reply = None
            try:
                reply = store(ftp, "/F/Games/dropped.bin", payload(4 * self.AFTER))
            except (EOFError, OSError):
                pass
            self.assertIsNone(reply)
            with self.assertRaises((EOFError, OSError)):
                ftp.voidcmd("NOOP")
            self.assertEqual(size_of(emu.host("F", "Games", "dropped.bin")), self.AFTER)
            ftp.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
