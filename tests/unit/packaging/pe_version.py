#!/usr/bin/env python3
"""Reads the version resource of Windows programs and checks it against the project's version.

    pe_version.py --version 1.5.0 --product Tessaly [--manifest] FILE...

Each FILE must carry a version resource whose fixed file and product versions are 1.5.0.0, whose
FileVersion and ProductVersion strings are 1.5.0, whose ProductName is the product, whose
OriginalFilename is the file's own name and whose FileDescription is not empty and differs from
every other FILE's. With --manifest, a FILE with a manifest must name itself version 1.5.0.0
there. Prints what it read; exit status 1 on any difference.
"""

import argparse
import os
import re
import struct
import sys

RT_MANIFEST = 24
RT_VERSION = 16
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD


class NotAProgram(Exception):
    pass


def _sections(data, pe):
    count, = struct.unpack_from("<H", data, pe + 6)
    optional_size, = struct.unpack_from("<H", data, pe + 20)
    table = pe + 24 + optional_size
    for i in range(count):
        _, virtual_size, address, raw_size, raw_pointer = struct.unpack_from(
            "<8sIIII", data, table + 40 * i)
        yield address, max(virtual_size, raw_size), raw_pointer


def _resource_directory(data):
    if data[:2] != b"MZ":
        raise NotAProgram("no MZ header")
    pe, = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise NotAProgram("no PE signature")
    optional = pe + 24
    magic, = struct.unpack_from("<H", data, optional)
    directories = optional + (96 if magic == 0x10B else 112)
    rva, size = struct.unpack_from("<II", data, directories + 2 * 8)
    if size == 0:
        raise NotAProgram("no resources")
    sections = list(_sections(data, pe))

    def offset(address):
        for start, length, raw in sections:
            if start <= address < start + length:
                return address - start + raw
        raise NotAProgram(f"address {address:#x} lies in no section")

    return offset(rva), offset


def _entries(data, directory):
    named, numbered = struct.unpack_from("<HH", data, directory + 12)
    for i in range(named + numbered):
        yield struct.unpack_from("<II", data, directory + 16 + 8 * i)


def _resource(data, wanted_type):
    """The first resource of the type; None when there is none."""
    root, offset = _resource_directory(data)
    for type_id, target in _entries(data, root):
        if type_id != wanted_type:
            continue
        # type -> name -> language -> data; the first of each.
        node = root + (target & 0x7FFFFFFF)
        for _ in range(2):
            _, target = next(_entries(data, node))
            node = root + (target & 0x7FFFFFFF)
        address, size = struct.unpack_from("<II", data, node)
        start = offset(address)
        return data[start:start + size]
    return None


def _align(position):
    return (position + 3) & ~3


def _node(block, position):
    """One node of the version tree: (key, value bytes, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", block, position)
    end = position + length
    key_end = position + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[position + 6:key_end].decode("utf-16-le")
    value_start = _align(key_end + 2)
    # Text values are counted in characters, and tools disagree on the terminator: a string is
    # read up to its first zero character instead.
    value_end = min(end, value_start + (value_length * 2 if kind == 1 else value_length))
    value = block[value_start:value_end]
    children = []
    child = _align(value_end)
    while child < end:
        node, child = _node(block, child)
        children.append(node)
        child = _align(child)
    return (key, kind, value, children), end


def read_version_info(path):
    """The fixed versions as 'a.b.c.d' and the strings of the first string table."""
    with open(path, "rb") as program:
        data = program.read()
    block = _resource(data, RT_VERSION)
    if block is None:
        raise NotAProgram("no version resource")
    (key, _, fixed, children), _ = _node(block, 0)
    if key != "VS_VERSION_INFO":
        raise NotAProgram(f"version resource starts with {key!r}")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != FIXED_FILE_INFO_SIGNATURE:
        raise NotAProgram("no fixed file information")

    def dotted(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    strings = {}
    for child_key, _, _, tables in children:
        if child_key == "StringFileInfo" and tables:
            for name, _, value, _ in tables[0][3]:
                strings[name] = value.decode("utf-16-le").split("\0")[0]
    manifest = _resource(data, RT_MANIFEST)
    # The program's own identity comes first; its dependencies' follow.
    identity = re.search(rb"<assemblyIdentity\b[^>]*?\bversion=\"([^\"]*)\"", manifest or b"")
    return {"file_version": dotted(file_ms, file_ls),
            "product_version": dotted(product_ms, product_ls),
            "strings": strings,
            "manifest_version": identity.group(1).decode("ascii", "replace") if identity else None,
            "has_manifest": manifest is not None}


def problems_of(path, info, version, product, manifest):
    fixed = version + ".0"
    expected = {"FileVersion": version, "ProductVersion": version, "ProductName": product,
                "OriginalFilename": os.path.basename(path)}
    found = []
    if info["file_version"] != fixed:
        found.append(f"fixed file version {info['file_version']}, expected {fixed}")
    if info["product_version"] != fixed:
        found.append(f"fixed product version {info['product_version']}, expected {fixed}")
    strings = info["strings"]
    for name, value in expected.items():
        if strings.get(name, "").lower() != value.lower():
            found.append(f"{name} {strings.get(name)!r}, expected {value!r}")
    if not strings.get("FileDescription"):
        found.append("no FileDescription")
    if manifest and info["has_manifest"] and info["manifest_version"] != fixed:
        found.append(f"manifest version {info['manifest_version']}, expected {fixed}")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--product", required=True)
    parser.add_argument("--manifest", action="store_true",
                        help="check the version a manifest names too")
    parser.add_argument("files", nargs="+")
    arguments = parser.parse_args()

    failed = False
    descriptions = {}
    for path in arguments.files:
        try:
            info = read_version_info(path)
        except (NotAProgram, struct.error, StopIteration) as error:
            print(f"FAIL {path}: {error}")
            failed = True
            continue
        print(f"{path}: {info['file_version']} {info['strings']} "
              f"manifest {info['manifest_version']}")
        for problem in problems_of(path, info, arguments.version, arguments.product,
                                   arguments.manifest):
            print(f"FAIL {path}: {problem}")
            failed = True
        description = info["strings"].get("FileDescription")
        if description and description in descriptions:
            print(f"FAIL {path}: same FileDescription as {descriptions[description]}")
            failed = True
        descriptions[description] = path
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
