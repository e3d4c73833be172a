#!/usr/bin/env python3
"""The program built hardened, as Debian builds its packages: read from the
compilation database's lines for its objects, from the objects and from the
program itself.

    hardening.py --database compile_commands.json --system Linux|Windows
                 --processor P --optimised ON|OFF --nm NM --readelf READELF
                 --program PROGRAM OBJECTS...

OBJECTS are the program's objects, each argument a list of paths that
semicolons part.

Each object's compile line ends with the stack guarded
(-fstack-protector-strong) and, where the system has them, probed page by
page (-fstack-clash-protection, not on Windows, whose programs probe every
page of a large frame already), its returns and jumps checked
(-fcf-protection, on x86-64), a format string that is not a literal an
error (-Wformat -Werror=format-security) and, in an optimised build on
Linux, calls checked where the size is known (_FORTIFY_SOURCE=2 or more): a later flag,
-fno-stack-protector or -O0 say, undoes an earlier one, so the last of each
kind counts. The objects call the guard's failure (__stack_chk_fail), so the
guard took; an x86-64 Linux object is marked for indirect-branch tracking
and the shadow stack (IBT and SHSTK, in its .note.gnu.property). A Linux
program has its relocations read-only after start-up (a GNU_RELRO segment)
and, where it has a dynamic section, resolved at start-up (BIND_NOW).
"""

import argparse
import os
import re
import shlex
import subprocess
import sys

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def compile_lines(database):
    """Each object's compile line, as its words, by the object's path."""
    import json

    lines = {}
    with open(database, encoding="utf-8") as file:
        for entry in json.load(file):
            words = entry.get("arguments") or shlex.split(entry["command"])
            if "-o" in words:
                output = words[words.index("-o") + 1]
                lines[os.path.normpath(os.path.join(entry["directory"], output))] = words
    return lines


def last(words, pattern):
    """The last word that matches PATTERN, or None."""
    found = [w for w in words if re.fullmatch(pattern, w)]
    return found[-1] if found else None


def check_line(name, words, args):
    protector = last(words, r"-f(no-)?stack-protector(-all|-strong|-explicit)?")
    if protector not in ("-fstack-protector-strong", "-fstack-protector-all"):
        fail(f"{name}: the stack is not guarded (last: {protector})")
    if args.system != "Windows":
        clash = last(words, r"-f(no-)?stack-clash-protection")
        if clash != "-fstack-clash-protection":
            fail(f"{name}: the stack is not probed page by page (last: {clash})")
    if args.processor in ("x86_64", "AMD64"):
        cf = last(words, r"-f(no-)?cf-protection(=.*)?")
        if cf not in ("-fcf-protection", "-fcf-protection=full"):
            fail(f"{name}: returns and jumps are not checked (last: {cf})")
    # A format string that is not a literal, with no arguments, is an error.
    formats = last(words, r"-W(no-)?format(=[0-9])?")
    security = last(words, r"-W(no-)?(error=)?format-security")
    if formats in (None, "-Wno-format", "-Wformat=0") or security != "-Werror=format-security":
        fail(f"{name}: a format string that is not a literal is no error (last: {formats}, {security})")
    if args.system == "Linux" and args.optimised == "ON":
        fortify = last(words, r"-[DU]_FORTIFY_SOURCE(=.*)?")
        level = last(words, r"-O.*")
        if not (fortify and re.fullmatch(r"-D_FORTIFY_SOURCE=[2-9]", fortify)) or level in (None, "-O0"):
            fail(f"{name}: calls are not checked where the size is known "
                 f"(last: {fortify}, optimisation {level})")


def main():
    parser = argparse.ArgumentParser()
    for option in ("database", "system", "processor", "optimised", "nm", "readelf", "program"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()
    args.objects = [path for paths in args.objects for path in paths.split(";") if path]

    lines = compile_lines(args.database)
    guarded = []
    for path in args.objects:
        name = os.path.basename(path)
        words = lines.get(os.path.normpath(path))
        if words is None:
            fail(f"{name}: no compile line in {args.database}")
        else:
            check_line(name, words, args)
        if "__stack_chk_fail" in run(args.nm, "-u", path).split():
            guarded.append(name)
        if args.system == "Linux" and args.processor == "x86_64":
            notes = run(args.readelf, "-n", path)
            if not re.search(r"x86 feature: .*IBT, SHSTK", notes):
                fail(f"{name}: not marked for IBT and SHSTK:\n{notes}")
    if not guarded:
        fail("no object of the program calls __stack_chk_fail: the guard did not take")

    if args.system == "Linux":
        segments = run(args.readelf, "--program-headers", "--wide", args.program)
        if not re.search(r"^\s+GNU_RELRO\s", segments, re.MULTILINE):
            fail(f"{args.program}: no GNU_RELRO segment")
        dynamic = run(args.readelf, "--dynamic", "--wide", args.program)
        if "There is no dynamic section" not in dynamic and not re.search(
                r"\(FLAGS(_1)?\)\s+(Flags:)?.*\b(BIND_NOW|NOW)\b", dynamic):
            fail(f"{args.program}: its symbols are not resolved at start-up (no BIND_NOW):\n{dynamic}")

    print(f"{len(args.objects)} objects checked; the guard called from {', '.join(guarded)}")
    if failures:
        sys.exit(f"{len(failures)} check(s) failed")


if __name__ == "__main__":
    main()
