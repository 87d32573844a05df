#!/usr/bin/env python3
"""Renames member names of the form m_name to name_ in C++ sources, token by token: comments,
string and character literals are left as they are. Refuses (and changes nothing) when a new
name is already used in a file that holds the old one.

Usage: scripts/format/rename_members.py [--keep NAME ...] FILE...
"""
import re
import sys

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
MEMBER = re.compile(r"m_([A-Za-z0-9_]+)")
RAW_OPEN = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(')
PLAIN_OPEN = re.compile(r"(?:u8|u|U|L)?([\"'])")
NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*")


def tokens(text):
    """Yields (kind, start, end): kind is 'ident' or 'other' (comments, literals, the rest)."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
        elif (m := RAW_OPEN.match(text, i)) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + m.group(1) + '"'
            j = text.find(close, m.end())
            j = n if j < 0 else j + len(close)
        elif (m := PLAIN_OPEN.match(text, i)) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            quote, j = m.group(1), m.end()
            while j < n and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j += 1
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            j = NUMBER.match(text, i).end()
        elif m := IDENT.match(text, i):
            yield "ident", i, m.end()
            i = m.end()
            continue
        else:
            j = i + 1
        yield "other", i, j
        i = j


def identifiers(text):
    return {text[s:e] for kind, s, e in tokens(text) if kind == "ident"}


def main(argv):
    keep = set()
    files = []
    it = iter(argv)
    for a in it:
        if a == "--keep":
            keep.add(next(it))
        else:
            files.append(a)
    texts = {f: open(f, encoding="utf-8").read() for f in files}
    idents = {f: identifiers(t) for f, t in texts.items()}
    renames = {}
    for ids in idents.values():
        for name in ids:
            m = MEMBER.fullmatch(name)
            if m and name not in keep:
                renames[name] = m.group(1) + "_"
    clashes = [(f, old, new) for f, ids in idents.items() for old, new in renames.items()
               if old in ids and new in ids]
    if len(set(renames.values())) != len(renames):
        clashes.append(("*", "two names", "one new name"))
    for f, old, new in clashes:
        print(f"{f}: {old} -> {new} clashes with an existing name", file=sys.stderr)
    if clashes:
        return 1
    changed = 0
    for f, text in texts.items():
        out, last = [], 0
        for kind, s, e in tokens(text):
            if kind == "ident" and text[s:e] in renames:
                out.append(text[last:s])
                out.append(renames[text[s:e]])
                last = e
        out.append(text[last:])
        new_text = "".join(out)
        if new_text != text:
            open(f, "w", encoding="utf-8").write(new_text)
            changed += 1
    print(f"renamed {len(renames)} names in {changed} files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
