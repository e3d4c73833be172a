# What the release checks share; sourced by .ci/check-packages and
# .ci/check-release from the top of the checkout, after the default, windows
# and arm64 workflows, with the check's name as its argument:
#
#   source .ci/common.sh NAME
#
# It sets `version`, the project's version as the default build's CPack has
# it, and `work`, a temporary folder removed at exit by the caller's trap.
# TMPDIR is a folder in it, so that the files the tools leave in their
# temporary folder (lintian's mldbm-elf-*, say) go with it.

check_name=$1

# fail MESSAGE...: says what failed, as the check's, and ends the run.
fail()
{
    echo "$check_name: $*" >&2
    exit 1
}

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/default/CPackConfig.cmake)
[[ -n $version ]] || fail "no version in build/default/CPackConfig.cmake; run the default workflow first"
work=$(mktemp -d)
export TMPDIR=$work/tmp
mkdir "$TMPDIR"

report_check=$PWD/tests/writes_the_report.cmake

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
        -P "$report_check" || fail "$* did not write the report"
}
