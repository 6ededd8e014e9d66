#!/usr/bin/env python3
"""Writes the pixels of an 8-bit RGBA or RGB PNG as the floor program carries them: width and
height (two little-endian 32-bit numbers), then top-down rows of blue, green, red, alpha with
the colours premultiplied by alpha, rounded to nearest (what a 32-bpp DIB section for
UpdateLayeredWindow holds).

    premultiplied_face.py <in.png> <out.bgra>
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, header = 8, bytearray(), None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{path}: only 8-bit RGB and RGBA, not interlaced")
    return width, height, 4 if colour == 6 else 3, zlib.decompress(bytes(idat))


def unfilter(width, height, bpp, raw):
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


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: premultiplied_face.py <in.png> <out.bgra>")
    width, height, bpp, raw = read_png(sys.argv[1])
    out = bytearray(struct.pack("<II", width, height))
    for row in unfilter(width, height, bpp, raw):
        for x in range(0, width * bpp, bpp):
            r, g, b = row[x], row[x + 1], row[x + 2]
            a = row[x + 3] if bpp == 4 else 255
            out += bytes(((b * a + 127) // 255, (g * a + 127) // 255, (r * a + 127) // 255, a))
    open(sys.argv[2], "wb").write(out)


if __name__ == "__main__":
    main()
