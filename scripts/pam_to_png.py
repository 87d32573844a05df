#!/usr/bin/env python3
"""Converts the RGBA PAM images of the golden tests to PNG, for looking at them.

Usage: scripts/pam_to_png.py image.pam [out.png]   (out: the same name ending in .png)
With --scale N each pixel becomes an N x N block.
"""
import argparse
import struct
import zlib


def read_pam(path):
    with open(path, "rb") as f:
        data = f.read()
    end = data.index(b"ENDHDR\n") + len(b"ENDHDR\n")
    fields = dict(line.split(" ", 1) for line in data[:end].decode().splitlines()[1:-1])
    width, height = int(fields["WIDTH"]), int(fields["HEIGHT"])
    if fields["DEPTH"] != "4" or fields["MAXVAL"] != "255":
        raise SystemExit(f"{path}: only RGBA PAM images of depth 4, maximum 255")
    return width, height, data[end:end + width * height * 4]


def write_png(path, width, height, rgba):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pam")
    parser.add_argument("png", nargs="?")
    parser.add_argument("--scale", type=int, default=1)
    args = parser.parse_args()
    width, height, rgba = read_pam(args.pam)
    s = max(1, args.scale)
    if s > 1:
        rows = []
        for y in range(height):
            row = b"".join(rgba[(y * width + x) * 4:(y * width + x) * 4 + 4] * s
                           for x in range(width))
            rows.extend([row] * s)
        rgba, width, height = b"".join(rows), width * s, height * s
    out = args.png or args.pam.rsplit(".", 1)[0] + ".png"
    write_png(out, width, height, rgba)
    print(out)


if __name__ == "__main__":
    main()
