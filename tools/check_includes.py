#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when a source file includes a header from a library its own library
does not depend on, so dependencies keep pointing one way.

    tools/check_includes.py [SOURCE_ROOT]

Each library is a folder; DEPENDS lists the libraries each one links directly
(what they link in turn is allowed too). A quoted include without a folder
names a file beside the includer.
"""
import os
import re
import sys

DEPENDS = {
    "platform": [],
    "xdvdfs": [],
    "layoutfile": ["platform", "xdvdfs"],
    "builder": ["extractor", "layoutfile", "xdvdfs", "platform"],
    "extractor": ["xdvdfs", "platform"],
    "digest": ["platform"],
    "gui/core": ["platform"],
    "gui/layout": ["gui/core", "layoutfile", "platform"],
    "gui/remote": ["gui/core", "platform"],
    "gui/workspace": ["gui/layout", "gui/remote", "gui/core"],
    "gui/jobs": ["gui/workspace", "gui/layout", "gui/core", "platform"],
    "gui/widgets": ["gui/core"],
    "gui/help": ["gui/widgets", "gui/core"],
    "gui/editor": ["gui/widgets", "gui/workspace", "gui/layout", "gui/core", "layoutfile",
                   "platform"],
    "gui/gametools": ["gui/widgets", "gui/remote", "gui/core", "platform", "digest"],
    "gui/download": ["gui/gametools", "gui/widgets", "gui/jobs", "gui/workspace", "gui/layout",
                     "gui/remote", "gui/core", "platform"],
    "gui/explorer": ["gui/widgets", "gui/jobs", "gui/remote", "gui/core"],
    "gui/console": ["gui/widgets", "gui/workspace", "gui/remote", "gui/core"],
    "gui/multigame": ["gui/widgets", "gui/layout", "gui/core"],
    "gui/gamelist": ["gui/widgets", "gui/workspace", "gui/remote", "gui/core", "platform"],
    "gui/mainwindow": ["gui/console", "gui/download", "gui/editor", "gui/explorer", "gui/multigame",
                       "gui/gametools", "gui/gamelist", "gui/help", "gui/widgets", "gui/jobs",
                       "gui/workspace", "gui/layout", "gui/remote", "gui/core", "platform"],
    "gui/app": ["gui/mainwindow"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def reachable(library):
    seen, todo = set(), [library]
    while todo:
        lib = todo.pop()
        if lib in seen:
            continue
        seen.add(lib)
        todo.extend(DEPENDS[lib])
    return seen


def library_of(header):
    """The library a header path like "gui/core/Settings.h" belongs to."""
    parts = header.split("/")
    for depth in (2, 1):
        if len(parts) > depth and "/".join(parts[:depth]) in DEPENDS:
            return "/".join(parts[:depth])
    return None


def check(root):
    faults = []
    for library in DEPENDS:
        folder = os.path.join(root, library)
        allowed = reachable(library)
        for dirpath, _, files in os.walk(folder):
            # A nested library (gui/core inside gui) is checked on its own.
            rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
            if rel_dir != library and library_of(rel_dir + "/x") not in (library, None):
                continue
            for name in sorted(files):
                if not name.endswith((".h", ".cpp", ".inl", ".c")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    text = source.read()
                for header in INCLUDE.findall(text):
                    if "/" not in header:
                        continue  # beside the includer
                    target = library_of(header)
                    if target is not None and target not in allowed:
                        rel = os.path.relpath(path, root)
                        faults.append(f"{rel}: includes {header}, but {library} does not "
                                      f"depend on {target}")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the library dependencies", file=sys.stderr)
        return 1
    print("includes follow the library dependencies")
    return 0


if __name__ == "__main__":
    sys.exit(main())
