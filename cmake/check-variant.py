#!/usr/bin/python3
"""Checks a variant of the program just linked (add_image's VARIANT_OF): its
bytes differ from the program's, its link map holds its stand-in (which the
linker drops when nothing calls it), and it lacks each mark named, which the
program holds. The linker's --wrap replaces nothing, and says nothing, when
the name wrapped is no longer the function's (a renamed function, another
signature): the variant is then the program, or the program with a stand-in
nobody calls, and what it measures or controls is nothing. A variant that
fails is removed, so that no build goes on with it.
Usage: check-variant.py VARIANT PROGRAM MAP STAND-IN [MARK...]
  import:<function>  imported from a DLL
  guid:<GUID>        the 16 bytes of an interface's or class's identifier
  text:<text>        the text in UTF-16, as the program holds its texts
"""
import os
import re
import sys
import uuid

import pefile

variant, program, map_file, stand_in = sys.argv[1:5]
marks = sys.argv[5:]
name, program_name = os.path.basename(variant), os.path.basename(program)


def imports(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    return {symbol.name.decode() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])
            for symbol in entry.imports if symbol.name}


def holds(path, image, mark):
    kind, _, value = mark.partition(":")
    if kind == "import":
        return value in imports(path)
    if kind == "guid":
        return uuid.UUID(value).bytes_le in image
    if kind == "text":
        return value.encode("utf-16-le") in image
    sys.exit(f"check-variant.py: no such mark: {mark}")


failures = []
with open(variant, "rb") as one, open(program, "rb") as other:
    ours, theirs = one.read(), other.read()
if ours == theirs:
    failures.append(f"{name} is {program_name} byte for byte: its replacement took nothing "
                    "(was the function or import it wraps renamed, or its signature changed?)")
# A symbol's line in GNU ld's map ("  0x0000000140002430   name") and in
# lld's ("000028bc 00000000     0   name"): an address first, the name last.
symbol_line = re.compile(r"^\s*(0x)?[0-9a-fA-F]+\s(.*\s)?" + re.escape(stand_in) + r"\s*$")
with open(map_file, encoding="utf-8", errors="replace") as lines:
    if not any(symbol_line.match(line) for line in lines):
        failures.append(f"{name}'s stand-in {stand_in} is not linked in, nothing calls it "
                        "(was the function or import it wraps renamed?)")
for mark in marks:
    if not holds(program, theirs, mark):
        failures.append(f"{program_name} holds no {mark}: {name} cannot show it left out")
    elif holds(variant, ours, mark):
        failures.append(f"{name} still holds {mark}: its replacement took nothing "
                        "(was the function or import it wraps renamed, or its signature changed?)")
for failure in failures:
    print(f"check-variant.py: {failure}", file=sys.stderr)
if failures:
    os.remove(variant)
    sys.exit(1)
