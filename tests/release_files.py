#!/usr/bin/env python3
"""The release packages held against their documented form.

    release_files.py entries [--time SECONDS] PACKAGE...
        Every entry of each tar.gz, zip and deb (its data) is owned by 0:0,
        has the mode rw-r--r-- or, where the owner may execute, rwxr-xr-x
        (folders rwxr-xr-x), carries one time, SECONDS where it is given (a
        zip's DOS time rounded up to even seconds, as zip rounds it), and
        comes in order of its name, folder by folder, whatever order the file
        system listed.

    release_files.py notices FILE --map MAP --build DIR
        Every file that the link in the linker's map MAP pulled into the
        program, bar those that the build in DIR made, is a part of a library
        known by its Debian package's source, and the notices FILE have that
        library's notice and quote its licence texts, each whole, the same as
        the file on this system that it names; with the GNU C Library's
        archive members in the program, the notices say how to relink it.

    release_files.py deb PACKAGE --version V --static ON|OFF --readme FILE
                     --license FILE --notices FILE --compiler CXX
        The Debian package's files as debian/installed-files lists them;
        its control fields as debian/control gives them;
        Installed-Size as dpkg-gencontrol counts it; the documents
        gzip -9n; the copyright file in Debian's machine-readable format,
        read by python3-debian's parser, with the program's libraries and
        their licences, each paragraph of each licence's text word for word
        the text it was taken from (LICENSE, the libraries' own copyright
        files); Built-Using naming the sources of the C and C++ libraries that
        the compiler links statically. README.md.gz is the README FILE.

A tool that is missing skips the check: it prints "vector_demo: skipped:"
and the reason, which CTest takes for a skip.
"""

import argparse
import calendar
import gzip
import io
import math
import os
import re
import subprocess
import sys
import tarfile
import zipfile

SKIPPED = "vector_demo: skipped:"

# The Debian package's files, one list: debian/installed-files, one path a
# line. The package holds them and the folders above them.
INSTALLED_FILES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "debian",
                                                "installed-files"))


def installed_files():
    with open(INSTALLED_FILES, encoding="utf-8") as listing:
        return [line.strip() for line in listing if line.strip() and not line.startswith("#")]


def deb_entries(files):
    """The data archive's entries for the files, as dpkg-deb names them:
    "./", each folder above a file, then the file."""
    entries = {"./"}
    for path in files:
        parts = path.strip("/").split("/")
        entries.update("./" + "/".join(parts[:i]) + "/" for i in range(1, len(parts)))
        entries.add("./" + "/".join(parts))
    return entries

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def skip(reason):
    print(f"{SKIPPED} {reason}")
    sys.exit(1)


def run(*command):
    try:
        return subprocess.run(command, check=True, capture_output=True).stdout
    except FileNotFoundError:
        skip(f"{command[0]} not found")


def deb_data(package):
    """The deb's data archive, as dpkg-deb gives it."""
    return tarfile.open(fileobj=io.BytesIO(run("dpkg-deb", "--fsys-tarfile", package)))


def name_order(name):
    """GNU tar's --sort=name and dpkg-deb's order: folder by folder, each
    folder's entries by their names' bytes."""
    return [part.encode() for part in name.rstrip("/").split("/")]


def check_time(package, times, wanted):
    if len(times) != 1:
        fail(f"{package}: entries carry {len(times)} times, not one: {sorted(times)}")
    elif wanted is not None and times != {wanted}:
        fail(f"{package}: entries dated {sorted(times)}, not {wanted}")


def check_tar_entries(package, archive, time):
    members = archive.getmembers()
    names = [m.name for m in members]
    if names != sorted(names, key=name_order):
        fail(f"{package}: entries not in order of their names: {names}")
    for m in members:
        if (m.uid, m.gid) != (0, 0):
            fail(f"{package}: {m.name} is owned by {m.uid}:{m.gid}, not 0:0")
        allowed = {0o755} if m.isdir() else {0o644, 0o755}
        if not (m.isdir() or m.isfile()) or m.mode not in allowed:
            fail(f"{package}: {m.name} has mode {m.mode:o} (type {m.type!r})")
    check_time(package, {m.mtime for m in members}, time)


def check_zip_entries(package, time):
    with zipfile.ZipFile(package) as archive:
        infos = archive.infolist()
    names = [i.filename for i in infos]
    if names != sorted(names, key=lambda n: n.encode()):
        fail(f"{package}: entries not in order of their names: {names}")
    for i in infos:
        mode = i.external_attr >> 16
        if i.create_system != 3 or mode & 0o170000 != 0o100000 or mode & 0o7777 not in (0o644, 0o755):
            fail(f"{package}: {i.filename} has mode {mode:o} (made on system {i.create_system})")
    # DOS times are the packer's local time: release/pack gives zip UTC.
    check_time(package, {calendar.timegm(i.date_time) for i in infos},
               None if time is None else time + time % 2)


def entries(args):
    for package in args.packages:
        if package.endswith(".zip"):
            check_zip_entries(package, args.time)
        elif package.endswith(".deb"):
            check_tar_entries(package, deb_data(package), args.time)
        else:
            with tarfile.open(package) as archive:
                check_tar_entries(package, archive, args.time)
        print(f"{package}: entries checked")


def control_fields(package):
    try:
        from debian import deb822
    except ImportError:
        skip("python3's debian module not found (Debian: python3-debian)")
    return deb822.Deb822(run("dpkg-deb", "--field", package).decode())


def installed_size(data):
    """Installed-Size as dpkg-gencontrol counts it in the package's build
    folder: for each regular file and symbolic link, its size in KiB rounded
    up (a hard link counted once); 1 for anything else, each folder and the
    top one included, and the control folder DEBIAN/, there when it counts."""
    size = 1
    for m in data.getmembers():
        if m.islnk():
            continue
        if m.isfile():
            size += math.ceil(m.size / 1024)
        elif m.issym():
            size += math.ceil(len(m.linkname.encode()) / 1024)
        else:
            size += 1
    return size


def source_of(path):
    """The Debian source package and version that PATH was built from."""
    owner = run("dpkg", "-S", os.path.realpath(path)).decode().split(":")[0].split(",")[0]
    return run("dpkg-query", "-W", "-f=${source:Package} (= ${source:Version})", owner).decode()


def copyright_of(path):
    """The Debian copyright file of the package that holds PATH."""
    owner = run("dpkg", "-S", os.path.realpath(path)).decode().split(":")[0].split(",")[0]
    return f"/usr/share/doc/{owner}/copyright"


def library_path(compiler, library):
    """The file LIBRARY as the compiler links it."""
    if library == "libgcc.a":
        return run(compiler, "-print-libgcc-file-name").decode().strip()
    return run(compiler, f"-print-file-name={library}").decode().strip()


def paragraphs(text):
    """TEXT's paragraphs, each with its white space (line breaks and
    indentation) made one space: what is left is every word and mark. A line
    of a lone "." is an empty one, as Debian's machine-readable copyright
    files write it in a text (glibc's since Debian 13)."""
    return [" ".join(p.split()) for p in re.split(r"\n[ \t]*\.?[ \t]*\n", text) if p.strip()]


def gcc_exception(copyright_text):
    """The GCC Runtime Library Exception as a copyright file of GCC's holds
    it: from its title through the paragraph of its last section, 2."""
    lines = copyright_text.split("\n")
    try:
        start = lines.index("GCC RUNTIME LIBRARY EXCEPTION")
        at = lines.index("2. No Weakening of GCC Copyleft.", start) + 1
    except ValueError:
        return None
    while at < len(lines) and not lines[at].strip():
        at += 1
    while at < len(lines) and lines[at].strip():
        at += 1
    return "\n".join(lines[start:at]) + "\n"


def check_gzip(package, data, name, expected):
    raw = data.extractfile(name).read()
    flags, mtime = raw[3], int.from_bytes(raw[4:8], "little")
    if flags & 0x08 or mtime != 0:
        fail(f"{package}: {name} is not gzip -n: it keeps a name or a time")
    if raw[8] != 2:
        fail(f"{package}: {name} is not gzip -9")
    if gzip.decompress(raw) != expected:
        fail(f"{package}: {name} is not its source gzipped")


# The licences of the libraries in the program, as the copyright file names
# them: the libraries whose copyright files their texts are taken from, and
# the licence's full text on a Debian system.
DEB_LICENCES = {
    "LGPL-2.1+": (["libc.a"], "/usr/share/common-licenses/LGPL-2.1"),
    "GPL-3+ with GCC-exception-3.1 exception": (["libstdc++.a", "libgcc.a"], "/usr/share/common-licenses/GPL-3"),
}
POINTER = re.compile(r"On Debian systems, the complete text of the .+ can be found in `([^']+)'\.")


def check_licence_text(package, name, body, compiler):
    """Each paragraph of the licence NAME's text is a paragraph of its
    libraries' copyright files, word for word, or the pointer to its full
    text; the GCC Runtime Library Exception is there whole."""
    libraries, full_text = DEB_LICENCES[name]
    sources = {copyright_of(library_path(compiler, library)) for library in libraries}
    quotable = set()
    for source in sources:
        quotable.update(paragraphs(open(source, encoding="utf-8").read()))
    quoted = 0
    for paragraph in paragraphs(body):
        pointer = POINTER.fullmatch(paragraph)
        if pointer:
            if pointer.group(1) != full_text or not os.path.isfile(full_text):
                fail(f"{package}: the licence {name} points to {pointer.group(1)}, not {full_text}")
        elif paragraph in quotable:
            quoted += 1
        else:
            fail(f"{package}: the licence {name} has a paragraph that is not in {sorted(sources)}: {paragraph!r}")
    if not quoted:
        fail(f"{package}: the licence {name} quotes nothing of {sorted(sources)}")
    if "GCC-exception" in name:
        whole = [gcc_exception(open(source, encoding="utf-8").read()) for source in sorted(sources)]
        wanted = paragraphs(whole[0] or "")
        given = paragraphs(body)
        if not wanted or not any(given[i:i + len(wanted)] == wanted for i in range(len(given))):
            fail(f"{package}: the copyright file does not quote the GCC Runtime Library Exception whole")


def check_copyright(package, text, license_file, compiler):
    from debian import copyright as dep5

    try:
        parsed = dep5.Copyright(io.StringIO(text), strict=True)
    except Exception as error:  # the parser's own errors, whatever their class
        fail(f"{package}: the copyright file is not in the machine-readable format: {error}")
        return
    if not parsed.header.known_format():
        fail(f"{package}: the copyright file's Format is {parsed.header.format}")
    stanzas = {tuple(p.files): p for p in parsed.all_files_paragraphs()}
    texts = {p.license.synopsis: p.license.text for p in parsed.all_license_paragraphs()}

    # The project's licence: LICENSE after its copyright line, as Debian
    # writes a licence's text.
    lines = open(license_file, encoding="utf-8").read().splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("Copyright (c) ")) + 1
    expat = "\n".join(lines[start:]).strip("\n")
    if texts.get("Expat") != expat:
        fail(f"{package}: the copyright file's Expat text is not LICENSE's: {texts.get('Expat')!r}")
    if ("*",) not in stanzas or stanzas[("*",)].license.synopsis != "Expat":
        fail(f"{package}: the copyright file has no 'Files: *' under Expat")

    # The program holds the libraries it is linked with: the package as a
    # whole is under their licences too, as the header says. The Files
    # stanzas name the sources, none an installed path.
    program = parsed.header
    if program.license is None or not program.copyright:
        fail(f"{package}: the copyright file's header gives no Copyright and License of the whole")
        return
    installed = [f for p in parsed.all_files_paragraphs() for f in p.files if f.startswith("usr/")]
    if installed:
        fail(f"{package}: the copyright file's Files stanzas name installed paths: {installed}")
    names = program.license.synopsis.split(" and ")
    wanted = ["Expat", "LGPL-2.1+", "GPL-3+ with GCC-exception-3.1 exception"]
    if names != wanted:
        fail(f"{package}: the package as a whole is under {names}, not {wanted}")
    for name in names:
        body = texts.get(name)
        if not body:
            fail(f"{package}: the copyright file gives no text for the licence {name}")
        elif body.startswith("\n") or body.split("\n")[0].strip() in ("", "."):
            fail(f"{package}: the text of the licence {name} opens with an empty line")
        elif name in DEB_LICENCES:
            check_licence_text(package, name, body, compiler)
    if "Free Software Foundation, Inc." not in program.copyright:
        fail(f"{package}: the copyright file's header names no Free Software Foundation")


def deb(args):
    package = args.package
    fields = control_fields(package)
    data = deb_data(package)
    names = [m.name if not m.isdir() or m.name.endswith("/") else m.name + "/" for m in data.getmembers()]
    names = ["./" if n in (".", "./") else (n if n.startswith("./") else "./" + n) for n in names]
    files = installed_files()
    wanted = deb_entries(files)
    if sorted(names) != sorted(wanted):
        fail(f"{package}: holds {sorted(set(names) - wanted)} more and "
             f"{sorted(wanted - set(names))} fewer files than {INSTALLED_FILES} lists")

    # The build's own, for a cross-build; otherwise the build machine's.
    arch = args.architecture or run("dpkg", "--print-architecture").decode().strip()
    expected = {
        "Package": "vector-demo",
        "Version": f"{args.version}-1",
        "Architecture": arch,
        "Maintainer": "vector_demo developers <vector_demo@example.org>",
        "Installed-Size": str(installed_size(data)),
        "Section": "misc",
        "Priority": "optional",
    }
    if args.static == "ON":
        libraries = [
            run(args.compiler, "-print-file-name=libc.a"),
            run(args.compiler, "-print-file-name=libstdc++.a"),
            run(args.compiler, "-print-libgcc-file-name"),
        ]
        sources = []
        for library in libraries:
            source = source_of(library.decode().strip())
            if source not in sources:
                sources.append(source)
        expected["Built-Using"] = ", ".join(sorted(sources))
    # dpkg-gencontrol gives a relation field's parts sorted.
    if "Built-Using" in fields:
        fields["Built-Using"] = ", ".join(sorted(fields["Built-Using"].split(", ")))
    for name, value in expected.items():
        if fields.get(name) != value:
            fail(f"{package}: control's {name} is {fields.get(name)!r}, not {value!r}")
    known = set(expected) | {"Description"} | ({"Depends"} if args.static == "OFF" else set())
    if set(fields) != known:
        fail(f"{package}: control has the fields {sorted(fields)}, not {sorted(known)}")
    if args.static == "OFF" and "libc6" not in fields.get("Depends", ""):
        fail(f"{package}: linked against shared libraries, it does not depend on libc6")
    if not fields.get("Description", "").startswith("show insertion into and erasure from a growable array\n"):
        fail(f"{package}: control's Description is {fields.get('Description')!r}")

    doc = "./usr/share/doc/vector-demo/"
    check_gzip(package, data, doc + "README.md.gz", open(args.readme, "rb").read())
    check_gzip(package, data, doc + "THIRD-PARTY-NOTICES.gz", open(args.notices, "rb").read())
    copyright_text = data.extractfile(doc + "copyright").read().decode("utf-8")
    check_copyright(package, copyright_text, args.license, args.compiler)
    print(f"{package}: files, control fields and copyright checked")


# The libraries that a program may hold, each with the heading of its notice
# and what the notice's licence texts quote: files of this system whole, the
# copyright file of the Debian package that the linked file came from, whole
# ("copyright"), or a passage of that file ("exception", "sanitizer").
GPL3 = "/usr/share/common-licenses/GPL-3"
LIBRARIES = {
    "glibc": ("The GNU C Library (glibc)", ["/usr/share/common-licenses/LGPL-2.1", "copyright"]),
    "libstdc++": ("The GNU C++ Library (libstdc++)", [GPL3, "exception"]),
    "libgcc": ("The GCC low-level runtime library (libgcc)", [GPL3, "exception"]),
    "libssp": ("The GCC stack protector library (libssp)", [GPL3, "exception"]),
    "libsanitizer": ("The GCC sanitizer runtime (libsanitizer)", ["sanitizer"]),
    "mingw-w64": ("The MinGW-w64 runtime (mingw-w64-crt)", ["copyright"]),
    "winpthreads": ("The MinGW-w64 POSIX threads library (winpthreads)", ["copyright"]),
}
EXCEPTION_TITLE = "The GCC Runtime Library Exception, version 3.1"
SANITIZER_TITLE = "The GCC sanitizer runtime's licence (libsanitizer)"
RULE = "\n" + "=" * 70 + "\n"
RELINKING = "\nRelinking with a changed GNU C Library\n"


def library_of(source, path):
    """The library that the file PATH, of the Debian source package SOURCE,
    is a part of: by its source, and for GCC's and MinGW-w64's sources, which
    build several libraries, by its name; None for any other."""
    name = os.path.basename(path)
    if source in ("glibc", "cross-toolchain-base"):
        return "glibc"
    if re.fullmatch(r"gcc(-[0-9]+)?(-cross)?|gcc-mingw-w64", source):
        for pattern, library in ((r"lib(std|sup)c\+\+", "libstdc++"), (r"libssp", "libssp"),
                                 (r"libgcc|crt", "libgcc"), (r"lib(a|hwa|l|t|ub)san", "libsanitizer")):
            if re.match(pattern, name):
                return library
        return None
    if source == "mingw-w64":
        return "winpthreads" if re.match(r"lib(win)?pthread", name) else "mingw-w64"
    return None


def sanitizer_terms(copyright_text):
    """The libsanitizer libraries' terms as a copyright file of GCC's holds
    them: its part that opens with their name, up to the next, two empty
    lines on."""
    for part in copyright_text.split("\n\n\n"):
        if part.startswith("The libsanitizer libraries "):
            return part.strip("\n") + "\n"
    return None


# The licence texts that are a passage of their file: each one's heading in
# the notices, and the passage as its file holds it.
PASSAGES = {"exception": (EXCEPTION_TITLE, gcc_exception), "sanitizer": (SANITIZER_TITLE, sanitizer_terms)}

# A file in a GNU linker's map, read by its form wherever it stands, so that
# the map's headings may be in any language: the path of an object (.o,
# .obj), or of an archive with the member taken from it in parentheses right
# after. An archive named alone was searched, not taken from; a shared
# library is not contained; a linker script's pattern (*crtbegin.o) is no
# file.
MAP_FILE = re.compile(r"(?<![^\s(])([^\s()*?\[\]]+\.(?:o|obj|a))(?:\(([^\s()]+)\))?(?=[\s),]|$)")


def linked_files(map_path, build):
    """The files that the link in the map MAP_PATH pulled into the program,
    bar the project's own (those that the build in BUILD made): each by its
    real path, with the members taken from it if it is an archive."""
    try:
        text = open(map_path, encoding="utf-8", errors="replace").read()
    except OSError as error:
        fail(f"the linker's map cannot be read: {error}")
        return {}
    own = os.path.realpath(build) + os.sep
    files = {}
    for match in MAP_FILE.finditer(text):
        path, member = match.groups()
        if path.endswith(".a") and not member:
            continue
        real = os.path.realpath(os.path.join(build, path))
        if not real.startswith(own):
            files.setdefault(real, set()).update([member] if member else [])
    return files


def owners(paths):
    """Each path's Debian package, as dpkg has it (those of no package left
    out)."""
    found = {}
    try:
        said = subprocess.run(["dpkg", "-S", *paths], capture_output=True, env=dict(os.environ, LC_ALL="C")).stdout
    except FileNotFoundError:
        skip("dpkg not found")
    for line in said.decode().splitlines():
        names, sep, path = line.partition(": ")
        if sep and not line.startswith("diversion by "):
            found[path] = names.split(", ")[0]
    return found


def notices(args):
    """Every file that the program's link pulled in, bar the project's own,
    is a part of a library that the notices know and have a notice of, with
    its licence texts quoted; each quoted text is its file on this system,
    whole; a program that holds the GNU C Library's archive members has the
    relinking notice."""
    text = open(args.notices, encoding="utf-8").read()
    quotes = []
    for block in text.split("\nLicence texts\n", 1)[-1].split(RULE)[1:]:
        heading, _, rest = block.partition("\n")
        source, _, body = rest.partition("\n\n")
        quotes.append((heading, source.strip("()"), body))
    passage_of = dict(PASSAGES.values())
    for heading, source, body in quotes:
        try:
            whole = open(source, encoding="utf-8").read()
        except OSError as error:
            fail(f"{args.notices}: {heading} is quoted from {source}, which cannot be read: {error}")
            continue
        if heading in passage_of:
            whole = passage_of[heading](whole)
        if body != whole:
            fail(f"{args.notices}: {heading} is not {source}'s text whole: it ends {body[-80:]!r}")

    files = linked_files(args.map, args.build)
    if not files:
        fail(f"{args.map} names no file of the toolchain that the program holds")
    packages = owners(sorted(files))
    sources = {}
    for package in sorted(set(packages.values())):
        sources[package] = run("dpkg-query", "-W", "-f=${source:Package}", package).decode()
    checked = set()
    for path, members in sorted(files.items()):
        what = f"{path} ({len(members)} of its members)" if members else path
        if path not in packages:
            fail(f"{args.map}: {what}, linked into the program, belongs to no Debian package: "
                 "its licence is not known")
            continue
        package = packages[path]
        library = library_of(sources[package], path)
        if library is None:
            fail(f"{args.map}: {what}, linked into the program, is of the Debian source package "
                 f"{sources[package]}, of no library that {args.notices} is known to cover")
            continue
        title, licences = LIBRARIES[library]
        if f"\n{title}\n  Licence: " not in text:
            fail(f"{args.notices}: no notice of {title}, which {what} is a part of")
            continue
        if library == "glibc" and members and RELINKING not in text:
            fail(f"{args.notices}: no notice of relinking with a changed GNU C Library, whose members "
                 f"the program holds from {path}")
        if (library, package) in checked:
            continue
        checked.add((library, package))
        copyright_file = f"/usr/share/doc/{package.split(':')[0]}/copyright"
        for licence in licences:
            if licence.startswith("/"):
                if licence not in {source for _, source, _ in quotes}:
                    fail(f"{args.notices}: {title}'s licence text {licence} is not quoted ({what})")
                continue
            try:
                own_text = open(copyright_file, encoding="utf-8").read()
            except OSError as error:
                fail(f"{args.notices}: {title}'s copyright file cannot be read ({what}): {error}")
                continue
            if licence == "copyright":
                quoted = own_text in {body for _, _, body in quotes}
            else:
                heading, passage = PASSAGES[licence]
                quoted = passage(own_text) in {body for h, _, body in quotes if h == heading}
            if not quoted:
                fail(f"{args.notices}: {title}'s {licence} text, as {copyright_file} holds it, "
                     f"is not quoted whole ({what})")
    print(f"{args.notices}: {len(files)} files linked into the program, "
          f"{len({library for library, _ in checked})} libraries' notices and {len(quotes)} licence texts checked")


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("entries")
    p.add_argument("--time", type=int)
    p.add_argument("packages", nargs="+")
    p.set_defaults(run=entries)
    p = commands.add_parser("deb")
    p.add_argument("package")
    for option in ("version", "static", "readme", "license", "notices", "compiler"):
        p.add_argument("--" + option, required=True)
    p.add_argument("--architecture", default="")
    p.set_defaults(run=deb)
    p = commands.add_parser("notices")
    p.add_argument("notices")
    p.add_argument("--map", required=True)
    p.add_argument("--build", required=True)
    p.set_defaults(run=notices)
    args = parser.parse_args()
    args.run(args)
    if failures:
        sys.exit(f"{len(failures)} check(s) failed")


if __name__ == "__main__":
    main()
