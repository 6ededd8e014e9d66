#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) points at, one "key=value" a line:
target, workdir, icon, icon_index. Reads the shell-link binary format: the
header, the item-id list (skipped), the link info (local path) and the strings."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80


def c_string(data, offset, wide):
    if wide:
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[offset:end].decode("utf-16-le")
    return data[offset:data.index(b"\0", offset)].decode("mbcs" if sys.platform == "win32" else "latin-1")


def main(path):
    data = open(path, "rb").read()
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        sys.exit(f"{path}: not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    icon_index = struct.unpack_from("<i", data, 0x38)[0]
    pos = 0x4C
    if flags & HAS_ID_LIST:
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, pos)
        if header >= 0x24:
            base_w, suffix_w = struct.unpack_from("<2I", data, pos + 28)
            target = c_string(data, pos + base_w, True) + c_string(data, pos + suffix_w, True)
        elif info_flags & 1:
            target = c_string(data, pos + base, False) + c_string(data, pos + suffix, False)
        pos += size
    strings = {}
    wide = bool(flags & IS_UNICODE)
    for flag, name in ((HAS_NAME, "name"), (HAS_RELATIVE_PATH, "relative"), (HAS_WORKING_DIR, "workdir"),
                       (HAS_ARGUMENTS, "arguments"), (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            width = 2 if wide else 1
            raw = data[pos:pos + count * width]
            # Some writers count the terminating zero too.
            strings[name] = raw.decode("utf-16-le" if wide else "latin-1").rstrip("\0")
            pos += count * width
    print(f"target={target}")
    print(f"workdir={strings.get('workdir', '')}")
    print(f"icon={strings.get('icon', '')}")
    print(f"icon_index={icon_index}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: lnk_info.py <file.lnk>")
    main(sys.argv[1])
