#!/usr/bin/env python3
"""Rewrites an 8-bit RGB or RGBA PNG with every row stored unfiltered (filter type 0), its
image data in one zlib stream at level 9, and only the IHDR, IDAT and IEND chunks. The pixels
stay exactly as they were. A decoder then adds nothing back to a row before it uses it; for
the launcher's art, whose areas are flat, the file also comes out smaller than with the
adaptive filters image tools choose.

    png_unfiltered.py <in.png> <out.png>       (the same path for both rewrites it in place)

Also a module: read_png and unfilter are what bench/premultiplied_face.py decodes with.
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_png(path):
    """(width, height, bytes per pixel, colour type, inflated image data) of an 8-bit RGB or
    RGBA PNG that is not interlaced; exits with a message for anything else."""
    data = open(path, "rb").read()
    if data[:8] != SIGNATURE:
        sys.exit(f"{path}: not a PNG file")
    pos, idat, header = 8, bytearray(), None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        sys.exit(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{path}: only 8-bit RGB and RGBA, not interlaced")
    return width, height, 4 if colour == 6 else 3, colour, zlib.decompress(bytes(idat))


def unfilter(width, height, bpp, raw):
    """The image's rows with their filters undone, top to bottom."""
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = row[i - bpp] if i >= bpp else 0
                b = previous[i]
                c = previous[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        elif kind != 0:
            sys.exit(f"filter type {kind} in row {y}")
        rows.append(row)
        previous = row
    return rows


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: png_unfiltered.py <in.png> <out.png>")
    width, height, bpp, colour, raw = read_png(sys.argv[1])
    plain = b"".join(b"\0" + bytes(row) for row in unfilter(width, height, bpp, raw))
    header = struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)
    png = SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(plain, 9)) + chunk(b"IEND", b"")
    open(sys.argv[2], "wb").write(png)


if __name__ == "__main__":
    main()
