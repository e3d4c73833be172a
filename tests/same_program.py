#!/usr/bin/env python3
"""The Debian package's program held to the release archive's, code for code.

    same_program.py --objcopy OBJCOPY --readelf READELF ARCHIVE_PROGRAM DEB_PROGRAM

ARCHIVE_PROGRAM is the program of the tar.gz, stripped by the build's strip
(cmake --install --strip, as release/pack installs it); DEB_PROGRAM is the Debian package's, stripped by
dh_strip. OBJCOPY and READELF are the build's binutils, those of the
program's architecture. The two are the same program when

- every loadable (SHF_ALLOC) section of either is in the other, with the same
  header (type, address, file offset, size, flags, alignment, links) and the
  same bytes, and the entry point and program headers are the same: what the
  loader maps is byte for byte the same;
- the deb's program has the archive's sections, less those that dh_strip
  removes beyond the build's strip (STRIPPED_BY_DH_STRIP), and nothing more:
  a debug link (.gnu_debuglink, which dh_strip adds when it splits off
  debugging symbols) or any other added section is a difference.

Each difference is printed with the sections it concerns; any makes the
exit status 1.
"""

import argparse
import difflib
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing compiled into the sources

# What dh_strip takes out beyond a plain strip: it strips a program with
# --remove-section=.comment --remove-section=.note, the compiler's version
# strings and the old-style note section. Neither is loaded; the deb's
# program may lack them, and the archive's keeps them.
STRIPPED_BY_DH_STRIP = (".comment", ".note")

# One row of `readelf --section-headers --wide`:
#   [Nr] Name Type Address Off Size ES Flg Lk Inf Al
# where Flg may be empty.
SECTION_ROW = re.compile(
    r"\s*\[\s*(\d+)\]\s+(\S+)\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+"
    r"([0-9a-f]+)\s+([A-Za-z]*)\s+(\d+)\s+(\d+)\s+(\d+)")

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} ended with {done.returncode}:\n{done.stderr}")
    return done.stdout


def sections(readelf, program):
    """Each section's header fields by its name, in file order. A section
    that a header links to is given by its name, not by its index, which
    moves as sections that are not loaded come and go."""
    rows = [SECTION_ROW.fullmatch(line)
            for line in run(readelf, "--section-headers", "--wide", program).splitlines()]
    rows = [row.groups() for row in rows if row]
    names = {index: name for index, name, *_ in rows}
    names["0"] = "none"
    found = {}
    for index, name, kind, address, offset, size, entry, flags, link, info, align in rows:
        if index != "0":
            found[name] = {"type": kind, "address": address, "offset": offset, "size": size,
                           "entry size": entry, "flags": flags, "link": names.get(link, link),
                           "info": names.get(info, info) if "I" in flags else info,
                           "alignment": align}
    if not found:
        sys.exit(f"{readelf} shows no sections in {program}")
    return found


def loadable(headers):
    return [name for name, header in headers.items() if "A" in header["flags"]]


def contents(objcopy, program, names, folder):
    """The bytes of each section NAMES that has contents in the file, by name."""
    dumps = {name: os.path.join(folder, str(number)) for number, name in enumerate(names)}
    command = [objcopy]
    for name, path in dumps.items():
        command += ["--dump-section", f"{name}={path}"]
    run(*command, program, os.path.join(folder, "copy"))
    read = {}
    for name, path in dumps.items():
        with open(path, "rb") as file:
            read[name] = file.read()
    return read


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objcopy", required=True)
    parser.add_argument("--readelf", required=True)
    parser.add_argument("archive_program")
    parser.add_argument("deb_program")
    args = parser.parse_args()
    archive = sections(args.readelf, args.archive_program)
    deb = sections(args.readelf, args.deb_program)

    added = [name for name in deb if name not in archive]
    if added:
        fail(f"the deb's program has sections that the archive's has not: {', '.join(added)}")
    # dh_strip's own removals are allowed where they are not loaded.
    missing = [name for name in archive if name not in deb
               and (name not in STRIPPED_BY_DH_STRIP or "A" in archive[name]["flags"])]
    if missing:
        fail(f"the deb's program lacks the archive's sections: {', '.join(missing)}")

    # The loadable sections that both have, then their bytes: those that
    # occupy none in the file (NOBITS, .bss) have only their header.
    shared = [name for name in loadable(archive) if name in deb]
    for name in shared:
        differing = [field for field in archive[name] if archive[name][field] != deb[name][field]]
        if differing:
            fail(f"loadable section {name} differs in its "
                 + ", ".join(f"{field} ({archive[name][field]} in the archive's, "
                             f"{deb[name][field]} in the deb's)" for field in differing))
    filled = [name for name in shared
              if archive[name]["type"] != "NOBITS" and deb[name]["type"] != "NOBITS"]
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "archive"))
        os.mkdir(os.path.join(folder, "deb"))
        archive_bytes = contents(args.objcopy, args.archive_program, filled,
                                 os.path.join(folder, "archive"))
        deb_bytes = contents(args.objcopy, args.deb_program, filled, os.path.join(folder, "deb"))
    changed = [name for name in filled if archive_bytes[name] != deb_bytes[name]]
    if changed:
        fail(f"loadable sections with other bytes: {', '.join(changed)}")

    archive_segments = run(args.readelf, "--program-headers", "--wide", args.archive_program)
    deb_segments = run(args.readelf, "--program-headers", "--wide", args.deb_program)
    if archive_segments != deb_segments:
        fail("the entry point or program headers differ (the archive's -, the deb's +):\n"
             + "\n".join(difflib.unified_diff(archive_segments.splitlines(),
                                               deb_segments.splitlines(), lineterm="", n=0)))

    removed = [name for name in STRIPPED_BY_DH_STRIP if name in archive and name not in deb]
    print(f"{len(shared)} loadable sections compared, {len(filled)} of them byte for byte; "
          f"removed by dh_strip as allowed: {', '.join(removed) or 'none'}")
    if failures:
        sys.exit(f"the deb's program is not the archive's: {len(failures)} difference(s)")


if __name__ == "__main__":
    main()
