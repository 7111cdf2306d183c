#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The include check refuses includes against the library dependencies and
accepts the rest, on small trees written for each case."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check_includes.py")


def run_on(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class IncludeCheck(unittest.TestCase):
    CASES = [
        # (file, its include, accepted)
        ("gui/core/Settings.cpp", "gui/mainwindow/MainWindow.h", False),  # upward
        ("gui/layout/LayoutFile.cpp", "gui/remote/FtpClient.h", False),  # sideways
        ("gui/jobs/MakeISOJob.cpp", "gui/app/TolvarApplication.h", False),
        ("layoutfile/LayoutReader.cpp", "builder/Ironloom.h", False),
        ("builder/Sizing.cpp", "gui/core/Settings.h", False),
        ("gui/app/main.cpp", "gui/core/Settings.h", True),  # through the main window
        ("gui/jobs/MakeISOJob.cpp", "gui/layout/LayoutFile.h", True),
        ("builder/Sizing.cpp", "layoutfile/Lines.h", True),
        ("digest/FolderWalk.cpp", "FolderWalk.h", True),  # beside the includer
    ]

    def test_cases(self):
        for path, header, accepted in self.CASES:
            with self.subTest(path=path, header=header):
                result = run_on({path: f'#include "{header}"\n'})
                self.assertEqual(result.returncode == 0, accepted, result.stdout)
                if not accepted:
                    self.assertIn(f"{path}: includes {header}", result.stdout)


if __name__ == "__main__":
    unittest.main()
