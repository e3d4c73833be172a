#!/usr/bin/env bash
# The check that a program writes the report (writes_the_report.cmake), on
# small programs whose faults are known: it passes the report as the program
# writes it, and fails, saying so, a status other than 0, anything on standard
# error, a report a byte short, a byte long or with one byte changed, the
# wrong line ends, a stale report where the command writes its own, and a run
# past the time allowed; and it refuses a fixture that is not the 282-byte
# report.
#
#   report_check_verdicts.sh CHECK FIXTURE WORK
set -uo pipefail
check=$1 fixture=$2 work=$3

failures=0
rm -rf "$work"
mkdir -p "$work"
LC_ALL=C sed 's/$/\r/' "$fixture" >"$work/report.crlf"
# The report with byte 100 (counted from 0), on its sixth line, changed.
{ head -c 100 "$fixture"; printf Z; tail -c +102 "$fixture"; } >"$work/report.changed"
head -c 281 "$fixture" >"$work/report.short"
{ cat "$fixture"; printf Z; } >"$work/report.long"

# verdict NAME PASSES|MESSAGE COMMAND [OPTION...]: the check on COMMAND, a
# shell command line, passes, or fails with MESSAGE in what it says.
verdict()
{
    local name=$1 expected=$2 command=$3
    shift 3
    local status=0
    cmake "-DCOMMAND=sh;-c;$command" -DEXPECTED="$fixture" -DOUTPUT="$work/output" "$@" \
        -P "$check" >"$work/said" 2>&1 || status=$?
    if [[ $expected == PASSES ]]; then
        ((status == 0)) || { echo "FAILED: $name: refused"; cat "$work/said"; failures=$((failures + 1)); }
    elif ((status == 0)); then
        echo "FAILED: $name: passed"
        failures=$((failures + 1))
    elif ! tr -s ' \n' ' ' <"$work/said" | grep -qF -- "$expected"; then
        echo "FAILED: $name: did not say '$expected'"
        cat "$work/said"
        failures=$((failures + 1))
    fi
}

verdict "the report" PASSES "cat '$fixture'"
verdict "status 1" "ended with '1', not 0" "cat '$fixture' && exit 1"
verdict "an error" "wrote errors: oops" "cat '$fixture' && echo oops >&2"
verdict "a byte changed" "first at byte 100, on line 6: 0x5a, not 0xa5" "cat '$work/report.changed'"
verdict "a byte short" "first at byte 281, on line 11: the end, not 0x0a" "cat '$work/report.short'"
verdict "a byte long" "its 283 bytes differ from the report's 282 first at byte 282" "cat '$work/report.long'"
verdict "CR LF where expected" PASSES "cat '$work/report.crlf'" -DLINE_ENDS=CRLF
verdict "CR LF where not" "first at byte 11, on line 1: 0x0d, not 0x0a" "cat '$work/report.crlf'"
verdict "LF where CR LF is expected" "first at byte 11, on line 1: 0x0a, not 0x0d" "cat '$fixture'" \
    -DLINE_ENDS=CRLF
verdict "the report written by the command" PASSES "cat '$fixture' >'$work/output' && echo shown" \
    -DREDIRECTED=ON
cp "$fixture" "$work/output"
verdict "a stale report" "wrote no report" "true" -DREDIRECTED=ON
verdict "past the time allowed" "ended with 'Process terminated due to timeout'" \
    "cat '$fixture' && sleep 5" -DTIMEOUT=1

cmake "-DCOMMAND=cat;$fixture" -DEXPECTED="$work/report.short" -DOUTPUT="$work/output" \
    -P "$check" >"$work/said" 2>&1 && { echo "FAILED: a fixture of 281 bytes passed"; failures=$((failures + 1)); }

rm -rf "$work"
((failures == 0))
