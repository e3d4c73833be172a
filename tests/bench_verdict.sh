#!/usr/bin/env bash
# The cost benchmark as a verdict, run on programs whose cost is known
# (tests/bench_fixture.c, whose runs follow the file SCHEDULE in WORK):
#
# - a program that costs a little more than the floor, in instructions and in
#   memory, passes, and bench/run names it linked as it is, with a floor
#   linked the same way: its figures lie between once and twice the floor's
#   (not so where the memory measure reads its own copy that starts a run, as
#   /usr/bin/time's is on Debian 13), and it ran seven times (once under
#   callgrind, once uncounted, five times counted);
# - its instruction counts are the same whether bench/run is started with an
#   empty environment or with a hundred variables;
# - a program whose counted run is over the instruction target fails, and so
#   does one whose middle peak of the five counted runs is over the memory
#   target, although its least peak and the middle one of the first five
#   runs after the callgrind run are within it;
# - each figure is judged against its own target, 5.5 times the floor's
#   instructions and 2.3 times its peak memory, set from the floor's figures
#   run by run: 2.4 times the instructions passes, 5.6 times fails, and
#   about 3.3 times the memory fails;
# - a program that writes another report fails, at no more cost than the
#   cheap one.
#
#   bench_verdict.sh BENCH WORK WRONG_REPORT STATIC|- SHARED
#
# BENCH is bench/run; WRONG_REPORT the fixture that writes another report,
# STATIC the fixture linked statically ("-" where the toolchain cannot) and
# SHARED the one linked against the shared C library.
set -uo pipefail
bench=$1 work=$2 wrong_report=$3 static=$4 shared=$5

failures=0
failed()
{
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# A run that touches 128 KiB: dearer than the floor, by far less than it.
# One that touches 8 MiB is over the memory target whatever the floor: 2.3
# times a floor of about 550 KiB (static) or 1300 KiB (shared) is at most
# about 3 MiB.
over=8192
quiet="128 0"

# run NAME PROGRAM SCHEDULE-LINE... [-- ENVIRONMENT...]: bench/run on
# PROGRAM, its runs following the lines given, in the empty environment plus
# ENVIRONMENT; its status in `status`, what it printed in `out` and `err`.
# The lines go to the runs in bench/run's order (one under callgrind, one
# uncounted, five counted): a change to that order changes the schedules.
run()
{
    local name=$1 program=$2 lines=()
    shift 2
    while (($#)) && [[ $1 != -- ]]; do
        lines+=("$1")
        shift
    done
    (($#)) && shift
    printf '%s\n' "${lines[@]}" >"$work/schedule"
    rm -f "$work/counter"
    env -i PATH="$PATH" "$@" "$bench" "$program" >"$work/out" 2>"$work/err"
    status=$?
    out=$(<"$work/out")
    err=$(<"$work/err")
    printf -- '--- %s: status %d\n%s\n%s\n' "$name" "$status" "$out" "$err"
}

# figure ROW COLUMN: a column of the table's row (instructions, peak),
# counted after the row's name: 1 the program's, 2 the floor's, ...
figure()
{
    awk -v row="$1" -v column="$2" '$1 == row {
        n = 0
        for (i = 2; i <= NF; ++i)
            if ($i != "KiB" && $i != "memory" && ++n == column) print $i
    }' <<<"$out"
}

# between ROW LOW HIGH: the row's ratio, the program's figure over the
# floor's, lies between LOW and HIGH, as the fixture was set to.
between()
{
    awk -v program="$(figure "$1" 1)" -v floor="$(figure "$1" 2)" -v low="$2" -v high="$3" \
        'BEGIN { exit !(floor > 0 && program / floor > low && program / floor < high) }'
}

# A program a little dearer than its floor: passes, each figure within
# target and between once and twice the floor's.
within()
{
    local name=$1 linked=$2 row
    ((status == 0)) || failed "$name: status $status"
    [[ $(<"$work/counter") == 7 ]] ||
        failed "$name: run $(<"$work/counter") times, not 7 (callgrind, uncounted, five counted)"
    [[ $out == *"against the floor (bench/floor.c, linked $linked)"* ]] ||
        failed "$name: the floor not said to be linked $linked"
    for row in instructions peak; do
        local program floor
        program=$(figure "$row" 1) floor=$(figure "$row" 2)
        [[ $program =~ ^[0-9]+$ && $floor =~ ^[0-9]+$ ]] ||
            { failed "$name: no $row figures"; continue; }
        ((program > floor && program < 2 * floor)) ||
            failed "$name: $row $program against a floor of $floor, not between once and twice it"
        [[ $(grep "^$row " <<<"$out") == *"within target" ]] ||
            failed "$name: $row not within target"
    done
}

# A program over a target: fails, naming the figure over it, the other
# figure within its target.
over_target()
{
    local name=$1 row=$2 other=$3
    ((status != 0)) || failed "$name: passed"
    [[ $(grep "^$row " <<<"$out") == *"OVER TARGET" ]] || failed "$name: $row not over target"
    [[ $(grep "^$other " <<<"$out") == *"within target" ]] || failed "$name: $other not within target"
}

# The shared program first, so that the static one, where there is one, is
# the program of every run after this loop, as the default build is static.
mkdir -p "$work"
cheap=("$shared")
[[ $static == - ]] || cheap+=("$static")
for program in "${cheap[@]}"; do
    if [[ $program == "$static" ]]; then linked=statically; else linked="against shared libraries"; fi
    run "$program" "$program" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet"
    within "$program" "$linked"
done

# A hundred variables, as a caller's environment has, change no count.
clean=$(grep '^instructions ' <<<"$out")
environment=(HOME=/root LANG=C.UTF-8 TZ=UTC+9 LD_BIND_NOW=1 MALLOC_ARENA_MAX=1)
for ((i = 0; i < 100; ++i)); do
    environment+=("VECTOR_DEMO_BENCH_TEST_$i=a variable of the caller's, number $i")
done
run "$program in a caller's environment" "$program" \
    "$quiet" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet" -- "${environment[@]}"
within "$program in a caller's environment" "$linked"
[[ $(grep '^instructions ' <<<"$out") == "$clean" ]] ||
    failed "the instruction counts in a caller's environment are not those in the empty one"
cheap_instructions=$(figure instructions 1) floor_instructions=$(figure instructions 2)
cheap_peak=$(figure peak 1) floor_peak=$(figure peak 2)

# The callgrind run spins: well over five and a half times the floor.
run "instructions over" "$program" "0 200000" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet"
over_target "instructions over" instructions peak

# Between the targets, set from the figures above: the instructions of one
# spin from those of the run over, the memory a run adds from the cheap
# run's peak, less the 128 KiB it touched. Just over the memory target and
# within the instructions' passes, and just over the instructions' fails; so
# does a peak between the two targets.
spin=$(figure instructions 1)
loops()
{
    awk -v ratio="$1" -v floor="$floor_instructions" -v cheap="$cheap_instructions" -v spin="$spin" \
        'BEGIN { printf "%d\n", (ratio * floor - cheap) / ((spin - cheap) / 200000) }'
}
run "instructions 2.4 times the floor" "$program" "0 $(loops 2.4)" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet"
((status == 0)) || failed "instructions 2.4 times the floor: status $status"
[[ $(grep "^instructions " <<<"$out") == *"within target" ]] ||
    failed "instructions 2.4 times the floor: not within target"
between instructions 2.3 2.5 || failed "instructions 2.4 times the floor: the fixture missed it"
run "instructions 5.6 times the floor" "$program" "0 $(loops 5.6)" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet"
over_target "instructions 5.6 times the floor" instructions peak
between instructions 5.5 5.7 || failed "instructions 5.6 times the floor: the fixture missed it"
between=$(awk -v floor="$floor_peak" -v cheap="$cheap_peak" 'BEGIN { printf "%d\n", 3.3 * floor - cheap + 128 }')
run "memory 3.3 times the floor" "$program" "$quiet" "$quiet" \
    "$between 0" "$between 0" "$between 0" "$between 0" "$between 0"
over_target "memory 3.3 times the floor" peak instructions
between peak 2.8 4.5 || failed "memory 3.3 times the floor: the fixture missed it"

# Counted runs 3 to 7 peak high, low, high, low, high: the middle one is
# over, the least within, and the middle of runs 2 to 6 within too.
run "memory over" "$program" "$quiet" "$quiet" "$over 0" "$quiet" "$over 0" "$quiet" "$over 0"
over_target "memory over" peak instructions

run "another report" "$wrong_report" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet" "$quiet"
((status != 0)) || failed "another report: passed"
[[ $err == *"did not write the report fixture"* ]] || failed "another report: not said so"

rm -f "$work/schedule" "$work/counter" "$work/out" "$work/err"
((failures == 0))
