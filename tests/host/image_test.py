#!/usr/bin/python3
"""Reads the built program with pefile, an independent reader, and checks the
image: machine, subsystem, flags, entry point, relocations, exports, imports
(the platform's DLLs alone, no C runtime, exactly those of tests/imports.txt),
the load configuration, resources,
and each icon image's PNG stream. Prints every failed check.
Usage: image_test.py [--signed] VelmarinthQuorv.exe
(--signed: a release signed by scripts/release.sh, which must differ from the
image only by its certificate table)
"""
import os
import struct
import sys

import pefile

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


signed = "--signed" in sys.argv[1:-1]
pe = pefile.PE(sys.argv[-1])
header, optional = pe.FILE_HEADER, pe.OPTIONAL_HEADER
C, D = pefile.IMAGE_CHARACTERISTICS, pefile.DLL_CHARACTERISTICS

check(optional.Magic == 0x20B, "PE32+")
check(header.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"], "machine x86-64")
check(optional.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"], "GUI subsystem")
check((optional.MajorSubsystemVersion, optional.MinorSubsystemVersion) == (6, 0),
      f"subsystem version 6.0, not {optional.MajorSubsystemVersion}.{optional.MinorSubsystemVersion}")
for flag in ("IMAGE_FILE_EXECUTABLE_IMAGE", "IMAGE_FILE_LARGE_ADDRESS_AWARE"):
    check(header.Characteristics & C[flag], flag)
check(not header.Characteristics & C["IMAGE_FILE_RELOCS_STRIPPED"], "relocations kept")
check(not header.Characteristics & C["IMAGE_FILE_DLL"], "not a DLL")
for flag in ("IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE", "IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA",
             "IMAGE_DLLCHARACTERISTICS_NX_COMPAT",
             "IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE"):
    check(optional.DllCharacteristics & D[flag], flag)
directories = {d.name: d for d in optional.DATA_DIRECTORY}
check(directories["IMAGE_DIRECTORY_ENTRY_BASERELOC"].Size > 0, "base relocations present")
check(directories["IMAGE_DIRECTORY_ENTRY_EXPORT"].Size == 0, "no exports")
check(directories["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"].Size == 0, "nothing delay-loaded")
if signed:
    check(directories["IMAGE_DIRECTORY_ENTRY_SECURITY"].Size > 0, "a certificate table")
else:
    check(directories["IMAGE_DIRECTORY_ENTRY_SECURITY"].Size == 0, "no signature")
# GNU ld writes a checksum, lld none; one written must be the image's own
# (a signature's removal makes it again).
check(optional.CheckSum in (0, pe.generate_checksum()),
      f"checksum {optional.CheckSum:#x}, the image's own is {pe.generate_checksum():#x}")
check(directories["IMAGE_DIRECTORY_ENTRY_DEBUG"].Size == 0, "no debug directory (stripped)")
check(header.PointerToSymbolTable == 0 and header.NumberOfSymbols == 0, "no symbol table (stripped)")

entry = optional.AddressOfEntryPoint
text = pe.get_section_by_rva(entry)
check(text is not None and text.Name.rstrip(b"\0") == b".text"
      and text.Characteristics & pefile.SECTION_CHARACTERISTICS["IMAGE_SCN_MEM_EXECUTE"],
      f"entry point {entry:#x} inside .text")
check(directories["IMAGE_DIRECTORY_ENTRY_TLS"].Size == 0, "no thread-local storage")

# The load configuration: the platform's whole structure (320 bytes, its own
# Size first), DependentLoadFlags (at 0x4E) LOAD_LIBRARY_SEARCH_SYSTEM32 for the
# static imports and their dependencies, in a section nobody writes to.
LOAD_CONFIG_SIZE, DEPENDENT_LOAD_FLAGS_AT, LOAD_LIBRARY_SEARCH_SYSTEM32 = 320, 0x4E, 0x800
load_config = directories["IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG"]
check(load_config.VirtualAddress != 0 and load_config.Size == LOAD_CONFIG_SIZE,
      f"load configuration directory of {LOAD_CONFIG_SIZE} bytes, found {load_config.Size} "
      f"at {load_config.VirtualAddress:#x}")
if load_config.VirtualAddress:
    structure = pe.get_data(load_config.VirtualAddress, LOAD_CONFIG_SIZE)
    size_field, = struct.unpack_from("<I", structure, 0)
    flags, = struct.unpack_from("<H", structure, DEPENDENT_LOAD_FLAGS_AT)
    check(size_field == LOAD_CONFIG_SIZE, f"the structure's Size {size_field}")
    check(flags == LOAD_LIBRARY_SEARCH_SYSTEM32, f"DependentLoadFlags {flags:#x}")
    holder = pe.get_section_by_rva(load_config.VirtualAddress)
    writable = pefile.SECTION_CHARACTERISTICS["IMAGE_SCN_MEM_WRITE"]
    check(holder is not None and not holder.Characteristics & writable
          and pe.get_section_by_rva(load_config.VirtualAddress + LOAD_CONFIG_SIZE - 1) is holder,
          "the load configuration lies whole in a read-only section")

# The imports: from the platform's DLLs alone, by name, each exactly a row of
# tests/imports.txt marked keeps or changes (a new one fails here until it is
# classified there, and the killer then stops before it if it changes).
system_dlls = {"kernel32.dll", "user32.dll", "advapi32.dll", "shell32.dll", "ole32.dll", "ntdll.dll"}
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import imports_table  # noqa: E402

table_name = imports_table.TABLE_NAME
table_rows, problems = imports_table.read(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "imports.txt"))
for problem in problems:
    check(False, problem)
rows = {(dll.lower() + ".dll", function): what for dll, function, what, _ in table_rows}
imported = set()
for entry in pe.DIRECTORY_ENTRY_IMPORT:
    dll = entry.dll.decode().lower()
    check(dll in system_dlls, f"import from {dll}: only the platform's DLLs, no C runtime")
    for symbol in entry.imports:
        check(symbol.name is not None, f"{dll} import by ordinal {symbol.ordinal}")
        if symbol.name:
            check((dll, symbol.name.decode()) not in imported, f"{dll} {symbol.name.decode()} imported twice")
            imported.add((dll, symbol.name.decode()))
for dll, function in sorted(imported):
    what = rows.get((dll, function))
    check(what in ("keeps", "changes"),
          f"imports {dll} {function}, which {table_name} does not classify: give it its row "
          "(keeps, or changes with the argument the killer shows)" if what is None else
          f"imports {dll} {function}, which {table_name} marks {what}, no import of the image's")
for (dll, function), what in sorted(rows.items()):
    check(what == "any-caller" or (dll, function) in imported,
          f"{table_name} lists {dll} {function} ({what}), which the image does not import")

# Resources: exactly one icon group (1) and its seven images, all language 1033.
types = {t.id: t for t in pe.DIRECTORY_ENTRY_RESOURCE.entries}
check(set(types) == {pefile.RESOURCE_TYPE["RT_ICON"], pefile.RESOURCE_TYPE["RT_GROUP_ICON"]},
      f"only icon resources, found types {sorted(types)}")


def leaves(type_id):
    result = {}
    for name in types[type_id].directory.entries:
        for language in name.directory.entries:
            data = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
            result[name.id] = (language.id, data)
    return result


groups = leaves(pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
icons = leaves(pefile.RESOURCE_TYPE["RT_ICON"])
check(list(groups) == [1], f"one icon group with id 1, found {list(groups)}")
check(sorted(icons) == list(range(1, 8)), f"icons 1 to 7, found {sorted(icons)}")
check(all(lang == 1033 for lang, _ in list(groups.values()) + list(icons.values())), "language 1033")
group = groups.get(1, (0, b""))[1]
reserved, kind, count = struct.unpack_from("<HHH", group)
check((reserved, kind, count) == (0, 1, 7), f"group header {reserved, kind, count}")
check(len(group) == 6 + 14 * 7, f"group size {len(group)}")
for index, size in enumerate((16, 24, 32, 48, 64, 128, 256)):
    what = f"entry {index + 1} ({size} px)"
    width, height, colours, res, planes, bits, length, icon_id = struct.unpack_from(
        "<BBBBHHIH", group, 6 + 14 * index)
    side = 0 if size == 256 else size
    check((width, height, colours, res, planes, bits) == (side, side, 0, 0, 1, 32),
          f"{what} fields {width, height, colours, res, planes, bits}")
    check(icon_id == index + 1, f"{what} names icon {icon_id}")
    png = icons.get(icon_id, (0, b""))[1]
    check(length == len(png), f"{what} byte count {length} for {len(png)} bytes")
    check(png[:8] == b"\x89PNG\r\n\x1a\n", f"{what} is a PNG stream")
    chunks, at = [], 8
    while at + 8 <= len(png):
        chunk_length, chunk_kind = struct.unpack_from(">I4s", png, at)
        chunks.append((chunk_kind, png[at + 8:at + 8 + chunk_length]))
        at += 12 + chunk_length
    kinds = [k for k, _ in chunks]
    check(kinds[:1] == [b"IHDR"] and kinds[-1:] == [b"IEND"] and set(kinds) == {b"IHDR", b"IDAT", b"IEND"},
          f"{what} chunks {kinds}")
    if kinds and kinds[0] == b"IHDR":
        w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
        check((w, h) == (size, size), f"{what} is {w}x{h}")
        check((depth, colour, interlace) == (8, 6, 0),
              f"{what} depth {depth}, colour type {colour}, interlace {interlace}")

for failure in failures:
    print("FAILED:", failure)
print(f"{len(failures)} checks failed" if failures else "the image is as it should be")
sys.exit(1 if failures else 0)
