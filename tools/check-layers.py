#!/usr/bin/env python3
"""Checks the layering of the rooms against the table of rooms in docs/architecture.md.

    tools/check-layers.py [--root DIR] [--qt-headers DIR]

The table (between the "rooms-table" markers) gives each room its level and whether it may
use widgets. The check fails when
  - a directory holding a CMakeLists.txt is not in the table;
  - a room includes a header of a room of the same or a higher level, or links its library;
  - a room without widgets includes a QtWidgets (or Charts, PrintSupport, OpenGLWidgets)
    header, links such a Qt module, or includes or links a room with widgets;
  - two rooms hold a header of the same name (include paths are plain file names).
Rows whose level is "-" are outside the layering (tests, benchmarks, fuzzing, packaging):
they may use any room and nothing may use them.
"""

import argparse
import os
import re
import sys

TABLE_DOC = "docs/architecture.md"
WIDGET_MODULES = ("QtWidgets", "QtCharts", "QtPrintSupport", "QtOpenGLWidgets")
WIDGET_TARGETS = {"Widgets", "Charts", "PrintSupport", "OpenGLWidgets"}
SKIP_DIRS = {".git", ".ci", "docs", "tools"}


class Room:
    def __init__(self, name, level, widgets, targets):
        self.name = name          # "scan/window"
        self.level = level        # int, or None outside the layering
        self.widgets = widgets    # may use widgets
        self.targets = targets    # CMake targets built from it


def read_table(root):
    path = os.path.join(root, TABLE_DOC)
    text = open(path, encoding="utf-8").read()
    m = re.search(r"<!-- rooms-table -->(.*?)<!-- /rooms-table -->", text, re.S)
    if not m:
        sys.exit(f"{TABLE_DOC}: no table between <!-- rooms-table --> and <!-- /rooms-table -->")
    rooms = {}
    for line in m.group(1).splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 4 or not cells[0].startswith("`"):
            continue  # header, rule or prose
        name = cells[0].strip("`").rstrip("/")
        level = None if cells[1] in ("-", "—") else int(cells[1])
        widgets = cells[2].lower() == "yes"
        targets = re.findall(r"`([^`]+)`", cells[3])
        rooms[name] = Room(name, level, widgets, targets)
    if not rooms:
        sys.exit(f"{TABLE_DOC}: the table of rooms is empty")
    return rooms


def room_of(path, rooms):
    """The room a file belongs to: the longest room name its path starts with."""
    best = None
    for name in rooms:
        if path == name or path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def widget_headers(qt_headers):
    names = set()
    for module in WIDGET_MODULES:
        d = os.path.join(qt_headers, module) if qt_headers else ""
        if d and os.path.isdir(d):
            names.update(f for f in os.listdir(d) if f.startswith("Q") and "." not in f)
        names.add(module)
    return names


def cmake_links(text):
    """target -> libraries named in its target_link_libraries calls."""
    links = {}
    for m in re.finditer(r"target_link_libraries\s*\(([^)]*)\)", text, re.S):
        words = m.group(1).split()
        if not words:
            continue
        libs = [w for w in words[1:] if w not in ("PUBLIC", "PRIVATE", "INTERFACE")]
        links.setdefault(words[0], []).extend(libs)
    return links


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--qt-headers", default="", help="Qt's include folder (holds QtWidgets/)")
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    rooms = read_table(root)
    qt_widget_headers = widget_headers(args.qt_headers)
    errors = []

    # Every directory with a CMakeLists.txt has a row (or lies inside a room outside the layering).
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root).replace(os.sep, "/")
        dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS and not d.startswith("build")]
        if rel == "." or "CMakeLists.txt" not in filenames:
            continue
        owner = room_of(rel, rooms)
        if rel in rooms or (owner and rooms[owner].level is None):
            continue
        errors.append(f"{rel}/ has a CMakeLists.txt but is not in the table of rooms in {TABLE_DOC}: "
                      f"add a row for it (its level, whether it may use widgets, its targets)")

    # Which room holds each header, which room builds each target.
    files = {}
    header_owner = {}
    for name, room in rooms.items():
        base = os.path.join(root, name)
        if not os.path.isdir(base):
            errors.append(f"{TABLE_DOC}: room {name}/ does not exist")
            continue
        for dirpath, _, filenames in os.walk(base):
            for f in filenames:
                rel = os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/")
                if room_of(rel, rooms) != name or not f.endswith((".h", ".cpp")):
                    continue
                files.setdefault(name, []).append(rel)
                if f.endswith(".h") and room.level is not None:
                    if f in header_owner and header_owner[f] != name:
                        errors.append(f"{f} is held by two rooms, {header_owner[f]}/ and {name}/: "
                                      f"rename one (includes are plain file names)")
                    header_owner[f] = name
    target_owner = {t: name for name, room in rooms.items() for t in room.targets}

    def may_use(user, used, what):
        u, d = rooms[user], rooms[used]
        if u.level is None or user == used:
            return None
        if d.level is None:
            return f"{what} of {used}/, which is outside the layering"
        if d.level >= u.level:
            return (f"{what} of {used}/ (level {d.level}) from {user}/ (level {u.level}): "
                    f"a room uses only rooms of a lower level")
        if d.widgets and not u.widgets:
            return f"{what} of {used}/, a room with widgets, from {user}/, which may not use widgets"
        return None

    include_re = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
    for name, paths in sorted(files.items()):
        room = rooms[name]
        for rel in sorted(paths):
            text = open(os.path.join(root, rel), encoding="utf-8", errors="replace").read()
            for m in include_re.finditer(text):
                lineno = text.count("\n", 0, m.start()) + 1
                header = m.group(2)
                first = header.split("/")[0]
                if m.group(1) == "<":
                    if room.level is not None and not room.widgets and (
                            first in qt_widget_headers or os.path.basename(header) in qt_widget_headers):
                        errors.append(f"{rel}:{lineno}: includes <{header}>; {name}/ may not use widgets")
                    continue
                used = header_owner.get(os.path.basename(header))
                if used:
                    why = may_use(name, used, f"header {os.path.basename(header)}")
                    if why:
                        errors.append(f"{rel}:{lineno}: includes the {why}")

    for name, room in sorted(rooms.items()):
        cmake = os.path.join(root, name, "CMakeLists.txt")
        if room.level is None or not os.path.isfile(cmake):
            continue
        text = open(cmake, encoding="utf-8").read()
        for target, libs in cmake_links(text).items():
            owner = target_owner.get(target)
            if owner is None:
                continue
            for lib in libs:
                qt = re.fullmatch(r"Qt6?::(\w+)", lib)
                if qt:
                    if qt.group(1) in WIDGET_TARGETS and not rooms[owner].widgets:
                        errors.append(f"{name}/CMakeLists.txt: {target} links {lib}; {owner}/ may not use widgets")
                    continue
                used = target_owner.get(lib)
                if used:
                    why = may_use(owner, used, f"library {lib}")
                    if why:
                        errors.append(f"{name}/CMakeLists.txt: {target} links the {why}")

    if errors:
        print("Layering check failed (the table of rooms is in %s):" % TABLE_DOC)
        for e in errors:
            print("  " + e)
        return 1
    print(f"Layering check: {len(rooms)} rooms, {sum(len(p) for p in files.values())} files, all in order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
