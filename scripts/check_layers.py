#!/usr/bin/env python3
"""Checks the library order and the third-party seams of the sources.

Usage: scripts/check_layers.py [root]    (root: the repository by default)

Prints "file:line: message" for every #include "..." that goes up the library order or
sideways, and for every third-party header included outside its owner folders; exits 1
when there is any.
"""
import collections
import fnmatch
import os
import re
import sys

ANY = ("platform", "netbase", "rules", "net", "engine", "frame", "cardkit", "game", "standin",
       "server", "hall")

Layer = collections.namedtuple("Layer", "prefix library uses")

# Folder prefix, its library, and the libraries its files may include besides their own.
# The longest matching prefix wins; a tests/ folder belongs to the library around it.
LAYERS = [Layer(*row) for row in (
    ("platform/", "platform", ()),
    ("net/base/", "netbase", ("platform",)),
    ("rules/", "rules", ("platform", "netbase")),
    ("net/", "net", ("platform", "netbase")),
    ("engine/", "engine", ("platform", "netbase", "rules", "net")),
    ("frame/", "frame", ("platform", "netbase", "rules", "net", "engine")),
    ("cardkit/", "cardkit", ("platform", "netbase", "rules", "net", "engine", "frame")),
    ("game/", "game", ("platform", "netbase", "rules", "net", "engine", "frame", "cardkit")),
    ("standin/", "standin", ("platform", "netbase", "rules", "net")),
    ("standin/server/", "server", ("platform", "netbase", "rules", "net")),
    ("standin/hall/", "hall", ("platform", "netbase", "net")),
    ("tools/", "tools", ANY),
    ("bench/", "bench", ANY),
    ("fuzz/", "fuzz", ANY),
    ("tests/e2e/", "e2e", ANY + ("tools",)),
)]

TEST_FOLDERS = "**/tests/"  # any tests/ folder, at the top or inside a library folder

# Header patterns and the only folders whose files may include them; the first match wins.
# bench/ may include them all, and an owner's own tests its owner's headers.
THIRD_PARTY = [
    (("zlib.h",), ("net/proto/", "engine/core/mem/")),
    (("openssl/*",), ("net/proto/",)),
    (("curl/*",), ("platform/transfer/",)),
    (("SDL_mixer.h", "SDL2/SDL_mixer.h", "fluidsynth.h", "fluidsynth/*"), ("platform/sound/",)),
    (("SDL_ttf.h", "SDL2/SDL_ttf.h", "pixman.h", "pixman-1/*"), ()),
    # platform/sound/ starts SDL's audio under SDL2_mixer.
    (("SDL.h", "SDL_*.h", "SDL2/*"), ("platform/window/", "platform/input/", "platform/sound/")),
    # The window tests read a real window's picture back from the X server; the window
    # folder reads the root window for the desktop screenshot.
    (("X11/*",), ("platform/tests/support/", "platform/window/")),
    (("ft2build.h", "freetype/*", "fontconfig/*"), ("platform/font/",)),
    (("png.h", "jpeglib.h", "gif_lib.h"), ("platform/image/",)),
    (("litehtml.h", "litehtml/*", "gumbo.h"), ("platform/html/",)),
    (("gtest/*", "gmock/*"), (TEST_FOLDERS,)),
    (("benchmark/*",), ()),
]

SOURCE_EXTENSIONS = (".h", ".hh", ".hpp", ".inl", ".c", ".cc", ".cpp", ".cxx")
# Never scanned: the build trees, and the fixture trees of this script's own test.
SKIPPED = ("build", "scripts/tests/layers")

INCLUDE = re.compile(r'^\s*#\s*include\s*(<([^>]+)>|"([^"]+)")')


def in_folder(path, folder):
    if folder.startswith("**/"):
        return ("/" + folder[3:]) in ("/" + path)
    return path.startswith(folder)


def layer_of(path):
    """The layer of the longest prefix that path starts with, or None."""
    matches = [layer for layer in LAYERS if path.startswith(layer.prefix)]
    return max(matches, key=lambda layer: len(layer.prefix), default=None)


def library_of(path):
    layer = layer_of(path)
    return layer.library if layer else None


def owners_of(header):
    for patterns, owners in THIRD_PARTY:
        if any(fnmatch.fnmatchcase(header, p) for p in patterns):
            return owners
    return None


def tested_folder(path):
    """The folder whose tests/ holds path ("" for the top tests/), or None outside tests/."""
    at = ("/" + path).find("/tests/")
    return None if at < 0 else path[:at]


def in_tests_above(path, owner):
    """In the tests/ folder of a folder above the owner, within the owner's library
    (engine/core/tests/ tests engine/core/mem/). Tests inside the owner are in the owner."""
    tested = tested_folder(path)
    library = library_of(tested) if tested else None
    return library is not None and owner.startswith(tested) and library == library_of(owner)


def third_party_finding(path, written, owners):
    if in_folder(path, "bench/"):
        return None
    if any(in_folder(path, o) or in_tests_above(path, o) for o in owners):
        return None
    owned_by = ", ".join(o.replace("**/", "") for o in owners) or "bench/ alone"
    return f"{written} is outside its owners: {owned_by}"


def project_finding(root, path, name):
    layer = layer_of(path)
    if layer is None:
        return None
    # A quoted include is looked up beside the file first, then from the root.
    beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
    target = library_of(beside if os.path.isfile(os.path.join(root, beside)) else name)
    if target is None or target == layer.library or target in layer.uses:
        return None
    uses = ", ".join(layer.uses) or "itself"
    return (f'"{name}" is in {target}, which {layer.library} may not include '
            f"({layer.library} may include only {uses})")


def check_file(root, path):
    findings = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            written, angled, quoted = match.groups()
            owners = owners_of(angled or quoted)
            if owners is not None:
                message = third_party_finding(path, written, owners)
            elif quoted:
                message = project_finding(root, path, quoted)
            else:
                message = None
            if message:
                findings.append(f"{path}:{number}: {message}")
    return findings


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        relative = "" if relative == "." else relative + "/"
        subfolders[:] = sorted(
            d for d in subfolders
            if not d.startswith(".") and (relative + d) not in SKIPPED)
        for name in sorted(files):
            if name.endswith(SOURCE_EXTENSIONS):
                yield relative + name


def main(argv):
    if len(argv) > 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    default_root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    root = os.path.abspath(argv[1] if len(argv) == 2 else default_root)
    findings = [f for path in source_files(root) for f in check_file(root, path)]
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
