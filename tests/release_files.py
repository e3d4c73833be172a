#!/usr/bin/env python3
"""The release packages held against their documented form.

    release_files.py entries PACKAGE...
        Every entry of each tar.gz, zip and deb (its data) is owned by 0:0,
        has the mode rw-r--r-- or, where the owner may execute, rwxr-xr-x
        (folders rwxr-xr-x), carries one time, and comes in order of its
        name, folder by folder, whatever order the file system listed.

    release_files.py notices FILE --compiler CXX [--relinking] TITLE=LIBRARY...
        The notices name each library TITLE, the Debian source package and
        version of the file LIBRARY that the compiler links, and quote its
        licence texts whole, each the same as the file on this system that it
        names; the relinking notice is there or not, as asked.

    release_files.py deb PACKAGE --version V --static ON|OFF --readme FILE
                     --license FILE --notices FILE --compiler CXX
        The Debian package's files as debian/installed-files lists them,
        and the README naming each; its control fields as documented;
        Installed-Size as dpkg-gencontrol counts it; the documents
        gzip -9n; the copyright file in Debian's machine-readable format,
        read by python3-debian's parser, with the program's libraries and
        their licences, each paragraph of each licence's text word for word
        the text it was taken from (LICENSE, the libraries' own copyright
        files); Built-Using naming the sources of the C and C++ libraries that
        the compiler links statically.

A tool that is missing skips the check: it prints "vector_demo: skipped:"
and the reason, which CTest takes for a skip.
"""

import argparse
import gzip
import io
import math
import os
import re
import subprocess
import sys
import tarfile
import zipfile

# named_paths.py is imported from the source tree, and its compiled copy
# would be left there, in tests/__pycache__, among the sources. A script that
# python3 runs directly is never cached, so this import is the only one.
sys.dont_write_bytecode = True
from named_paths import named

SKIPPED = "vector_demo: skipped:"

# The Debian package's files, one list: debian/installed-files, one path a
# line. The package holds them and the folders above them; the README, which
# a user reads to know what the package puts where, names each of them.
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


def check_tar_entries(package, archive):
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
    times = {m.mtime for m in members}
    if len(times) != 1:
        fail(f"{package}: entries carry {len(times)} times, not one: {sorted(times)}")


def check_zip_entries(package):
    with zipfile.ZipFile(package) as archive:
        infos = archive.infolist()
    names = [i.filename for i in infos]
    if names != sorted(names, key=lambda n: n.encode()):
        fail(f"{package}: entries not in order of their names: {names}")
    for i in infos:
        mode = i.external_attr >> 16
        if i.create_system != 3 or mode & 0o170000 != 0o100000 or mode & 0o7777 not in (0o644, 0o755):
            fail(f"{package}: {i.filename} has mode {mode:o} (made on system {i.create_system})")
    if len({i.date_time for i in infos}) != 1:
        fail(f"{package}: entries carry more than one time")


def entries(args):
    for package in args.packages:
        if package.endswith(".zip"):
            check_zip_entries(package)
        elif package.endswith(".deb"):
            check_tar_entries(package, deb_data(package))
        else:
            with tarfile.open(package, "r:gz") as archive:
                check_tar_entries(package, archive)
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
    indentation) made one space: what is left is every word and mark."""
    return [" ".join(p.split()) for p in re.split(r"\n[ \t]*\n", text) if p.strip()]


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
    # The README's list, as named_paths.py reads it: each file of the
    # package, and no path that the package does not hold.
    with open(args.readme, encoding="utf-8") as readme:
        listed = {path for kind, path in named(readme.read()) if kind == "deb"}
    folders = {entry[1:].rstrip("/") for entry in wanted if entry.endswith("/")}
    if set(files) - listed:
        fail(f"{args.readme} does not name {sorted(set(files) - listed)}, which {INSTALLED_FILES} lists")
    if listed - set(files) - folders:
        fail(f"{args.readme} names {sorted(listed - set(files) - folders)}, which {INSTALLED_FILES} does not list")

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


# What each library's notice quotes, by its heading: files of this system
# whole, its package's copyright file whole ("copyright"), or the GCC Runtime
# Library Exception as its package's copyright file holds it ("exception").
LICENCES = {
    "The GNU C Library (glibc)": ["/usr/share/common-licenses/LGPL-2.1", "copyright"],
    "The GNU C++ Library (libstdc++)": ["/usr/share/common-licenses/GPL-3", "exception"],
    "The GCC low-level runtime library (libgcc)": ["/usr/share/common-licenses/GPL-3", "exception"],
    "The MinGW-w64 runtime (mingw-w64-crt)": ["copyright"],
    "The MinGW-w64 POSIX threads library (winpthreads)": ["copyright"],
}
EXCEPTION_TITLE = "The GCC Runtime Library Exception, version 3.1"
RULE = "\n" + "=" * 70 + "\n"


def quoted_texts(text):
    """The licence texts that the notices quote: (heading, file, text)."""
    quotes = []
    for block in text.split("\nLicence texts\n", 1)[-1].split(RULE)[1:]:
        heading, _, rest = block.partition("\n")
        source, _, body = rest.partition("\n\n")
        quotes.append((heading, source.strip("()"), body))
    return quotes


def notices(args):
    """Each library, found by the compiler where it links it from, has its
    notice: its heading, the Debian source package and version of that file,
    and its licence's texts, each whole."""
    text = open(args.notices, encoding="utf-8").read()
    quotes = quoted_texts(text)
    exceptions = [source for heading, source, _ in quotes if heading == EXCEPTION_TITLE]
    # Every text that is quoted is its source whole.
    for heading, source, body in quotes:
        try:
            whole = open(source, encoding="utf-8").read()
        except OSError as error:
            fail(f"{args.notices}: {heading} is quoted from {source}, which cannot be read: {error}")
            continue
        if heading == EXCEPTION_TITLE:
            whole = gcc_exception(whole)
        if body != whole:
            fail(f"{args.notices}: {heading} is not {source}'s text whole: it ends {body[-80:]!r}")
    quoted = {source for _, source, _ in quotes}
    for pair in args.libraries:
        title, library = pair.split("=", 1)
        path = library_path(args.compiler, library)
        source = source_of(path).replace(" (= ", " ").rstrip(")")
        notice = f"{title}\n  Licence: "
        if notice not in text:
            fail(f"{args.notices}: no notice of {title}")
            continue
        body = text.split(notice, 1)[1].split("\n\n", 1)[0]
        if f"  Built from the Debian source package {source}\n" not in body:
            fail(f"{args.notices}: {title} is not said to be built from {source}: {body[:300]!r}")
        for licence in LICENCES[title]:
            if licence == "exception":
                if not exceptions:
                    fail(f"{args.notices}: the GCC Runtime Library Exception of {title} is not quoted")
            elif (copyright_of(path) if licence == "copyright" else licence) not in quoted:
                fail(f"{args.notices}: {title}'s licence text {licence} is not quoted")
    if args.relinking != ("Relinking with a changed GNU C Library\n" in text):
        fail(f"{args.notices}: the relinking notice is {'missing' if args.relinking else 'there'}")
    print(f"{args.notices}: {len(args.libraries)} libraries' notices and {len(quotes)} licence texts checked")


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("entries")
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
    p.add_argument("--compiler", required=True)
    p.add_argument("--relinking", action="store_true")
    p.add_argument("libraries", nargs="+", metavar="TITLE=LIBRARY")
    p.set_defaults(run=notices)
    args = parser.parse_args()
    args.run(args)
    if failures:
        sys.exit(f"{len(failures)} check(s) failed")


if __name__ == "__main__":
    main()
