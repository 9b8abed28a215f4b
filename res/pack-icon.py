#!/usr/bin/python3
"""The program's icon: seven images of 16, 24, 32, 48, 64, 128 and 256 pixels,
each a bare PNG stream (8-bit RGBA, not interlaced, only IHDR, IDAT and IEND).

usage: pack-icon.py ICON OUT.ico
       pack-icon.py --check ICON
       pack-icon.py --pack OUT.ico 16.png 24.png 32.png 48.png 64.png 128.png 256.png

ICON OUT.ico   writes the build's icon from ICON: a square PNG of at least 256
               pixels, or any .ico (PNG or bitmap images, in any number and
               order). An .ico that already is the seven images passes through
               byte for byte; otherwise each size is the source's image of
               that size, or else the largest one resized (Lanczos). The same
               ICON gives the same bytes: no time is written, zlib's level is 9.
--check ICON   the same, writing nothing: says that ICON will do, or why it
               cannot be used.
--pack         res/make-icon.sh's packer: the seven sizes' 8-bit RGBA PNGs, in
               order, each re-filtered with whichever filter choice compresses
               smallest, by zopfli (Debian's zopfli; without it --pack fails:
               zlib alone would give other bytes than the committed icon's).
"""
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
SIZES = (16, 24, 32, 48, 64, 128, 256)
GIVE = "give a square PNG of at least 256 x 256 pixels, or an .ico holding a 256 x 256 image"
USAGE = __doc__.split("\n\n")[1].strip("\n") + "\n"


def pillow():
    try:
        import PIL.Image
        import PIL.IcoImagePlugin
    except ImportError:
        raise SystemExit(f"AppIcon needs Pillow for {sys.executable} to be made into the program's "
                         "icon: install Debian's python3-pil for /usr/bin/python3 (scripts/setup-debian.sh "
                         "does), or Pillow for that Python")
    return PIL


def refuse(text):
    raise SystemExit(f"AppIcon {text}")


def png_chunks(data):
    """(name, body, crc ok) of each chunk; None for a stream cut short."""
    if data[:8] != PNG_SIGNATURE:
        return None
    found, at = [], 8
    while at < len(data):
        if at + 12 > len(data):
            return None
        length, kind = struct.unpack_from(">I4s", data, at)
        if at + 12 + length > len(data):
            return None
        body = data[at + 8:at + 8 + length]
        crc, = struct.unpack_from(">I", data, at + 8 + length)
        found.append((kind, body, crc == zlib.crc32(kind + body)))
        at += 12 + length
        if kind == b"IEND":
            break
    return found if at == len(data) else found + [(b"", b"", False)]


def bare_png_of(data, size):
    """Whether data is a PNG stream of size x size, 8-bit RGBA, not interlaced,
    holding IHDR, then IDAT, then IEND and nothing more, every CRC right."""
    found = png_chunks(data)
    if not found or not all(ok for _, _, ok in found):
        return False
    kinds = [kind for kind, _, _ in found]
    if kinds[0] != b"IHDR" or kinds[-1] != b"IEND" or set(kinds[1:-1]) != {b"IDAT"}:
        return False
    return found[0][1] == struct.pack(">II", size, size) + b"\x08\x06\x00\x00\x00"


def already_the_icon(data):
    """Whether data is the seven entries in order, each a bare PNG stream."""
    if data[:6] != struct.pack("<HHH", 0, 1, len(SIZES)) or len(data) < 6 + 16 * len(SIZES):
        return False
    for index, size in enumerate(SIZES):
        width, height, colours, reserved, planes, bits, length, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * index)
        side = size % 256
        if (width, height, colours, reserved, planes, bits) != (side, side, 0, 0, 1, 32):
            return False
        if offset + length > len(data) or not bare_png_of(data[offset:offset + length], size):
            return False
    return True


def check_png_chunks(data, what):
    found = png_chunks(data)
    if found is None:
        refuse(f"{what}: the PNG stream is cut short (truncated); {GIVE}")
    known = {b"IHDR", b"PLTE", b"IDAT", b"IEND"}
    for kind, _, ok in found:
        name = kind.decode("latin-1")
        if kind == b"":
            refuse(f"{what}: bytes after the PNG stream's IEND chunk; {GIVE}")
        if not kind.isalpha():
            refuse(f"{what}: a chunk whose name {name!r} is no chunk name; {GIVE}")
        if kind[0] < 0x61 and kind not in known:  # upper case first: a reader must know it
            refuse(f"{what}: the chunk {name} is one that no icon reader knows; save it again "
                   f"as a plain PNG, or {GIVE}")
        if not ok:
            refuse(f"{what}: the chunk {name} is damaged (its CRC is wrong); {GIVE}")


def decoded(image, what):
    Image = pillow().Image
    try:
        image.load()
        rgba = image.convert("RGBA")
    except Exception as error:  # whatever the reader finds wrong
        refuse(f"{what} cannot be read ({error}); {GIVE}")
    # A fresh image, so that nothing of the source's own (a colour profile,
    # its text) reaches the encoder.
    return Image.frombytes("RGBA", rgba.size, rgba.tobytes())


def sources_of_png(data, path):
    Image = pillow().Image
    check_png_chunks(data, f"'{path}'")
    try:
        image = Image.open(io.BytesIO(data))
    except Exception as error:  # whatever the reader finds wrong
        refuse(f"'{path}' cannot be read as a PNG ({error}); {GIVE}")
    width, height = image.size
    if width != height:
        refuse(f"'{path}' is {width} x {height} pixels, not square; {GIVE}")
    if width < 256:
        refuse(f"'{path}' is {width} x {height} pixels, smaller than 256 x 256; {GIVE}")
    return [(width, 32, decoded(image, f"'{path}'"))]


def sources_of_ico(data, path):
    IcoImagePlugin = pillow().IcoImagePlugin
    count, = struct.unpack_from("<H", data, 4)
    if count == 0:
        refuse(f"'{path}' holds no image; {GIVE}")
    if len(data) < 6 + 16 * count:
        refuse(f"'{path}' is cut short in its directory (truncated); {GIVE}")
    for index in range(count):
        length, offset = struct.unpack_from("<II", data, 6 + 16 * index + 8)
        what = f"'{path}' entry {index + 1}"
        if offset + length > len(data):
            refuse(f"{what} reaches past the end of the file (truncated); {GIVE}")
        if data[offset:offset + 8] == PNG_SIGNATURE:
            check_png_chunks(data[offset:offset + length], what)
    try:
        icon = IcoImagePlugin.IcoFile(io.BytesIO(data))
    except Exception as error:  # whatever the reader finds wrong
        refuse(f"'{path}' cannot be read as an .ico ({error}); {GIVE}")
    sources = []
    for index, entry in enumerate(icon.entry):
        what = f"'{path}' entry of {entry['width']} x {entry['height']}"
        try:
            frame = icon.frame(index)
        except Exception as error:  # whatever the reader finds wrong
            refuse(f"{what} cannot be read ({error}); {GIVE}")
        image = decoded(frame, what)
        width, height = image.size
        if width != height:
            refuse(f"{what} is {width} x {height} pixels, not square; {GIVE}")
        png = data[entry["offset"]:entry["offset"] + 8] == PNG_SIGNATURE
        sources.append((width, 32 if png else entry["color_depth"], image))
    largest = max(width for width, _, _ in sources)
    if largest < 256:
        refuse(f"'{path}' holds no image of 256 x 256 pixels or more (its largest is "
               f"{largest} x {largest}); {GIVE}")
    return sources


def bare_png(image):
    """image as PNG: zlib level 9, IHDR, IDAT and IEND alone."""
    out = io.BytesIO()
    image.save(out, "PNG", compress_level=9)
    data = out.getvalue()
    return PNG_SIGNATURE + b"".join(chunk(kind, body) for kind, body, _ in png_chunks(data)
                                    if kind in (b"IHDR", b"IDAT", b"IEND"))


def icon_file(images):
    """The .ico of (width, PNG stream) images, in their order."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, png in images:
        side = width % 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    return directory + b"".join(png for _, png in images)


def the_icon(path):
    if not os.path.isfile(path):
        refuse(f"must name a PNG or an .ico file: '{path}' is none")
    data = open(path, "rb").read()
    if already_the_icon(data):
        return data
    if data[:8] == PNG_SIGNATURE:
        sources = sources_of_png(data, path)
    elif data[:4] == b"\0\0\1\0":
        sources = sources_of_ico(data, path)
    else:
        hint = ""
        if b"<svg" in data[:4096]:
            hint = " (a drawing: render it to a PNG, as res/make-icon.sh does with rsvg-convert)"
        refuse(f"must be a PNG or an .ico file; '{path}' is neither{hint}; {GIVE}")
    Image = pillow().Image
    largest = max(sources, key=lambda source: (source[0], source[1]))[2]
    images = []
    for size in SIZES:
        same = [source for source in sources if source[0] == size]
        if same:
            image = max(same, key=lambda source: source[1])[2]
        else:
            image = largest.resize((size, size), Image.LANCZOS)
        images.append((size, bare_png(image)))
    made = icon_file(images)
    assert already_the_icon(made)
    return made


# res/make-icon.sh's packer: its PNGs re-filtered and compressed smallest.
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
    """The smaller of zlib's best and zopfli's (Debian's zopfli)."""
    best = zlib.compress(body, 9)
    with tempfile.NamedTemporaryFile() as raw:  # zopfli reads a file, not a pipe
        raw.write(body)
        raw.flush()
        packed = subprocess.run(["zopfli", "--zlib", "--i100", "-c", raw.name],
                                capture_output=True, check=True).stdout
    if zlib.decompress(packed) == body and len(packed) < len(best):
        best = packed
    return best


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png_width(path):
    found = png_chunks(open(path, "rb").read())
    if not found or found[0][0] != b"IHDR":
        raise SystemExit(f"{path} is no PNG stream")
    return struct.unpack_from(">I", found[0][1])[0]


def packed_png(path):
    found = png_chunks(open(path, "rb").read())
    if not found:
        raise SystemExit(f"{path} is no PNG stream")
    header = next(body for kind, body, _ in found if kind == b"IHDR")
    pixels = b"".join(body for kind, body, _ in found if kind == b"IDAT")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or colour != 6 or interlace != 0:
        raise SystemExit(f"{path} is depth {depth}, colour type {colour}, interlace {interlace}, "
                         "not 8-bit RGBA, not interlaced")
    packed = smallest_idat(unfilter(zlib.decompress(pixels), width, height))
    return width, PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", packed) + chunk(b"IEND", b"")


def main(arguments):
    if arguments[:1] in (["--help"], ["-h"]):
        sys.stdout.write(__doc__)
        return 0
    if len(arguments) == 2 and arguments[0] == "--check":
        the_icon(arguments[1])
        print(f"AppIcon '{arguments[1]}' will do: the program's icon is made of it at "
              + ", ".join(str(size) for size in SIZES) + " pixels")
        return 0
    if len(arguments) >= 3 and arguments[0] == "--pack":
        widths = tuple(png_width(path) for path in arguments[2:])
        if widths != SIZES:
            raise SystemExit(f"--pack takes the images of {', '.join(map(str, SIZES))} pixels in "
                             f"that order, not {', '.join(map(str, widths))}")
        if not shutil.which("zopfli"):
            raise SystemExit("--pack needs zopfli (Debian's zopfli): zlib alone gives other bytes")
        made = icon_file([packed_png(path) for path in arguments[2:]])
        open(arguments[1], "wb").write(made)
        return 0
    if len(arguments) == 2 and not any(a.startswith("-") for a in arguments):
        made = the_icon(arguments[0])
        # Written only when it changes: the build compiles the resource again
        # whenever the file is newer.
        if not os.path.isfile(arguments[1]) or open(arguments[1], "rb").read() != made:
            with open(arguments[1], "wb") as out:
                out.write(made)
        return 0
    sys.stderr.write(USAGE)
    return 2


sys.exit(main(sys.argv[1:]))
