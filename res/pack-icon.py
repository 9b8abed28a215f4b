#!/usr/bin/python3
"""Packs PNG images into an .ico whose every entry is a bare PNG stream.

Each PNG is rewritten with only IHDR, one IDAT and IEND, its rows
re-filtered with whichever PNG filter choice compresses smallest (by zlib, or
by zopfli where Debian's zopfli is installed); it must already be 8 bits per channel RGBA (colour type 6), not
interlaced. Directory entries: planes 1, 32 bits per pixel, colour count 0,
width and height byte 0 for 256.
Usage: pack-icon.py out.ico in1.png [in2.png ...]
"""
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    if data[:8] != PNG_SIGNATURE:
        raise SystemExit("not a PNG stream")
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def unfilter(raw, width, height, bpp=4):
    stride = width * bpp
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF
        rows.append(bytes(line))
        previous = line
    return rows


def filtered(line, previous, kind, bpp=4):
    out = bytearray(len(line))
    for i, x in enumerate(line):
        a = line[i - bpp] if i >= bpp else 0
        b = previous[i]
        c = previous[i - bpp] if i >= bpp else 0
        out[i] = (x - (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF
    return bytes([kind]) + bytes(out)


def smallest_idat(rows):
    candidates = []
    for choice in (0, 1, 2, 3, 4, "row"):
        previous, body = bytes(len(rows[0])), b""
        for line in rows:
            if choice == "row":  # per row, the filter with the least sum of magnitudes
                options = [filtered(line, previous, k) for k in range(5)]
                body += min(options, key=lambda f: sum(v if v < 128 else 256 - v for v in f[1:]))
            else:
                body += filtered(line, previous, choice)
            previous = line
        candidates.append(deflate(body))
    return min(candidates, key=len)


def deflate(body):
    """The smaller of zlib's best and zopfli's (Debian's zopfli), when present."""
    best = zlib.compress(body, 9)
    if shutil.which("zopfli"):
        with tempfile.NamedTemporaryFile() as raw:  # zopfli reads a file, not a pipe
            raw.write(body)
            raw.flush()
            packed = subprocess.run(["zopfli", "--zlib", "--i100", "-c", raw.name],
                                    capture_output=True, check=True).stdout
        if zlib.decompress(packed) == body and len(packed) < len(best):
            best = packed
    return best


def bare_png(data):
    header, pixels = None, b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            pixels += body
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or colour != 6 or interlace != 0:
        raise SystemExit(f"{width}px image is depth {depth}, colour type {colour}, interlace {interlace}")
    packed = smallest_idat(unfilter(zlib.decompress(pixels), width, height))
    return width, PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", packed) + chunk(b"IEND", b"")


def main():
    out, sources = sys.argv[1], sys.argv[2:]
    images = [bare_png(open(path, "rb").read()) for path in sources]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, png in images:
        side = 0 if width == 256 else width
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    with open(out, "wb") as ico:
        ico.write(directory + b"".join(png for _, png in images))


main()
