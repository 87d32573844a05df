#!/usr/bin/env python3
"""Decodes a client capture (greeting, then the fragments of one request) on its own terms.

Usage: net_proto_wire_check.py CAPTURE KEY_HEX

Framing and the CRC-32 are read here with the standard library only; the cipher layer is
deciphered by `openssl enc`. Prints one line per finding; on the first inconsistency prints
"error: ..." and exits with 1.
"""
import struct
import subprocess
import sys


def crc32(data):
    table = []
    for i in range(256):
        c = i
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    crc = 0xFFFFFFFF
    for b in data:
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8)
    return crc ^ 0xFFFFFFFF


class Fault(Exception):
    pass


def need(cond, what):
    if not cond:
        raise Fault(what)


def words(data, at, count):
    need(at + 4 * count <= len(data), "short read at %d" % at)
    return struct.unpack_from("<%dI" % count, data, at)


def decipher(payload, key_hex):
    run = subprocess.run(["openssl", "enc", "-d", "-aes-128-ecb", "-K", key_hex, "-nopad"],
                         input=payload, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    need(run.returncode == 0, "openssl: " + run.stderr.decode(errors="replace").strip())
    return run.stdout


def check(capture, key_hex, out):
    (g,) = words(capture, 0, 1)
    greeting = capture[4:4 + g]
    need(len(greeting) == g and greeting.endswith(b"\0"), "greeting")
    out.append('greeting "%s"' % greeting[:-1].decode("ascii"))
    at = 4 + g

    chunks = []
    message_id = expected = None
    first_sequence = None
    while at < len(capture):
        (length,) = words(capture, at, 1)
        need(57 <= length <= 4056, "fragment length %d" % length)
        fragment = bytearray(capture[at:at + 4 + length])
        need(len(fragment) == 4 + length, "fragment cut short")
        h = words(fragment, 4, 13)
        (typ, seq, crc_flag, crc, r1, r2, mid, index, last, r3, expect, r4, r5) = h
        (n,) = words(fragment, 56, 1)
        need(n == length - 56, "chunk length")
        need(typ == 1, "type %d" % typ)
        need(r1 == r2 == r3 == r4 == r5 == 0, "reserved words")
        need(crc_flag == 1, "no crc")
        fragment[12:20] = bytes(8)
        need(crc32(bytes(fragment)) == crc, "crc")
        if message_id is None:
            message_id, expected, first_sequence = mid, expect, seq
        need(mid == message_id, "message id changes")
        need(seq == first_sequence + len(chunks), "sequence")
        need(index == len(chunks) + 1, "fragment index")
        at += 4 + length
        need(last == (1 if at == len(capture) else 0), "last-fragment flag")
        out.append("fragment %d length %d sequence %d crc ok" % (index, length, seq))
        chunks.append(bytes(fragment[60:]))
    need(chunks, "no fragments")
    out.append("message_id %d" % message_id)
    out.append("response_expected %d" % expected)

    encoded = b"".join(chunks)
    flags, plain, r1, r2, payload = words(encoded, 0, 5)
    cipher = encoded[20:]
    need(r1 == r2 == 0 and payload == len(cipher), "cipher header")
    need(payload == plain - plain % 16 + 16, "cipher payload length")
    out.append("cipher flags %d plain %d payload %d" % (flags, plain, payload))
    inner = decipher(cipher, key_hex)
    need(len(inner) == payload, "deciphered length")
    need(inner[plain:] == bytes(payload - plain), "zero fill")
    inner = inner[:plain]

    flags, plain, r1, r2, payload = words(inner, 0, 5)
    body = inner[20:]
    need(r1 == r2 == 0 and plain == payload == len(body), "compression header")
    out.append("compression flags %d plain %d payload %d" % (flags, plain, payload))

    head = words(body, 0, 6)
    (data_length,) = words(body, 24, 1)
    need(head[0] == 0 and head[2:] == (0, 0, 0, 0), "message head reserved words")
    need(28 + data_length == len(body), "data length")
    out.append("code %d" % head[1])
    out.append("data_length %d" % data_length)
    out.append("data %s" % body[28:].hex())


def main():
    if len(sys.argv) != 3:
        print("usage: net_proto_wire_check.py CAPTURE KEY_HEX")
        return 2
    with open(sys.argv[1], "rb") as f:
        capture = f.read()
    out = []
    try:
        check(capture, sys.argv[2], out)
    except Fault as fault:
        out.append("error: %s" % fault)
        print("\n".join(out))
        return 1
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
