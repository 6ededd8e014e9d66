#!/usr/bin/env python3
"""Writes the small PNG images the skin tests load as resources (run from this folder)."""
import struct
import zlib


def png(path, width, height, pixel, extra=b""):
    """pixel(x, y) -> (r, g, b) or (r, g, b, a); the first pixel decides the colour type.
    extra: chunks written between the header and the data."""
    alpha = len(pixel(0, 0)) == 4
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(rows))
                + chunk(b"IEND", b""))


FACES = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (128, 128, 128)]
TAIL = (255, 255, 0)  # rows below the fourth face, never shown

# 20 x 80: faces red, green, blue, grey, 20 rows each.
png("strip_20x80.png", 20, 80, lambda x, y: FACES[y // 20])
# 20 x 122: F = 30, two rows left over.
png("strip_20x122.png", 20, 122, lambda x, y: FACES[y // 30] if y < 120 else TAIL)
# 40 x 30 with alpha: left half opaque magenta, right half fully transparent.
png("alpha_40x30.png", 40, 30, lambda x, y: (255, 0, 255, 255) if x < 20 else (0, 0, 0, 0))

# The same with a gamma chunk (1/2.2): a header the launcher's decoder takes, a body it leaves
# to GDI+; full and zero channels look the same under any gamma.
GAMMA = struct.pack(">I", 4) + b"gAMA" + struct.pack(">I", 45455)
GAMMA += struct.pack(">I", zlib.crc32(b"gAMA" + struct.pack(">I", 45455)))
png("gamma_40x30.png", 40, 30, lambda x, y: (255, 0, 255, 255) if x < 20 else (0, 0, 0, 0), GAMMA)

# 256 x 256: red x and alpha y give every colour value at every alpha (premultiplication).
png("ramp_256x256.png", 256, 256, lambda x, y: (x, 255 - x, (x * 7 + y) % 256, y))


def palette_png(path, width, height, index, palette, alphas):
    """A colour-type-3 image (a palette and its tRNS alphas), which only GDI+ decodes."""
    rows = b"".join(b"\x00" + bytes(index(x, y) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", b"".join(map(bytes, palette)))
                + chunk(b"tRNS", bytes(alphas)) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# The same picture as alpha_40x30.png, as a palette image.
palette_png("palette_40x30.png", 40, 30, lambda x, y: 0 if x < 20 else 1, [(255, 0, 255), (0, 0, 0)], [255, 0])

with open("not_a_png.png", "wb") as f:
    f.write(b"This file is named .png but holds no image.\n")
