#!/usr/bin/python3
"""tests/imports.txt, read in one place: image_test.py holds the image's
imports to its rows, and tests/CMakeLists.txt makes of it, at configure time,
the header of the calls the killer stops before (support/killer.cpp).

Usage: imports_table.py TABLE HEADER  (writes HEADER; exit code 1, with a line
for each row it cannot read, when the table is broken)
"""
import sys

TABLE_NAME = "tests/imports.txt"


def read(path):
    """The table's rows in order, each (dll, function, what, shown): dll as
    written ("kernel32"), what keeps, changes or any-caller, shown the argument
    the killer shows (0 for none); and a line for each row it cannot read."""
    rows, problems, named = [], [], set()
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            well_formed = (len(fields) == 3 and fields[2] == "keeps") or (
                len(fields) == 4 and fields[2] in ("changes", "any-caller")
                and (fields[3] == "-" or fields[3] in set("123456789")))
            if not well_formed:
                problems.append(f"{TABLE_NAME}:{number}: a row is <dll> <function> keeps, or "
                                f"<dll> <function> changes|any-caller <shown> (1 to 9, or -): "
                                f"{line.strip()}")
                continue
            if fields[1] in named:
                problems.append(f"{TABLE_NAME}:{number}: {fields[1]} has a row already")
                continue
            named.add(fields[1])
            shown = 0 if len(fields) == 3 or fields[3] == "-" else int(fields[3])
            rows.append((fields[0], fields[1], fields[2], shown))
    return rows, problems


def header(rows):
    """One {module, function, argument shown, whoever calls it} for each row
    that changes something."""
    lines = [f"// Made from {TABLE_NAME} by tests/host/imports_table.py: the calls the killer stops before."]
    for dll, function, what, shown in rows:
        if what != "keeps":
            lines.append(f'{{L"{dll}", "{function}", {shown}, {"true" if what == "any-caller" else "false"}}},')
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rows, problems = read(sys.argv[1])
    if problems:
        sys.exit("\n".join(problems))
    text = header(rows)
    try:
        with open(sys.argv[2], encoding="utf-8") as old:
            if old.read() == text:
                sys.exit(0)  # unchanged: nothing that includes it is rebuilt
    except FileNotFoundError:
        pass
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write(text)
