#!/usr/bin/env python3
"""Every installed file that the texts name is in the package that holds it.

    named_paths.py [--deb DEB] [--tar TAR.GZ] [--zip ZIP] TEXT...

The paths are read out of each TEXT (the README, RELEASING.md, the manual
page) by their form, wherever they stand, and held against each package's own
listing:

- an absolute path under /usr (but /usr/local, a prefix), such as
  /usr/share/doc/vector-demo/README.md.gz, is a path of the Debian package;
- a path of the install layout, bin/... or share/..., on its own or under a
  prefix (~/.local/, /usr/local/, DIR/, PREFIX/), is one of the tar.gz, in
  its folder;
- a Windows program's name, vector_demo.exe, is one of the zip, in its folder;
- bare file names after a folder, as in "in `share/doc/vector_demo/`,
  `README.md`, `LICENSE` and `THIRD-PARTY-NOTICES`", are in that folder, up
  to the end of the sentence or clause.

A package given must have a path named in the texts, so that a text that no
longer names any, or a form that is no longer read, fails rather than pass
with nothing checked.
"""

import argparse
import io
import re
import subprocess
import sys
import tarfile
import zipfile

# A path: a word of file name characters with a slash in it, not inside a
# longer word or a URL.
PATH = re.compile(r"(?<![\w.~/:-])(~?[\w.+-]*(?:/[\w.+-]+)+/?)")
PREFIX = re.compile(r"^(?:~/\.local|/usr/local|DIR|PREFIX)/")
LAYOUT = re.compile(r"^(?:bin|share)(?:/|$)")
# "in `FOLDER/`," then bare names in backquotes, to the end of the clause.
FOLDER_LIST = re.compile(r"\bin\s+`([^`\s]+/)`,?((?:[^.;`]|`[^`/\s]+`|\.(?=\S))*)")
BARE = re.compile(r"`([^`/\s]+)`")


def deb_names(package):
    data = subprocess.run(["dpkg-deb", "--fsys-tarfile", package], check=True, capture_output=True).stdout
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        return {"/" + m.name.lstrip("./").rstrip("/") for m in archive.getmembers()}


def archive_names(package):
    """The archive's paths inside its one folder."""
    if package.endswith(".zip"):
        with zipfile.ZipFile(package) as archive:
            names = archive.namelist()
    else:
        with tarfile.open(package, "r:gz") as archive:
            names = [m.name for m in archive.getmembers()]
    return {n.rstrip("/").split("/", 1)[1] for n in names if "/" in n.rstrip("/")}


def named(text):
    """(package, path) for each installed file the text names: "deb" with
    an absolute path, "tar" or "zip" with one inside the archive's folder."""
    found = []

    def add(path):
        path = path.rstrip(".").rstrip("/")
        if path.startswith("/usr/") and not PREFIX.match(path + "/"):
            found.append(("deb", path))
            return
        inside = PREFIX.sub("", path)
        if LAYOUT.match(inside):
            found.append(("tar", inside))

    for match in PATH.finditer(text):
        add(match.group(1))
    for match in re.finditer(r"(?<![\w.-])([\w-]+\.exe)\b", text):
        found.append(("zip", match.group(1)))
    for match in FOLDER_LIST.finditer(text):
        folder = match.group(1)
        for name in BARE.findall(match.group(2)):
            add(folder + name)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb")
    parser.add_argument("--tar")
    parser.add_argument("--zip")
    parser.add_argument("texts", nargs="+")
    args = parser.parse_args()
    listings = {}
    if args.deb:
        listings["deb"] = (args.deb, deb_names(args.deb))
    for kind in ("tar", "zip"):
        if getattr(args, kind):
            listings[kind] = (getattr(args, kind), archive_names(getattr(args, kind)))

    failures = []
    checked = {kind: set() for kind in listings}
    for text_file in args.texts:
        with open(text_file, encoding="utf-8") as file:
            text = file.read()
        for kind, path in sorted(set(named(text))):
            if kind not in listings:
                continue
            package, names = listings[kind]
            if path in names:
                checked[kind].add(path)
            else:
                failures.append(f"{text_file} names {path}, which {package} does not hold")
    for kind, (package, _) in listings.items():
        if not checked[kind]:
            failures.append(f"the texts name no path of {package}")
        print(f"{package}: {', '.join(sorted(checked[kind]))}")
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        sys.exit(f"{len(failures)} check(s) failed")


if __name__ == "__main__":
    main()
