#!/bin/sh
# The README's lines as a user copies them, for the tests and checks that run
# them (tests/readme_as_written.sh, .ci/check-fresh):
#
#   readme_block.sh <README.md> <section> <marker> <n>
#
# prints the n-th block of commands (lines indented by four spaces) after the
# line that starts with <marker>, in the section whose heading is <section>,
# without the indent; an empty marker counts from the heading.
awk -v section="$2" -v marker="$3" -v n="$4" '
    $0 == section { in_section = 1; found = (marker == ""); next }
    in_section && /^## / { exit }
    in_section && !found && index($0, marker) == 1 { found = 1; next }
    in_section && found {
        if ($0 ~ /^    /) {
            if (!in_block) { count++; in_block = 1 }
            if (count == n) print substr($0, 5)
        } else if ($0 != "" || in_block) {
            if (in_block && count == n) exit
            in_block = 0
        }
    }' "$1"
