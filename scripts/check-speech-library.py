#!/usr/bin/env python3
"""Tells whether FILE can be the speech library of the Windows x64 calendar: a PE32+ DLL for x64
that exports nvdaController_speakText by name. Silent with exit status 0 when it can be; otherwise
says why on standard error and ends with status 1.

    python3 scripts/check-speech-library.py FILE

The calendar would refuse any other file at its start (another architecture) or stay mute (no
such export), so a release that carries one is refused before it is built.
"""
import struct
import sys

EXPORT = b"nvdaController_speakText"
MACHINES = {0x14C: "32-bit x86", 0x1C4: "32-bit ARM", 0xAA64: "64-bit ARM", 0x200: "Itanium"}


class Refused(Exception):
    pass


def unpack(fmt, data, at):
    try:
        return struct.unpack_from("<" + fmt, data, at)
    except struct.error:
        raise Refused("its headers are cut short or damaged") from None


def file_offset(sections, rva):
    """The file offset of a virtual address, through the section that holds it."""
    for virtual_size, address, raw_size, raw_at in sections:
        if address <= rva < address + max(virtual_size, raw_size) and rva - address < raw_size:
            return raw_at + rva - address
    raise Refused("its export table lies outside its sections")


def headers(data):
    """The section table and the export directory's address, once the file is a DLL for x64."""
    if data[:2] != b"MZ":
        raise Refused("it is not a Windows library (no PE file)")
    (pe,) = unpack("I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise Refused("it is not a Windows library (no PE file)")
    machine, count, _, _, _, optional_size, characteristics = unpack("HHIIIHH", data, pe + 4)
    if machine != 0x8664:
        raise Refused("it is built for %s, not for x64: a 64-bit calendar cannot load it"
                      % MACHINES.get(machine, "machine 0x%04x" % machine))
    if not characteristics & 0x2000:
        raise Refused("it is a program, not a library (DLL)")
    optional = pe + 24
    (magic,) = unpack("H", data, optional)
    if magic != 0x20B:
        raise Refused("its optional header is not that of a 64-bit file (PE32+)")
    (directories,) = unpack("I", data, optional + 108)
    export_rva = unpack("I", data, optional + 112)[0] if directories > 0 and optional_size >= 120 else 0
    first = optional + optional_size
    sections = [unpack("IIII", data, first + 40 * i + 8) for i in range(count)]
    return sections, export_rva


def exported_names(data):
    sections, export_rva = headers(data)
    if export_rva == 0:
        return []
    at = file_offset(sections, export_rva)
    count, names_rva = unpack("I", data, at + 24)[0], unpack("I", data, at + 32)[0]
    names_at = file_offset(sections, names_rva) if count else 0
    names = []
    for i in range(count):
        start = file_offset(sections, unpack("I", data, names_at + 4 * i)[0])
        end = data.find(b"\0", start)
        names.append(data[start:end if end >= 0 else len(data)])
    return names


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: check-speech-library.py FILE\n")
        return 2
    path = argv[1]
    try:
        with open(path, "rb") as f:
            data = f.read()
        if EXPORT not in exported_names(data):
            raise Refused("it does not export %s" % EXPORT.decode())
    except OSError as e:
        sys.stderr.write("%s: %s\n" % (path, e.strerror))
        return 1
    except Refused as e:
        sys.stderr.write("%s: %s\n" % (path, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
