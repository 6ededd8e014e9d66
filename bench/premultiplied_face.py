#!/usr/bin/env python3
"""Writes the pixels of an 8-bit RGBA or RGB PNG as the floor program carries them: width and
height (two little-endian 32-bit numbers), then top-down rows of blue, green, red, alpha with
the colours premultiplied by alpha, rounded to nearest (what a 32-bpp DIB section for
UpdateLayeredWindow holds).

    premultiplied_face.py <in.png> <out.bgra>
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from png_unfiltered import read_png, unfilter  # noqa: E402


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: premultiplied_face.py <in.png> <out.bgra>")
    width, height, bpp, _, raw = read_png(sys.argv[1])
    out = bytearray(struct.pack("<II", width, height))
    for row in unfilter(width, height, bpp, raw):
        for x in range(0, width * bpp, bpp):
            r, g, b = row[x], row[x + 1], row[x + 2]
            a = row[x + 3] if bpp == 4 else 255
            out += bytes(((b * a + 127) // 255, (g * a + 127) // 255, (r * a + 127) // 255, a))
    open(sys.argv[2], "wb").write(out)


if __name__ == "__main__":
    main()
