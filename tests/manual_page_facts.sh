#!/bin/sh
# What the manual page says of the program, held against the program, in
# the page as groff shows it in either device (the one man-db uses in the C
# locale and the one it uses in a UTF-8 one):
# - its report, line by line, is the report fixture spelt in Latin letters by
#   the one table below;
# - NAME and SYNOPSIS name the command that is installed, the program's file,
#   which whatis and apropos then name too;
# - EXIT STATUS states the statuses that the program ends with: the one after
#   its report with its input from /dev/null, and the one after a write to
#   /dev/full fails, with the line that it writes to standard error then.
# mandoc -T lint and lintian accept a page that is wrong in all of these.
#
#   manual_page_facts.sh <page> <program> <report.utf8> <groff> <work folder> [<emulator>]
#
# The emulator, with its arguments split at spaces, runs a program built for
# another machine.

page=$1 program=$2 fixture=$3 groff=$4 work=$5 emulator=${6-}
rm -rf "$work" && mkdir -p "$work" || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "manual page: $*" >&2; failed=1; }

# The Latin spelling of every Russian letter, as the page gives the report.
sed 's/^\([^ ]*\) \(.*\)$/s\/\1\/\2\/g/' >"$work/latin.sed" <<'EOF'
А A
Б B
В V
Г G
Д D
Е E
Ё Yo
Ж Zh
З Z
И I
Й Y
К K
Л L
М M
Н N
О O
П P
Р R
С S
Т T
У U
Ф F
Х Kh
Ц Ts
Ч Ch
Ш Sh
Щ Shch
Ъ "
Ы Y
Ь '
Э E
Ю Yu
Я Ya
а a
б b
в v
г g
д d
е e
ё yo
ж zh
з z
и i
й y
к k
л l
м m
н n
о o
п p
р r
с s
т t
у u
ф f
х kh
ц ts
ч ch
ш sh
щ shch
ъ "
ы y
ь '
э e
ю yu
я ya
EOF
LC_ALL=C sed -f "$work/latin.sed" -e 's/ *$//' "$fixture" >"$work/report.latin" || exit 1
if LC_ALL=C grep -n '[^ -~]' "$work/report.latin" >&2; then
    echo "manual page: the table spells no Latin for these letters of the fixture" >&2
    exit 1
fi

# The statuses and the failure's line, as the program gives them.
# shellcheck disable=SC2086 # the emulator's words
timeout 10 $emulator "$program" </dev/null >/dev/null
ends=$?
# shellcheck disable=SC2086
timeout 10 $emulator "$program" </dev/null >/dev/full 2>"$work/full.err"
fails=$?
fails_line=$(sed 's/: [^:]*$//' "$work/full.err")
name=$(basename "$program")

# A section's text in the page as $render: from its heading to the next one,
# on one line, words hyphenated at a line's end joined again.
section() {
    sed -n "/^$1\$/,/^[A-Z]/p" "$render" | sed '1d;$d' |
        sed -e ':a' -e '/-$/{N;s/-\n\s*//;ba' -e '}' | tr -s ' \n' '  '
}

# The page's text without its bold, italic and underline, which groff draws
# by overstriking (a character, a backspace and the character again, or an
# underscore, a backspace and the character), as groff 1.22 does, or by SGR
# escapes (ESC [ 1 m, 3, 4 to begin them, 22, 23, 24 or 0 to end them), as
# groff 1.23 does. Any other escape is left in the text as it stands.
sgr='\(0\|1\|3\|4\|22\|23\|24\)'
attributes="s/.\x08//g; s/\x1b\[\($sgr\(;$sgr\)*\)\{0,1\}m//g"

for device in ascii utf8; do
    render=$work/page.$device
    LC_ALL=C.UTF-8 "$groff" -k -mandoc -T$device "$page" 2>"$render.err" |
        LC_ALL=C.UTF-8 sed -e "$attributes" -e 's/\xe2\x80\x90/-/g' >"$render" && [ ! -s "$render.err" ] ||
        { fail "$device: groff failed: $(cat "$render.err")"; continue; }

    # The report: the display in DESCRIPTION, from its first line indented
    # further than the text around it to the next line indented as the text.
    sed -n '/^DESCRIPTION$/,/^[A-Z]/p' "$render" |
        awk '{ match($0, /^ */) } RLENGTH >= 10 { inside = 1 } inside && $0 != "" && RLENGTH < 10 { exit } inside' |
        sed -e 's/^ *//' -e 's/ *$//' | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}' >"$render.report"
    diff -u "$work/report.latin" "$render.report" >&2 ||
        fail "$device: the report is not the fixture's report"

    # NAME reads "vector_demo -- ..." in ascii, with an em dash in utf8.
    case $(section NAME) in
    " $name -- "* | " $name — "*) ;;
    *) fail "$device: NAME does not name $name: $(section NAME)" ;;
    esac
    [ "$(section SYNOPSIS)" = " $name " ] ||
        fail "$device: SYNOPSIS does not name $name: $(section SYNOPSIS)"

    exit_status=$(section 'EXIT STATUS')
    stated=$(printf '%s\n' "$exit_status" |
        sed -n 's/.* exits \([0-9]*\) when the report has been written.*/\1/p')
    [ "$stated" = "$ends" ] ||
        fail "$device: EXIT STATUS says ${stated:-no status} after the report, the program ends with $ends"
    others=$(printf '%s\n' "$exit_status" | sed 's/ exits [0-9]* when the report has been written//' |
        grep -o ' exits [0-9]*' | sed 's/ exits //' | sort -u | tr '\n' ' ' | sed 's/ $//')
    [ "$others" = "$fails" ] ||
        fail "$device: EXIT STATUS says ${others:-no status} for a failure, the program fails with $fails"
    case $exit_status in
    *" $fails_line: reason "*) ;;
    *) fail "$device: EXIT STATUS does not give the program's failure, $(cat "$work/full.err")" ;;
    esac
done
[ "$failed" = 0 ]
