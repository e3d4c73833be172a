#!/usr/bin/env python3
"""NEWS.md's newest entry and the Debian package's newest changelog entry
tell of the same release.

    news_agrees.py --version V --parsechangelog PROGRAM NEWS CHANGELOG

NEWS's newest entry, its first heading "## VERSION - YYYY-MM-DD", is of the
project's version V (project() in CMakeLists.txt), and so is the Debian
changelog's newest entry, by its upstream version (without its epoch and
its Debian revision); the entry's date is the day of the changelog's
trailer, as the trailer writes it; and the entry's points, the items of its
list, are the changelog entry's, one for one and in order, word for word
but for how the lines are broken and NEWS's Markdown code marks. The
changelog is read by dpkg-parsechangelog, as the Debian tools read it.
"""

import argparse
import email.utils
import re
import subprocess
import sys

HEADING = re.compile(r"## (\S+) - (\d{4}-\d{2}-\d{2})")


def points(lines, mark):
    """The items of a list whose items start with mark and go on in indented
    lines, each item's words one space apart; any other line ends the list."""
    items = []
    for line in lines:
        if line.startswith(mark):
            items.append(line[len(mark):].split())
        elif items and line.startswith(" ") and line.strip():
            items[-1] += line.split()
        elif items:
            break
    return [" ".join(words) for words in items]


def news_entry(path):
    """The version, the date and the points of NEWS's newest entry."""
    with open(path, encoding="utf-8") as news:
        lines = news.read().splitlines()
    for number, line in enumerate(lines):
        if line.startswith("## "):
            heading = HEADING.fullmatch(line)
            if not heading:
                sys.exit(f"{path}:{number + 1}: the newest entry's heading is not"
                         f" '## VERSION - YYYY-MM-DD': {line}")
            body = []
            for text in lines[number + 1:]:
                if text.startswith("## "):
                    break
                if text.strip():
                    body.append(text)
            entry = points(body, "- ")
            return heading[1], heading[2], [point.replace("`", "") for point in entry]
    sys.exit(f"{path}: no entry, no heading '## VERSION - YYYY-MM-DD'")


def changelog_entry(program, path):
    """The upstream version, the trailer's day and the points of the
    changelog's newest entry."""
    def field(name):
        return subprocess.run([program, "-l", path, "-S", name], check=True,
                              capture_output=True, text=True).stdout
    version = field("Version").strip()
    upstream = re.sub(r"-[^-]*$", "", re.sub(r"^\d+:", "", version))
    day = email.utils.parsedate_to_datetime(field("Date").strip()).date().isoformat()
    # The changes as dpkg-parsechangelog gives them: the entry's first line,
    # an empty line as ".", then the entry's text.
    changes = [line for line in field("Changes").splitlines()[1:] if line not in ("", ".")]
    return upstream, day, points(changes[1:], "  * ")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--parsechangelog", required=True)
    parser.add_argument("news")
    parser.add_argument("changelog")
    arguments = parser.parse_args()

    version, date, news_points = news_entry(arguments.news)
    upstream, day, changelog_points = changelog_entry(arguments.parsechangelog,
                                                      arguments.changelog)
    failures = []
    if version != arguments.version:
        failures.append(f"NEWS's newest entry is of {version}, the project is {arguments.version}")
    if upstream != arguments.version:
        failures.append(f"the changelog's newest entry is of {upstream}, the project is"
                        f" {arguments.version}")
    if date != day:
        failures.append(f"NEWS's newest entry is dated {date}, the changelog's {day}")
    if not news_points:
        failures.append("NEWS's newest entry has no points ('- ' items)")
    if news_points != changelog_points:
        for number in range(max(len(news_points), len(changelog_points))):
            said = news_points[number] if number < len(news_points) else "(none)"
            told = changelog_points[number] if number < len(changelog_points) else "(none)"
            if said != told:
                failures.append(f"point {number + 1} differs:\n  NEWS:      {said}\n"
                                f"  changelog: {told}")
    for failure in failures:
        print(f"NEWS and debian/changelog: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
