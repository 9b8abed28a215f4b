#!/usr/bin/python3
"""Splits the program's file size into code, data, imports, icon and the rest.

Usage: image-size.py IMAGE [MAP]

gcc's linker gives the import tables a section of their own (.idata); lld
folds them into .rdata. So the import tables are measured from the tables
themselves (directory, lookup and address tables, names) wherever they lie,
and counted out of the section that holds them; a section's padding to the
file alignment stays with that section.

With the link map (GNU ld's or lld's, -Wl,-Map), the code is split further
into the program's own functions, its routines (src/routines.cpp and
src/compiler_calls.cpp), the import thunks the linker takes from the import
libraries (lld links one of 8 bytes for each imported function; GNU ld only
for a call that does not go through the import's address, and the program
makes none), and the rest: what the linker itself writes (GNU ld's
constructor and destructor lists) and the alignment between objects. A
release is optimised as one unit at the link: the unit's code (the map names
it after the compiler's temporary files, *.ltrans*.o, lld <image>.lto.obj) is the program's own functions, routines.cpp's among them.
"""
import os
import re
import sys

import pefile

ROUTINES = ("routines.cpp.obj", "compiler_calls.cpp.obj")


def text_by_input(map_path):
    """The sizes of the input sections placed in .text, by the file each came
    from (the file's name as the map gives it)."""
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    pieces = []
    if text.startswith("Address "):
        # lld:  00001000 00000130     4         main.cpp.obj:(.text)
        for m in re.finditer(r"^[0-9a-f]+ ([0-9a-f]+) +\d+ +(\S+):\((\.text[^)]*)\)$", text, re.M):
            pieces.append((m.group(2), int(m.group(1), 16)))
    else:
        # GNU ld, after its list of discarded sections: a long section name
        # puts the address and size on the next line.
        #  .text          0x0000000140001000      0x130 objects.a(main.cpp.obj)
        text = text[text.index("Linker script and memory map"):]
        for m in re.finditer(r"^ (\.text\S*)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+) (\S.*)$", text, re.M):
            if int(m.group(2), 16):
                pieces.append((m.group(4).strip(), int(m.group(3), 16)))
    return pieces


pe = pefile.PE(sys.argv[1])
size = len(pe.__data__)
parts = {"code": 0, "data": 0, "imports": 0, "icon": 0, "relocations": 0}
kind = {".text": "code", ".idata": "imports", ".rsrc": "icon", ".reloc": "relocations"}
text_section = None
for section in pe.sections:
    name = section.Name.rstrip(b"\0").decode()
    parts[kind.get(name, "data")] += section.SizeOfRawData
    if name == ".text":
        text_section = section
if not any(s.Name.rstrip(b"\0") == b".idata" for s in pe.sections):
    tables = 20 * (len(pe.DIRECTORY_ENTRY_IMPORT) + 1)
    for entry in pe.DIRECTORY_ENTRY_IMPORT:
        tables += 2 * 8 * (len(entry.imports) + 1) + len(entry.dll) + 1
        tables += sum((2 + len(i.name) + 1 + 1) & ~1 for i in entry.imports if i.name)
    parts["imports"] += tables
    parts["data"] -= tables
headers = size - sum(parts.values())
icon_bytes = sum(
    language.data.struct.Size
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries if t.id in (3, 14)
    for n in t.directory.entries for language in n.directory.entries)
load_config = pe.OPTIONAL_HEADER.DATA_DIRECTORY[
    pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG"]].Size

code_parts = None
if len(sys.argv) > 2 and text_section is not None:
    own = routines = thunks = other = 0
    for source, length in text_by_input(sys.argv[2]):
        base = os.path.basename(source.rstrip(")")).split("(")[-1]
        if base in ROUTINES:
            routines += length
        elif base.endswith(".cpp.obj") or ".ltrans" in base or base.endswith(".lto.obj"):
            own += length
        elif re.search(r"lib\w+\.a\(|^lib\w+\.o$", source):
            thunks += length
        else:
            other += length
    used = text_section.Misc_VirtualSize
    code_parts = [
        ("the program's own functions", own),
        ("its routines (routines.cpp, compiler_calls.cpp)", routines),
        ("import thunks", thunks),
    ]
    if other:
        code_parts.append(("other linked code", other))
    code_parts += [
        ("the linker's lists, alignment", used - own - routines - thunks - other),
        ("padding to the file alignment", text_section.SizeOfRawData - used),
    ]

print(f"program size:      {size:6d} bytes ({size / 1024:.1f} KiB; goal <= 24576)")
for name, value in parts.items():
    extra = ""
    if name == "icon":
        extra = f"  (of which icon images and group: {icon_bytes})"
    elif name == "data":
        extra = f"  (of which the load configuration: {load_config})"
    print(f"  {name:<16} {value:6d}{extra}")
    if name == "code" and code_parts:
        for part, value in code_parts:
            print(f"    {part:<48} {value:6d}")
print(f"  {'headers':<16} {headers:6d}")
