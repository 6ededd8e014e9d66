#!/usr/bin/env python3
"""Checks the import tables of a 32-bit executable.

    check_imports.py <exe> --direct A.dll,B.dll --delayed C.dll,D.dll --may-delay E.dll,...

Passes when the ordinary import table names exactly the --direct DLLs, the delay-load
table names every --delayed DLL and nothing outside --delayed and --may-delay, and every
delay-load pointer starts out at code inside the executable (the stub that loads the DLL
on the first call), not at 0, in a section the delay-load helper can write.

lld fills the PE header's delay-load directory; GNU ld leaves it empty, and the
descriptors are then found through the symbol table (dlltool names them
__DELAY_IMPORT_DESCRIPTOR_<library>).
"""
import argparse
import struct
import sys

IMAGE_SCN_MEM_EXECUTE = 0x20000000
IMAGE_SCN_MEM_WRITE = 0x80000000


class Image:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise SystemExit("not a PE image")
        machine, nsections, _, self.symtab, self.nsymbols, optsize, _ = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        if machine != 0x14C:
            raise SystemExit("not a 32-bit x86 image")
        opt = pe + 24
        self.image_base = struct.unpack_from("<I", data, opt + 28)[0]
        ndirs = struct.unpack_from("<I", data, opt + 92)[0]
        self.dirs = [struct.unpack_from("<II", data, opt + 96 + 8 * i) for i in range(ndirs)]
        self.sections = []
        for i in range(nsections):
            off = opt + optsize + 40 * i
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", data, off + 8)
            flags = struct.unpack_from("<I", data, off + 36)[0]
            self.sections.append((va, max(vsize, rawsize), raw, flags))

    def offset(self, rva):
        for va, size, raw, _ in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError(f"RVA {rva:#x} is in no section")

    def executable(self, rva):
        return self.flags(rva) & IMAGE_SCN_MEM_EXECUTE != 0

    def writable(self, rva):
        return self.flags(rva) & IMAGE_SCN_MEM_WRITE != 0

    def flags(self, rva):
        return next((flags for va, size, _, flags in self.sections if va <= rva < va + size), 0)

    def u32(self, rva):
        return struct.unpack_from("<I", self.data, self.offset(rva))[0]

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def direct_imports(self):
        rva, _ = self.dirs[1]
        names = []
        while rva and self.u32(rva + 12):
            names.append(self.string(self.u32(rva + 12)))
            rva += 20
        return names

    def symbols(self):
        strings = self.symtab + 18 * self.nsymbols
        i = 0
        while i < self.nsymbols:
            off = self.symtab + 18 * i
            raw = self.data[off:off + 8]
            if raw[:4] == b"\0\0\0\0":
                start = strings + struct.unpack_from("<I", raw, 4)[0]
                name = self.data[start:self.data.index(b"\0", start)].decode("ascii", "replace")
            else:
                name = raw.rstrip(b"\0").decode("ascii", "replace")
            value, section, _, _, aux = struct.unpack_from("<IhHBB", self.data, off + 8)
            if section > 0:
                yield name, self.sections[section - 1][0] + value
            i += 1 + aux

    def delay_descriptors(self):
        rva, size = self.dirs[13] if len(self.dirs) > 13 else (0, 0)
        if rva:
            found = []
            while self.u32(rva + 4):
                found.append(rva)
                rva += 32
            return found
        if not self.nsymbols:
            raise SystemExit("no delay-load directory and no symbol table to find the descriptors")
        return [rva for name, rva in self.symbols()
                if name.lstrip("_").startswith("DELAY_IMPORT_DESCRIPTOR_")]

    def delay_import(self, descriptor):
        """(DLL name, pointer table RVA, [(function, initial pointer RVA or None)])"""
        attributes = self.u32(descriptor)
        if not attributes & 1:
            raise SystemExit(f"delay descriptor at {descriptor:#x} is not RVA-based")
        name = self.string(self.u32(descriptor + 4))
        iat, names = self.u32(descriptor + 12), self.u32(descriptor + 16)
        table = iat
        functions = []
        while self.u32(names):
            entry = self.u32(names)
            function = f"#{entry & 0xFFFF}" if entry & 0x80000000 else self.string(entry + 2)
            pointer = self.u32(iat)
            functions.append((function, pointer - self.image_base if pointer else None))
            names += 4
            iat += 4
        return name, table, functions


def dll_set(text):
    return {n.strip().lower() for n in text.split(",") if n.strip()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--direct", required=True)
    parser.add_argument("--delayed", required=True)
    parser.add_argument("--may-delay", default="")
    args = parser.parse_args()
    with open(args.exe, "rb") as f:
        image = Image(f.read())

    failures = []
    direct = {n.lower() for n in image.direct_imports()}
    print("direct imports:", ", ".join(sorted(direct)))
    if direct != dll_set(args.direct):
        failures.append(f"direct imports are {sorted(direct)}, expected {sorted(dll_set(args.direct))}")

    delayed = {}
    for descriptor in image.delay_descriptors():
        name, table, functions = image.delay_import(descriptor)
        delayed[name.lower()] = functions
        print(f"delayed: {name}: {len(functions)} functions")
        if functions and not image.writable(table):
            failures.append(f"{name}: the delay-load pointers are in a read-only section: "
                            "the helper cannot store what it loads")
        for function, pointer in functions:
            if pointer is None or not image.executable(pointer):
                failures.append(f"{name}!{function}: the delay-load pointer does not start at a stub "
                                f"({'0' if pointer is None else hex(pointer)})")
    missing = dll_set(args.delayed) - delayed.keys()
    if missing:
        failures.append(f"not delay-loaded: {sorted(missing)}")
    unexpected = delayed.keys() - dll_set(args.delayed) - dll_set(args.may_delay)
    if unexpected:
        failures.append(f"delay-loaded but not expected: {sorted(unexpected)}")
    both = delayed.keys() & direct
    if both:
        failures.append(f"both imported and delay-loaded: {sorted(both)}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


sys.exit(main())
