#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when the libraries' dependencies stop pointing one way, or when this
table and the build stop telling the same story.

    tools/check_includes.py [SOURCE_ROOT]

Each library is a folder; DEPENDS lists the libraries each one links directly
(what they link in turn may be included too). The check fails on:
- an include of a header from a library its own library does not depend on,
  or from a folder that is in no library;
- a folder of sources that is in no library and not one of OUTSIDE;
- an include of a project header in angle brackets, which would be looked up
  among the system's headers first;
- a direct dependency the table and the CMake files (target_link_libraries and
  add_dependencies of the folder's targets) do not both declare;
- a direct dependency no file of the library includes anything from.
A quoted include without a folder names a file beside the includer.
"""
import os
import re
import sys

DEPENDS = {
    "platform": [],
    "xdvdfs": [],
    "container": ["platform"],
    "image": ["container", "xdvdfs", "platform"],
    "layoutfile": ["platform", "xdvdfs"],
    "builder": ["image", "container", "layoutfile", "xdvdfs", "platform"],
    "extractor": ["image", "platform"],
    "digest": ["platform"],
    "gui/core": ["platform"],
    "gui/layout": ["gui/core", "layoutfile", "platform"],
    "gui/remote": ["gui/core", "platform"],
    "gui/upload": ["gui/remote", "gui/layout", "layoutfile", "image", "platform"],
    "gui/workspace": ["gui/layout", "gui/remote", "gui/core"],
    "gui/jobs": ["gui/workspace", "gui/layout", "gui/core", "container", "platform"],
    "gui/widgets": ["gui/core"],
    "gui/help": ["gui/widgets", "gui/core"],
    "gui/log": ["gui/widgets", "gui/core"],
    "gui/editor": ["gui/widgets", "gui/layout", "gui/core"],
    "gui/gametools": ["gui/widgets", "gui/remote", "gui/core", "platform", "digest"],
    "gui/download": ["gui/gametools", "gui/widgets", "gui/jobs", "gui/workspace", "gui/remote",
                     "gui/core"],
    "gui/explorer": ["gui/widgets", "gui/jobs", "gui/remote", "gui/core"],
    "gui/console": ["gui/widgets", "gui/workspace", "gui/remote", "gui/core"],
    "gui/multigame": ["gui/widgets", "gui/layout", "gui/core"],
    "gui/gamelist": ["gui/widgets", "gui/workspace", "gui/remote", "gui/core", "platform"],
    "gui/uploadcheck": ["gui/upload", "gui/remote", "gui/core", "platform"],
    "gui/uploadwindow": ["gui/uploadcheck", "gui/upload", "gui/download", "gui/explorer",
                         "gui/gametools", "gui/widgets", "gui/workspace", "gui/remote", "gui/core",
                         "platform"],
    "gui/wizard": ["gui/widgets", "gui/jobs", "gui/workspace", "gui/layout", "gui/core"],
    "gui/mainwindow": ["gui/console", "gui/download", "gui/editor", "gui/explorer", "gui/multigame",
                       "gui/gametools", "gui/gamelist", "gui/uploadwindow", "gui/help", "gui/log",
                       "gui/wizard", "gui/widgets", "gui/jobs", "gui/workspace", "gui/layout", "gui/remote",
                       "gui/core"],
    "gui/app": ["gui/mainwindow"],
}

# Top folders whose sources belong to no library: they may use any of them.
OUTSIDE = ("tests", "tools", "bench")

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
CMAKE_COMMAND = re.compile(r'\b(add_library|add_executable|target_link_libraries|add_dependencies)'
                           r'\s*\(([^)]*)\)', re.I)


def reachable(library):
    seen, todo = set(), [library]
    while todo:
        lib = todo.pop()
        if lib in seen:
            continue
        seen.add(lib)
        todo.extend(DEPENDS[lib])
    return seen


def library_of(path):
    """The library a root-relative path like "gui/core/Settings.h" belongs to;
    a folder nested in a library belongs to it."""
    parts = path.split("/")
    for depth in range(len(parts) - 1, 0, -1):
        if "/".join(parts[:depth]) in DEPENDS:
            return "/".join(parts[:depth])
    return None


def walk(root):
    """Root-relative folder and file names of the tree, leaving out hidden
    folders and build trees."""
    for dirpath, dirnames, files in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".")
                             and not os.path.exists(os.path.join(dirpath, d, "CMakeCache.txt")))
        rel = os.path.relpath(dirpath, root).replace(os.sep, "/")
        yield ("" if rel == "." else rel), sorted(files)


def resolve(root, folder, header):
    """The root-relative path a quoted include names: beside the includer
    first, as the compiler looks, then from the root."""
    beside = os.path.normpath(os.path.join(folder, header)).replace(os.sep, "/")
    if header.startswith(("./", "../")) or os.path.isfile(os.path.join(root, beside)):
        return beside
    return os.path.normpath(header).replace(os.sep, "/")


def is_project_path(root, path, top_folders):
    return (library_of(path) is not None or path.split("/")[0] in top_folders
            or os.path.isfile(os.path.join(root, path)))


def read(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return source.read()


def check_sources(root):
    """Include and folder faults, and for each library the libraries its files
    include from."""
    faults, used = [], {library: set() for library in DEPENDS}
    tree = list(walk(root))
    sources = [(folder, name) for folder, files in tree for name in files
               if name.endswith(SOURCE_SUFFIXES)]
    top_folders = {folder.split("/")[0] for folder, _ in sources if folder}
    unknown = set()
    for folder, name in sources:
        rel = f"{folder}/{name}" if folder else name
        library = library_of(rel)
        outside = folder.split("/")[0] in OUTSIDE
        if library is None and not outside and folder not in unknown:
            unknown.add(folder)
            faults.append(f"{folder or '.'}: a folder of sources in no library; add it to the "
                          f"table in tools/check_includes.py and to the CMake files")
        for bracket, header in INCLUDE.findall(read(os.path.join(root, rel))):
            if bracket == "<":
                beside = os.path.normpath(os.path.join(folder, header)).replace(os.sep, "/")
                if is_project_path(root, header, top_folders) or os.path.isfile(
                        os.path.join(root, beside)):
                    faults.append(f'{rel}: includes <{header}>, a project header; write '
                                  f'"{header}"')
                continue
            if library is None:
                continue
            if "/" not in header and not os.path.isfile(os.path.join(root, folder, header)):
                continue  # beside the includer, or a system header
            target_path = resolve(root, folder, header)
            target = library_of(target_path)
            if target is None:
                if is_project_path(root, target_path, top_folders):
                    faults.append(f"{rel}: includes {header}, which is in no library")
            elif target not in reachable(library):
                faults.append(f"{rel}: includes {header}, but {library} does not depend on "
                              f"{target}")
            elif target != library:
                used[library].add(target)
    return faults, used


def cmake_dependencies(root):
    """For each library, the other libraries its folder's targets link or
    wait for, from every CMake file of the tree; and the links to project
    targets outside every library."""
    commands = []
    for folder, files in walk(root):
        if "CMakeLists.txt" in files:
            text = re.sub(r"#[^\n]*", "", read(os.path.join(root, folder, "CMakeLists.txt")))
            for command, args in CMAKE_COMMAND.findall(text):
                commands.append((folder, command.lower(), args.split()))
    owner = {}
    build_wide = set()  # targets of the top CMake file, such as the version header
    for folder, command, args in commands:
        if command in ("add_library", "add_executable") and args:
            owner[args[0]] = library_of(folder + "/CMakeLists.txt")
            if folder in ("", "."):
                build_wide.add(args[0])
    declared = {library: set() for library in DEPENDS}
    faults = []
    for folder, command, args in commands:
        if command in ("target_link_libraries", "add_dependencies") and args:
            library = owner.get(args[0])
            if library is None:
                continue
            for name in args[1:]:
                if name not in owner or name in build_wide:
                    continue  # a system library, an imported target, a keyword, or build-wide
                target = owner[name]
                if target is None:
                    faults.append(f"{library}: its CMake target {args[0]} links {name}, which "
                                  f"is in no library")
                elif target != library:
                    declared[library].add(target)
    return declared, faults


def check_declarations(root, used):
    declared, faults = cmake_dependencies(root)
    for library, depends in DEPENDS.items():
        table = set(depends)
        for missing in sorted(table - declared[library]):
            faults.append(f"{library}: the table says it depends on {missing}, its CMake "
                          f"targets do not link it")
        for extra in sorted(declared[library] - table):
            faults.append(f"{library}: its CMake targets link {extra}, the table does not "
                          f"list it")
        for unused in sorted(table - used[library]):
            faults.append(f"{library}: depends on {unused}, but none of its files includes a "
                          f"header of {unused}")
    return faults


def check(root):
    faults, used = check_sources(root)
    return faults + check_declarations(root, used)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) against the library dependencies", file=sys.stderr)
        return 1
    print("includes follow the library dependencies")
    return 0


if __name__ == "__main__":
    sys.exit(main())
