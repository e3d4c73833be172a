#!/bin/sh
# The documents as their readers need them:
#
# - README.md, for a person who wants to get, run and build the program,
#   under 160 lines, with its line for a UTF-8 terminal without a UTF-8
#   locale (LANG=C.UTF-8 vector_demo) within its first 80, where a first
#   look finds it;
# - CONTRIBUTING.md with its sections: the layout, building and testing, the
#   checks CI runs, and style;
# - RELEASING.md a checklist, the release files and checking a download, in
#   about 120 lines;
# - none of them gives a figure that drifts with every toolchain: an
#   instruction count (digits grouped by spaces) or a Debian package's
#   version (+debNuN); the command that prints it stands in its place.
#
#   documents_fit.sh <source folder>
cd "$1" || exit 1
failed=0
fail() {
    echo "documents_fit: $*"
    failed=1
}

lines=$(wc -l <README.md)
[ "$lines" -lt 160 ] || fail "README.md has $lines lines, not under 160"
head -n 80 README.md | grep -qx '    LANG=C.UTF-8 vector_demo' ||
    fail "README.md's line 'LANG=C.UTF-8 vector_demo' is not within its first 80 lines"
for section in "Layout" "Building and testing" "The checks CI runs" "Style"; do
    grep -qx "## $section" CONTRIBUTING.md || fail "CONTRIBUTING.md has no section '## $section'"
done
lines=$(wc -l <RELEASING.md)
[ "$lines" -le 130 ] || fail "RELEASING.md has $lines lines, not about 120"
for section in "The checklist" "The release files" "Checking a download"; do
    grep -qx "## $section" RELEASING.md || fail "RELEASING.md has no section '## $section'"
done
grep -nE '[0-9]{1,3} [0-9]{3}( |$)|\+deb[0-9]+u[0-9]+' README.md CONTRIBUTING.md RELEASING.md &&
    fail "the documents give figures that drift with the toolchain (above)"
exit "$failed"
