#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The include check refuses includes against the library dependencies,
folders it does not know, project headers in angle brackets and a table that
the CMake files do not match, and accepts the rest. Each case changes a small
tree built from the checker's own table, which passes as it is."""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check_includes.py")


def load_table():
    spec = importlib.util.spec_from_file_location("check_includes", CHECK)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.DEPENDS


DEPENDS = load_table()


def target(library):
    return "fake_" + library.replace("/", "_")


def cmake_text(library, links, extra=""):
    return (f"add_library({target(library)} STATIC Unit.cpp Unit.h)\n"
            f"target_link_libraries({target(library)}\n"
            f"  PUBLIC Qt6::Core {' '.join(target(dep) for dep in links)})\n{extra}")


def unit_text(library, includes):
    return "".join(f'#include "{header}"\n' for header in [f"{library}/Unit.h"] + includes)


def fake_tree():
    """One CMake file, one header and one source per library; each source
    includes a header of every library its library links."""
    files = {}
    for library, depends in DEPENDS.items():
        files[f"{library}/CMakeLists.txt"] = cmake_text(library, depends)
        files[f"{library}/Unit.h"] = "#pragma once\n#include <QObject>\n"
        files[f"{library}/Unit.cpp"] = unit_text(library, [f"{dep}/Unit.h" for dep in depends])
    files["tests/gui/UnitTest.cpp"] = '#include <gtest/gtest.h>\n#include "gui/app/Unit.h"\n'
    return files


def run_on(changes):
    """The checker's result on the fake tree with `changes` (path: text; None
    removes the file)."""
    files = fake_tree()
    files.update(changes)
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            if text is None:
                continue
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

    def test_the_fake_tree_passes(self):
        result = run_on({})
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_refusals(self):
        main_window = '#include "gui/mainwindow/MainWindow.h"\n'
        cases = [
            # (what, changes, the fault reported)
            ("a new folder under gui", {"gui/newthing/Thing.cpp": main_window},
             "gui/newthing: a folder of sources in no library"),
            ("a new top folder", {"gadgets/Thing.cpp": "int x;\n"},
             "gadgets: a folder of sources in no library"),
            ("a library including a folder in none",
             {"gui/newthing/Thing.h": "#pragma once\n",
              "gui/core/Settings.cpp": '#include "gui/newthing/Thing.h"\n'},
             "gui/core/Settings.cpp: includes gui/newthing/Thing.h, which is in no library"),
            ("a library including a test helper",
             {"tests/support/Helper.h": "#pragma once\n",
              "gui/core/Settings.cpp": '#include "tests/support/Helper.h"\n'},
             "gui/core/Settings.cpp: includes tests/support/Helper.h, which is in no library"),
            ("a path up and across",
             {"gui/core/Settings.cpp": '#include "../mainwindow/Unit.h"\n'},
             "gui/core/Settings.cpp: includes ../mainwindow/Unit.h, but gui/core does not "
             "depend on gui/mainwindow"),
            ("angle brackets upward",
             {"gui/core/Settings.cpp": "#include <gui/mainwindow/MainWindow.h>\n"},
             "gui/core/Settings.cpp: includes <gui/mainwindow/MainWindow.h>, a project header"),
            ("angle brackets downward",
             {"gui/app/main.cpp": "#include <gui/core/Unit.h>\n"},
             "gui/app/main.cpp: includes <gui/core/Unit.h>, a project header"),
            ("angle brackets beside the includer",
             {"gui/core/Settings.cpp": "#include <Unit.h>\n"},
             "gui/core/Settings.cpp: includes <Unit.h>, a project header"),
            ("angle brackets in a test",
             {"tests/gui/UnitTest.cpp": "#include <gui/app/Unit.h>\n"},
             "tests/gui/UnitTest.cpp: includes <gui/app/Unit.h>, a project header"),
            ("a table edge the build does not link",
             {"gui/help/CMakeLists.txt": cmake_text("gui/help", ["gui/core"])},
             "gui/help: the table says it depends on gui/widgets, its CMake targets do not "
             "link it"),
            ("a link the table does not list",
             {"gui/help/CMakeLists.txt": cmake_text("gui/help", ["gui/widgets", "gui/core",
                                                                 "gui/layout"])},
             "gui/help: its CMake targets link gui/layout, the table does not list it"),
            ("a link of the folder's second target",
             {"gui/help/CMakeLists.txt": cmake_text(
                 "gui/help", DEPENDS["gui/help"],
                 "add_library(fake_help_windows STATIC Unit.cpp)\n"
                 "target_link_libraries(fake_help_windows PRIVATE fake_gui_jobs)\n")},
             "gui/help: its CMake targets link gui/jobs, the table does not list it"),
            ("a build-order dependency the table does not list",
             {"gui/help/CMakeLists.txt": cmake_text("gui/help", DEPENDS["gui/help"],
                                                    "add_dependencies(fake_gui_help "
                                                    "fake_digest)\n")},
             "gui/help: its CMake targets link digest, the table does not list it"),
            ("a link to a test's library",
             {"tests/support/CMakeLists.txt": "add_library(fake_test_support STATIC x.cpp)\n",
              "gui/help/CMakeLists.txt": cmake_text("gui/help", DEPENDS["gui/help"],
                                                    "target_link_libraries(fake_gui_help "
                                                    "PRIVATE fake_test_support)\n")},
             "gui/help: its CMake target fake_gui_help links fake_test_support, which is in no "
             "library"),
            ("a dependency nothing includes",
             {"gui/help/Unit.cpp": unit_text("gui/help", ["gui/core/Unit.h"])},
             "gui/help: depends on gui/widgets, but none of its files includes a header of "
             "gui/widgets"),
        ]
        for what, changes, fault in cases:
            with self.subTest(what):
                result = run_on(changes)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn(fault, result.stdout)

    def test_what_is_not_the_projects_passes(self):
        cases = [
            ("system and library headers in angle brackets",
             {"gui/core/Settings.cpp": "#include <QObject>\n#include <vector>\n"
                                       "#include <gtest/gtest.h>\n"}),
            ("a build tree inside the source tree",
             {"build/CMakeCache.txt": "",
              "build/gui/core/moc_Settings.cpp": "#include <gui/mainwindow/Unit.h>\n"}),
            ("a hidden folder", {".cache/clangd/x.cpp": "#include <gui/core/Unit.h>\n"}),
            ("a folder nested in a library", {"gui/core/parts/Part.cpp": '#include "Part.h"\n'}),
            ("tests using any library", {"tests/gui/UnitTest.cpp": '#include "gui/app/Unit.h"\n'
                                                                  '#include "builder/Unit.h"\n'}),
            ("a commented-out link", {"gui/help/CMakeLists.txt": cmake_text(
                "gui/help", DEPENDS["gui/help"], "# target_link_libraries(fake_gui_help "
                                                 "fake_gui_jobs)\n")}),
            ("a build-wide target of the top CMake file",
             {"CMakeLists.txt": "add_library(fake_version INTERFACE)\n",
              "gui/help/CMakeLists.txt": cmake_text(
                  "gui/help", DEPENDS["gui/help"],
                  "target_link_libraries(fake_gui_help PRIVATE fake_version)\n")}),
        ]
        for what, changes in cases:
            with self.subTest(what):
                result = run_on(changes)
                self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
