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

# expect_report EXPECTED COMMAND...: COMMAND, with standard input from the
# null device, writes EXPECTED byte for byte, no error, and ends with 0.
expect_report()
{
    local expected=$1 status=0
    shift
    "$@" </dev/null >"$work/report" 2>"$work/errors" || status=$?
    cat "$work/errors" >&2
    ((status == 0)) || fail "$* ended with $status"
    [[ ! -s $work/errors ]] || fail "$* wrote errors"
    cmp "$expected" "$work/report" || fail "$* did not write the report"
}
