#!/bin/sh
# A checker run on an input that it must reject, as the tests of the tests'
# checkers run it:
#
#   fails_saying.sh WORK MESSAGE COMMAND...
#
# COMMAND must end with a status other than 0 and say MESSAGE, each run of
# spaces and line ends in what it said read as one space (a message wraps
# where it likes); what it said is shown either way. WORK, the test's own
# folder, goes after it ("-" for none).
work=$1 message=$2
shift 2
said=$("$@" 2>&1)
status=$?
[ "$work" = - ] || rm -rf "$work"
printf '%s\n' "$said"
if [ "$status" -eq 0 ]; then
    echo "fails_saying: it passed, where it should fail, saying: $message"
    exit 1
fi
case $(printf '%s\n' "$said" | tr -s ' \n' '  ') in
    *"$message"*) exit 0 ;;
esac
echo "fails_saying: it failed, but did not say: $message"
exit 1
