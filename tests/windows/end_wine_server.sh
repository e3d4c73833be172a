#!/bin/sh
# Waits for the Wine server of PREFIX to end, as it does once its last program
# has, and removes the folder it kept its socket and lock file in, which Wine
# leaves behind. The folder, server-DEV-INODE after the prefix's device and
# inode in hexadecimal, is where Debian's Wine makes it: in the user's runtime
# folder, /run/user/UID/wine, or, where there is none, in a folder of random
# name in /tmp, the name of which the prefix records in its file `wineserver`.
# That folder goes whole, and the record with it, so that the next server
# makes a folder of its own again instead of taking up a name that anyone
# could have taken since. A server's lock file not where this script looks
# fails the test: the folder would be left behind.
#
#   sh end_wine_server.sh <wineserver> <prefix>

wineserver=$1 prefix=$2

# Without TMPDIR, as the tests run Wine (CMakeLists.txt).
unset TMPDIR
WINEPREFIX=$prefix "$wineserver" -w || exit 1

device=$(stat -c %d "$prefix") && inode=$(stat -c %i "$prefix") || exit 1
server=$(printf 'server-%x-%x' "$device" "$inode")
runtime=/run/user/$(id -u)
record=$prefix/wineserver
if [ -d "$runtime" ]; then
    folder=$runtime/wine
elif [ -f "$record" ]; then
    name=$(cat "$record") || exit 1
    case $name in
    wine-??????) ;;
    *)
        echo "$record names no folder of the server's: $name" >&2
        exit 1
        ;;
    esac
    folder=/tmp/$name
else
    echo "$prefix records no folder of the server's, and there is no $runtime" >&2
    exit 1
fi
if [ ! -f "$folder/$server/lock" ]; then
    echo "the server's lock file is not in $folder/$server, where Wine keeps it" >&2
    exit 1
fi
if [ "$folder" = "$runtime/wine" ]; then
    # Wine's folder in the runtime folder holds the servers of every prefix
    # of the user's: it goes only if no other has one there.
    rm -rf "${folder:?}/$server" && { rmdir "$folder" 2>/dev/null || :; }
else
    rm -rf "$folder" && rm -f "$record"
fi
