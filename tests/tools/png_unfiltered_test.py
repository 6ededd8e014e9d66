#!/usr/bin/env python3
"""tools/png_unfiltered.py on PNG files written here with every row filter, both colour types
and the image data split over several IDAT chunks: the rewritten file has one IDAT, every row
stored with filter type 0, and exactly the pixels of the original. A file it cannot take
(16-bit, interlaced) is refused with a message and no output."""
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "png_unfiltered.py")


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def encode(rows, width, bpp, colour, filters, depth=8, interlace=0, pieces=3):
    """The encoder's side: row y filtered with filters[y % len(filters)]."""
    raw, previous = bytearray(), bytes(width * bpp)
    for y, row in enumerate(rows):
        kind = filters[y % len(filters)]
        raw.append(kind)
        for i in range(len(row)):
            a = row[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            raw.append((row[i] - predictor) & 0xFF)
        previous = row
    data = zlib.compress(bytes(raw), 6)
    step = len(data) // pieces + 1
    idats = b"".join(chunk(b"IDAT", data[i:i + step]) for i in range(0, len(data), step))
    header = struct.pack(">IIBBBBB", width, len(rows), depth, colour, 0, 0, interlace)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"tEXt", b"a\0b") + idats + chunk(b"IEND", b"")


def chunks(png):
    pos, out = 8, []
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + length]
        assert struct.unpack(">I", png[pos + 8 + length:pos + 12 + length])[0] == zlib.crc32(kind + body), kind
        out.append((kind, body))
        pos += 12 + length
    return out


def run(path_in, path_out):
    return subprocess.run([sys.executable, TOOL, path_in, path_out], capture_output=True, text=True)


def main():
    rng = random.Random(7)
    failures = cases = 0
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, "in.png"), os.path.join(tmp, "out.png")
        for colour, bpp in ((6, 4), (2, 3)):
            width, height = 23, 11
            # Noise, so that the predictors wrap around and the Paeth predictor's ties come up.
            rows = [bytes(rng.randrange(256) for _ in range(width * bpp)) for _ in range(height)]
            for filters in ([0], [1], [2], [3], [4], [4, 3, 2, 1, 0]):
                cases += 1
                open(src, "wb").write(encode(rows, width, bpp, colour, filters))
                result = run(src, dst)
                what = f"colour {colour}, filters {filters}"
                if result.returncode != 0:
                    print(f"FAIL {what}: {result.stderr.strip()}")
                    failures += 1
                    continue
                out = chunks(open(dst, "rb").read())
                kinds = [kind for kind, _ in out]
                raw = zlib.decompress(out[1][1]) if len(out) > 1 else b""
                stride = width * bpp + 1
                expected = b"".join(b"\0" + row for row in rows)
                if kinds != [b"IHDR", b"IDAT", b"IEND"]:
                    print(f"FAIL {what}: chunks {kinds}")
                    failures += 1
                elif out[0][1] != struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0):
                    print(f"FAIL {what}: header {out[0][1]!r}")
                    failures += 1
                elif raw != expected:
                    bad = [y for y in range(height) if raw[y * stride:(y + 1) * stride] != expected[y * stride:(y + 1) * stride]]
                    print(f"FAIL {what}: rows {bad} differ")
                    failures += 1
        for what, png in (("16-bit", encode([bytes(8)], 1, 8, 6, [0], depth=16)),
                          ("interlaced", encode([bytes(4)], 1, 4, 6, [0], interlace=1))):
            cases += 1
            open(src, "wb").write(png)
            if os.path.exists(dst):
                os.remove(dst)
            result = run(src, dst)
            if result.returncode == 0 or os.path.exists(dst) or not result.stderr.strip():
                print(f"FAIL {what}: not refused with a message")
                failures += 1
    print(f"{cases - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
