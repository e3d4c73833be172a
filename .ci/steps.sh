# The steps of .ci/check-release and .ci/check-download that hold a tool's
# verdict or a comparison, each a function that fails (common.sh's fail)
# saying what it found, so that .ci/self-test gives each an input it must
# reject. Sourced after common.sh, from the top of the checkout:
#
#   source .ci/steps.sh

# tree: every file of the work tree in the current folder, ignored ones and
# .git included, but what the checks write in build/release*.
tree()
{
    find . \( -path ./build/release -o -path './build/release.*' \) -prune -o -printf '%y %m %p\n' |
        LC_ALL=C sort
    find . \( -path ./build/release -o -path './build/release.*' \) -prune -o -type f -print0 |
        LC_ALL=C sort -z | xargs -0 sha256sum
}

# unchanged BEFORE: the current folder's tree is BEFORE, what tree said
# before release/make ran.
unchanged()
{
    tree | diff "$1" - | head -n 40 >&2 ||
        fail "release/make left its sources otherwise than it found them (above)"
}

# same_names FOLDER LIST: FOLDER holds the files that LIST names, as
# `LC_ALL=C ls -A` lists them.
same_names()
{
    (cd "$1" && LC_ALL=C ls -A) | diff - "$2" >&2 || fail "$2 names other files than $1 holds (above)"
}

# lint FILE...: lintian, at its strictest, finds nothing in the debs or the
# source package FILE...
lint()
{
    local said
    said=$(lintian --pedantic -I -E --fail-on error,warning,info,pedantic,experimental "$@" 2>&1) &&
        [[ -z $(grep -v 'running with root privileges' <<<"$said") ]] ||
        fail "lintian reports on $*:"$'\n'"$said"
}

# hardened LOG: blhc finds every hardening flag in the compiler lines of the
# build log LOG, but the debug information that the release's program
# leaves out (-g).
hardened()
{
    blhc --arch=amd64 --ignore-flag -g "$1" >&2 || fail "blhc reports on the build log $1 (above)"
}

# installs DEB: piuparts installs, removes and purges DEB in a new system of
# the release's suite, debian/changelog's, made by mmdebstrap
# ($work/base.tar.gz, made once), and, installed, the
# program writes the report, man finds its page, and every file of
# debian/installed-files is there (a script of its own, which says what it
# finds missing).
installs()
{
    local scripts=$work/piuparts
    [[ -e $work/base.tar.gz ]] ||
        mmdebstrap --quiet --variant=minbase --include=man-db "$(dpkg-parsechangelog -S Distribution)" \
            "$work/base.tar.gz" </dev/null || fail "mmdebstrap cannot make a new system of the release's suite here"
    mkdir -p "$scripts"
    cat >"$scripts/post_install_vector_demo" <<EOF
#!/bin/sh
set -e
missing() { echo "post_install_vector_demo: \$*"; exit 1; }
[ "\$(vector_demo </dev/null | sha256sum)" = "$(sha256sum <tests/fixtures/report.cp866)" ] ||
    missing "the installed vector_demo does not write the report"
[ "\$(man -w vector_demo)" = /usr/share/man/man1/vector_demo.1.gz ] || missing "man finds no page vector_demo(1)"
for file in $(sed '/^#/d' debian/installed-files | tr '\n' ' '); do [ -f "\$file" ] || missing "no \$file"; done
EOF
    chmod 755 "$scripts/post_install_vector_demo"
    # Debian 13's debconf leaves its own folder tmp.ci, which Debian 12's
    # piuparts does not yet know.
    piuparts --basetgz="$work/base.tar.gz" --keep-sources-list --scriptsdir="$scripts" \
        --ignore=/var/cache/debconf/tmp.ci/ "$1" \
        >"$work/piuparts.log" 2>&1 ||
        { tail -n 30 "$work/piuparts.log" >&2; fail "piuparts fails $(basename "$1") (above)"; }
}

# rebuilds FOLDER LOG: the source package of the release in FOLDER, as a
# rebuilder builds it: in a new minimal system of the suite that its
# changelog names, dpkg-source -x, apt-get build-dep and dpkg-buildpackage
# -b, which runs the tests, give FOLDER's amd64 deb, byte for byte. LOG is
# the build's log.
rebuilds()
{
    local package
    package=vector-demo_$(dpkg-parsechangelog -S Version)
    mkdir -p "$work/rebuilt"
    mmdebstrap --variant=buildd --customize-hook='mkdir "$1/build"' \
        --customize-hook="copy-in $1/$package.dsc $1/$package.debian.tar.xz $1/vector-demo_$version.orig.tar.gz /build" \
        --customize-hook='chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent sh -ec "cd /build &&
            dpkg-source -x '"$package"'.dsc source && apt-get build-dep --yes ./source &&
            cd source && dpkg-buildpackage -us -uc -b"' \
        --customize-hook="copy-out /build/${package}_amd64.deb $work/rebuilt" \
        "$(dpkg-parsechangelog -S Distribution)" /dev/null </dev/null >"$2" 2>&1 ||
        { tail -n 40 "$2" >&2; fail "the source package in $1 does not build (above)"; }
    cmp "$work/rebuilt/${package}_amd64.deb" "$1/${package}_amd64.deb" >&2 ||
        fail "the source package in $1, rebuilt, gives another amd64 deb than the release's"
    rm -r "$work/rebuilt"
}

# checked SUMS LOG: LOG, which holds the output of `sha256sum -c SUMS` among
# other lines, says OK for every file that SUMS lists.
checked()
{
    local file unchecked=()
    [[ -s $1 ]] || fail "$1 lists no files"
    while read -r _ file; do
        grep -qxF "$file: OK" "$2" || unchecked+=("$file")
    done <"$1"
    ((${#unchecked[@]} == 0)) || {
        grep -E ': (OK|FAILED.*)$' "$2" >&2
        fail "sha256sum -c says no OK for ${unchecked[*]}"
    }
}
