#!/usr/bin/env python3
"""Proves that a commit only moves whitespace: for every file it changes, the text with all
whitespace removed is the same before and after.

Usage: scripts/format/whitespace_proof.py [commit]   (default HEAD, compared with its parent)
"""
import re
import subprocess
import sys

WHITESPACE = re.compile(rb"\s+")


def git(*args):
    return subprocess.run(["git", *args], check=True, capture_output=True).stdout


def blob(commit, path):
    try:
        return git("show", f"{commit}:{path}")
    except subprocess.CalledProcessError:
        return None


def main():
    commit = sys.argv[1] if len(sys.argv) > 1 else "HEAD"
    changed = git("diff", "--name-only", "--no-renames", f"{commit}~1", commit).decode().split("\n")
    bad = []
    for path in filter(None, changed):
        before, after = blob(f"{commit}~1", path), blob(commit, path)
        if before is None or after is None:
            bad.append(f"{path}: added or removed")
        elif WHITESPACE.sub(b"", before) != WHITESPACE.sub(b"", after):
            bad.append(f"{path}: differs in more than whitespace")
    for line in bad:
        print(line)
    print(f"whitespace proof: {len(list(filter(None, changed)))} files, "
          f"{'FAILED' if bad else 'only whitespace moved'}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
