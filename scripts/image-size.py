#!/usr/bin/python3
"""Splits the program's file size into code, data, imports, icon and the rest.

gcc's linker gives the import tables a section of their own (.idata); lld
folds them into .rdata. So the import tables are measured from the tables
themselves (directory, lookup and address tables, names) wherever they lie,
and counted out of the section that holds them; a section's padding to the
file alignment stays with that section.
"""
import sys

import pefile

pe = pefile.PE(sys.argv[1])
size = len(pe.__data__)
parts = {"code": 0, "data": 0, "imports": 0, "icon": 0, "relocations": 0}
kind = {".text": "code", ".idata": "imports", ".rsrc": "icon", ".reloc": "relocations"}
for section in pe.sections:
    name = section.Name.rstrip(b"\0").decode()
    parts[kind.get(name, "data")] += section.SizeOfRawData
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
print(f"program size:      {size:6d} bytes ({size / 1024:.1f} KiB; goal <= 32768)")
for name, value in parts.items():
    extra = f"  (of which icon images and group: {icon_bytes})" if name == "icon" else ""
    print(f"  {name:<16} {value:6d}{extra}")
print(f"  {'headers':<16} {headers:6d}")
