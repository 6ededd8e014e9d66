"""Prints one string of a Windows executable's version information (StringFileInfo).

Usage: python3 version_string.py <file.exe> <key>
Each string is a block: wLength, wValueLength (in characters), wType, the key in UTF-16LE
with its terminator, padding to 4 bytes, then the value. Prints nothing when the key is absent.
"""
import struct
import sys


def version_string(data: bytes, key: str) -> str | None:
    name = (key + "\0").encode("utf-16-le")
    at = data.find(name)
    while at >= 6:
        _, value_chars, value_type = struct.unpack_from("<HHH", data, at - 6)
        if value_type == 1 and at % 2 == 0:
            start = at + len(name)
            start += -start % 4
            value = data[start:start + 2 * value_chars].decode("utf-16-le")
            return value.rstrip("\0")
        at = data.find(name, at + 2)
    return None


def main() -> int:
    path, key = sys.argv[1], sys.argv[2]
    with open(path, "rb") as file:
        value = version_string(file.read(), key)
    if value is not None:
        print(value)
    return 0


if __name__ == "__main__":
    sys.exit(main())
