#!/usr/bin/env python3
"""Writes a module-definition file for `dlltool --output-delaylib` from a mingw-w64 import
library, so that the delay-load library offers every function the import library does,
under the same symbols and import names (or ordinals).

    delay-def.py <lib.a> <dll name> <out.def>
"""
import struct
import sys


def archive_members(data):
    if not data.startswith(b"!<arch>\n"):
        raise SystemExit("not an archive")
    pos = 8
    while pos + 60 <= len(data):
        header = data[pos:pos + 60]
        name = header[:16].decode("ascii").strip()
        size = int(header[48:58].decode("ascii").strip())
        body = data[pos + 60:pos + 60 + size]
        pos += 60 + size + (size & 1)
        if name not in ("/", "//", "/SYM64/"):
            yield body


# Machine: (prefix of the import pointer's symbol before the C name, size of an entry).
MACHINES = {0x14C: ("__imp__", 4), 0x8664: ("__imp_", 8)}


def coff_import(obj):
    """(symbol, import name or None, ordinal or None, is_data) of one import member, or None."""
    if len(obj) < 20:
        return None
    machine = struct.unpack_from("<H", obj, 0)[0]
    if machine not in MACHINES:
        return None
    imp_prefix, entry_size = MACHINES[machine]
    nsections, _, symtab, nsymbols, optsize, _ = struct.unpack_from("<HIIIHH", obj, 2)
    sections = {}
    for i in range(nsections):
        off = 20 + optsize + 40 * i
        name = obj[off:off + 8].rstrip(b"\0").decode("ascii")
        size, raw = struct.unpack_from("<II", obj, off + 16)
        sections[i + 1] = (name, obj[raw:raw + size] if raw else b"")
    strings = symtab + 18 * nsymbols
    symbols = []
    i = 0
    while i < nsymbols:
        off = symtab + 18 * i
        raw = obj[off:off + 8]
        if raw[:4] == b"\0\0\0\0":
            start = strings + struct.unpack_from("<I", raw, 4)[0]
            name = obj[start:obj.index(b"\0", start)].decode("ascii")
        else:
            name = raw.rstrip(b"\0").decode("ascii")
        section, _, storage, aux = struct.unpack_from("<hHBB", obj, off + 12)
        if storage == 2 and section > 0:
            symbols.append((name, sections[section][0]))
        i += 1 + aux
    by_section = {name: body for name, body in sections.values()}
    thunk = by_section.get(".idata$5")
    if thunk is None or len(thunk) < entry_size:
        return None
    imp = [n for n, _ in symbols if n.startswith("__imp_")]
    if not imp:
        return None
    symbol = imp[0][len(imp_prefix):]  # the C name (i386: without its leading underscore)
    is_data = not any(s == ".text" for _, s in symbols)
    entry = int.from_bytes(thunk[:entry_size], "little")
    if entry >> (8 * entry_size - 1):  # the ordinal flag, the entry's top bit
        return symbol, None, entry & 0xFFFF, is_data
    hint_name = by_section.get(".idata$6", b"")
    name = hint_name[2:hint_name.index(b"\0", 2)].decode("ascii")
    return symbol, name, None, is_data


def main():
    lib, dll, out = sys.argv[1:4]
    with open(lib, "rb") as f:
        data = f.read()
    lines = []
    for member in archive_members(data):
        entry = coff_import(member)
        if entry is None:
            continue
        symbol, name, ordinal, is_data = entry
        # Data cannot be reached through a delay-load thunk: it stays out.
        if is_data:
            continue
        if ordinal is not None:
            lines.append(f"{symbol} @{ordinal} NONAME")
        elif symbol.split("@")[0] == name:
            lines.append(symbol)  # dlltool -k takes the import name from it
        # Anything else (shell32's odd "ExtractIconW@") stays out: were it used, the
        # ordinary import library would bind it and the import-table test would fail.
    if not lines:
        raise SystemExit(f"{lib}: no imports found")
    with open(out, "w") as f:
        f.write(f"LIBRARY {dll}\nEXPORTS\n")
        f.write("\n".join(sorted(set(lines))) + "\n")


main()
