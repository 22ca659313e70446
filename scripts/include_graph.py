#!/usr/bin/env python3
"""Prints the include graph between the repository's top-level folders and
fails on a circle between folders or an include against the layers.

usage: include_graph.py [REPOSITORY]

The layers, bottom to top (a folder may include its own layer and the
layers below it; the middle layer's folders may include each other as long
as no circle forms):

  core, dcl    beneath everything
  ui           the window layer
  system, package, flash
  installer    on top
  tools, tests, examples   may use anything; nothing below includes them

Exit code 0 when the graph has no circle and no include points up, 1
otherwise."""
import os
import re
import sys
from collections import defaultdict

LAYERS = {
    "core": 0, "dcl": 0,
    "ui": 1,
    "system": 2, "package": 2, "flash": 2,
    "installer": 3,
    "tools": 4, "tests": 4, "examples": 4,
}
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".rc", ".def", ".inc")
SKIPPED = {".git", "build", "cmake", "scripts", "fuzz-out"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def folder_of(root, path):
    """The top-level folder a path lies in, or None for files at the top."""
    relative = os.path.relpath(path, root)
    parts = relative.split(os.sep)
    return parts[0] if len(parts) > 1 else None


def included_folder(root, including, name):
    """Includes name a path from the repository's top (our convention), or,
    failing that, one beside the including file."""
    top = name.split("/")[0]
    if top in LAYERS or os.path.isdir(os.path.join(root, top)):
        if os.path.exists(os.path.join(root, name)):
            return top
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if os.path.exists(beside):
        return folder_of(root, beside)
    return top if top in LAYERS else None


def read_edges(root):
    edges = defaultdict(lambda: defaultdict(int))
    folders = set()
    for top in sorted(os.listdir(root)):
        base = os.path.join(root, top)
        if top in SKIPPED or top.startswith(".") or not os.path.isdir(base):
            continue
        folders.add(top)
        for directory, subfolders, files in os.walk(base):
            subfolders[:] = sorted(d for d in subfolders if not d.startswith("."))
            for file in sorted(files):
                if not file.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, file)
                with open(path, encoding="latin-1") as source:
                    text = source.read()
                for name in INCLUDE.findall(text):
                    target = included_folder(root, path, name)
                    if target is not None and target != top:
                        edges[top][target] += 1
    return folders, edges


def circles(folders, edges):
    """Every circle once, as a list of folders from its smallest member."""
    found = set()

    def walk(start, node, path):
        for nxt in edges.get(node, {}):
            if nxt == start:
                found.add(tuple(path))
            elif nxt not in path and nxt > start:
                walk(start, nxt, path + [nxt])

    for start in sorted(folders):
        walk(start, start, [start])
    return sorted(found)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    folders, edges = read_edges(root)
    width = max(len(f) for f in folders)
    print("Includes between top-level folders (number of #include lines):")
    for folder in sorted(folders, key=lambda f: (LAYERS.get(f, 99), f)):
        targets = edges.get(folder, {})
        listed = ", ".join("%s (%d)" % (t, n) for t, n in sorted(targets.items())) or "-"
        print("  %-*s -> %s" % (width, folder, listed))

    problems = []
    for circle in circles(folders, edges):
        problems.append("circle: " + " -> ".join(list(circle) + [circle[0]]))
    for folder, targets in sorted(edges.items()):
        for target in sorted(targets):
            if folder in LAYERS and target in LAYERS and LAYERS[target] > LAYERS[folder]:
                problems.append("upward: %s includes %s (%d #include lines)" % (folder, target, targets[target]))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
