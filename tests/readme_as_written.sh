#!/bin/bash
# Runs the README's own command lines, read from README.md, as a new user
# copies them: in bash, with no locale set, under a new home folder, in a
# folder that holds the release's tar.gz and the build as build/default.
#
# - the tar.gz's install, the PATH line, the common uses, the tar.gz's
#   uninstall; then the build's install, the common uses again and the
#   build's uninstall;
# - the common uses give the report: the saved file is the code page 866
#   fixture, iconv's output the UTF-8 one; at a terminal (tmux, read off its
#   screen) the pager line shows the report in Russian, and a q ends it;
# - afterwards the home folder holds what it held before, folders, modes and
#   all: once a new, empty one, and once one whose ~/.local/bin and
#   ~/.local/share already hold files of their own, in folders of their own
#   modes. (An uninstall takes a folder that it leaves empty: it cannot tell
#   one that was there, empty, before the install.)
#
#   readme_as_written.sh <README.md> <tar.gz> <build folder> <report.cp866>
#       <report.utf8> <work folder> <tmux>
#
# less is looked for on the PATH, as the README's line names it.

set -u
readme=$1 archive=$2 build=$3 report_cp866=$4 report_utf8=$5 work=$6 tmux=$7

fail() {
    printf 'readme_as_written: %s\n' "$*" >&2
    exit 1
}

# block <section> <marker> <n>: the README's n-th block of commands there
# (tests/readme_block.sh).
block() {
    sh "$(dirname "$0")/readme_block.sh" "$readme" "$@"
}

tar_install=$(block "## Installing" "**The tar.gz:**" 1)
path_line=$(block "## Installing" "**The tar.gz:**" 2)
save_and_read=$(block "## Common uses" "" 1)
pager=$(block "## Common uses" "" 2)
build_install=$(block "## Building from source" "Install the build" 1)
tar_uninstall=$(block "## Uninstalling" "**The tar.gz:**" 1)
build_uninstall=$(block "## Uninstalling" "**From a build:**" 1)
for name in tar_install path_line save_and_read pager build_install tar_uninstall build_uninstall; do
    [ -n "${!name}" ] || fail "no $name lines found in $readme"
    printf '%s:\n%s\n' "$name" "${!name}" | sed '2,$s/^/    /'
done

rm -rf "$work" && mkdir -p "$work/here/build" || exit 1
here=$work/here
cp "$archive" "$here/" || exit 1
ln -s "$build" "$here/build/default" || exit 1

# run <home> <lines>: the lines in bash, in the folder that holds the
# release, as a new login without a locale has them.
run() {
    (cd "$here" && env -i HOME="$1" PATH=/usr/local/bin:/usr/bin:/bin TERM=dumb \
        bash -e -c "$path_line
$2" </dev/null)
}

# listing <folder>: every file and folder under it, with its type and mode.
listing() {
    (cd "$1" && find . -printf '%y %m %p\n' | LC_ALL=C sort)
}

# common_uses <home>: the saved report and iconv's reading of it.
common_uses() {
    rm -f "$here/report.txt"
    read_back=$(run "$1" "$save_and_read") || fail "the common uses failed: $save_and_read"
    cmp "$here/report.txt" "$report_cp866" || fail "the saved report is not $report_cp866"
    [ "$read_back" = "$(cat "$report_utf8")" ] || fail "iconv reads the saved report as:
$read_back"
    rm -f "$here/report.txt"
}

# at_a_terminal <home> <lines> <key>: the lines at a terminal of tmux, read
# off its screen: it must show the report in Russian, its lines in order, one
# after another, wherever on the screen the pager draws them (less 590 from
# the top line, less 668 below blank lines), and the key must then end them
# with status 0. less keeps no history file there, which it would
# otherwise write in the home folder: ~/.lesshst is less's, not the install's.
# The tmux server is one of its own, its socket in a short folder of its own
# in the temporary folder (a socket's path holds at most 107 bytes); its
# first window watches this script and, once it has gone, removes the folder
# and ends the server, whichever way the test ends.
at_a_terminal() {
    home=$1 lines=$2 key=$3
    sockets=$(mktemp -d "${TMPDIR:-/tmp}/vector_demo.XXXXXX") || exit 1
    t() { "$tmux" -u -f /dev/null -S "$sockets/tmux" "$@"; }
    end() { t kill-server 2>/dev/null; rm -rf "$sockets"; }
    watch="while kill -0 $$ 2>/dev/null; do sleep 0.2; done; rm -rf '$sockets'; kill \$PPID"
    status_file=$work/terminal.status
    rm -f "$status_file"
    env -i PATH=/usr/bin:/bin "$tmux" -u -f /dev/null -S "$sockets/tmux" \
        new-session -d -s readme -n watch -x 80 -y 24 "$watch" || { end; fail "tmux cannot start"; }
    printf '%s\n' "$path_line" "$lines" > "$work/terminal.sh"
    t new-window -t readme -n lines \
        "cd '$here' && env -i HOME='$home' PATH=/usr/local/bin:/usr/bin:/bin TERM=screen LESSHISTFILE=- bash '$work/terminal.sh'; echo \$? >'$status_file'" ||
        { end; fail "tmux cannot start: $lines"; }
    expected=$(sed 's/ *$//' "$report_utf8")
    shown=
    for _ in $(seq 100); do
        screen=$(t capture-pane -p -t readme:lines | sed 's/ *$//')
        case $'\n'$screen$'\n' in
        *$'\n'"$expected"$'\n'*) shown=yes && break ;;
        esac
        sleep 0.2
    done
    if [ -z "$shown" ]; then
        end
        fail "the screen of '$lines' does not show the report:
$screen"
    fi
    t send-keys -t readme:lines "$key"
    for _ in $(seq 50); do
        [ -s "$status_file" ] && break
        sleep 0.2
    done
    status=$(cat "$status_file" 2>/dev/null)
    end
    [ "$status" = 0 ] || fail "'$lines' ended with '$status' after the key $key"
}

# Both installs and uninstalls, in a home that holds what <setup> makes.
round() {
    home=$work/home
    rm -rf "$home" && mkdir -p "$home" || exit 1
    (cd "$home" && eval "$1") || exit 1
    before=$(listing "$home")

    run "$home" "$tar_install" || fail "the tar.gz's install failed"
    common_uses "$home"
    at_a_terminal "$home" "$pager" q
    run "$home" "$tar_uninstall" || fail "the tar.gz's uninstall failed"
    after=$(listing "$home")
    [ "$after" = "$before" ] || fail "after the tar.gz's uninstall the home folder holds
$after
not
$before"

    run "$home" "$build_install" >/dev/null || fail "the build's install failed"
    common_uses "$home"
    run "$home" "$build_uninstall" || fail "the build's uninstall failed"
    after=$(listing "$home")
    [ "$after" = "$before" ] || fail "after the build's uninstall the home folder holds
$after
not
$before"
    echo "as before: $(printf '%s' "$before" | tr '\n' ',')"
}

round ":"
round "mkdir -p .local/share/applications && chmod 700 .local .local/share && mkdir -m 700 .local/bin &&
    touch .local/bin/own .local/share/applications/own"
rm -rf "$work"
