# What the checks of .ci share, sourced from the top of the checkout with the
# check's name as its argument:
#
#   source .ci/common.sh NAME
#
# It sets `version`, debian/changelog's without its Debian revision, and
# `work`, a temporary folder that goes at exit (a caller's own trap calls
# `rm -rf "$work"`); TMPDIR is a folder in it, so that what the tools leave
# in their temporary folder (lintian's mldbm-elf-*, say) goes with it.

check_name=$1

# say MESSAGE..., fail MESSAGE...: as the check's; fail ends the run.
say()
{
    echo "$check_name: $*"
}
fail()
{
    echo "$check_name: $*" >&2
    exit 1
}

version=$(dpkg-parsechangelog -S Version)
version=${version%-*}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
mkdir "$TMPDIR"

# release_files: the release files of release/files, this version's, one a
# line, in the C locale's order.
release_files()
{
    sed -e '/^#/d' -e "s/VERSION/$version/" release/files | LC_ALL=C sort
}

# require_tools: .ci/packages and debian/control's build dependencies are
# installed, as .ci/run installs them, before a check builds anything.
require_tools()
{
    local missing unmet
    missing=$(sed 's/#.*//' .ci/packages | tr -s ' \t' '\n' | sed '/^$/d' |
        xargs dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' 2>&1 | awk '$1 != "ii" { print $NF }') || true
    unmet=$(dpkg-checkbuilddeps -P pkg.vector-demo.archives 2>&1) || missing+=" ${unmet#*: }"
    [[ -z ${missing// /} ]] || fail "missing: $(echo $missing); .ci/install installs them"
}

# expect_report [--crlf] EXPECTED COMMAND...: COMMAND, with standard input
# from the null device, writes EXPECTED byte for byte (with CR LF line ends
# after --crlf), no error, and ends with 0: tests/writes_the_report.cmake,
# the one check that every test and check of the report makes.
expect_report()
{
    local line_ends=()
    if [[ $1 == --crlf ]]; then
        line_ends=(-DLINE_ENDS=CRLF)
        shift
    fi
    local expected=$1 command
    shift
    # The check takes the command as a CMake list, its words joined by ';'.
    [[ $* != *';'* ]] || fail "expect_report: a word of '$*' holds a ';'"
    printf -v command '%s;' "$@"
    cmake -DCOMMAND="${command%;}" -DEXPECTED="$expected" -DOUTPUT="$work/report" "${line_ends[@]}" \
        -P tests/writes_the_report.cmake || fail "$* did not write the report"
}
