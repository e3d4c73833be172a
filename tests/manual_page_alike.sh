#!/bin/sh
# The manual page reads the same in every reader and every locale: groff as
# man-db runs it (-k, the device that the locale names), mandoc, and man-db's
# man itself, each under LANG=C and under LANG=C.UTF-8. man runs both on the
# file (man -l) and from a manual tree of its own whose cat folder keeps one
# formatted copy for every locale, read in either order. Each reader's
# typography (dashes, quotes, hyphenation, line breaks, bold) is set aside;
# the words must be the same, and no reader may show a character it cannot
# (mandoc's <?>) or anything outside ASCII but that typography.
#
# man and mandoc render 80 columns wide, and there each line of the page's
# examples (.Dl, and the literal displays of .Bd -literal) must come out as
# it is written, whole on one line of at most 80 columns: a command that a
# reader copies must not be broken where the shell would not read it as one.
# A longer command is a display broken with a backslash at a line end.
#
# So the page is ASCII, its report in Latin letters: a device conditional
# (.ie c) would read one way in mandoc and another in man-db's cat folder,
# whose one formatted copy serves both locales.
#
#   manual_page_alike.sh <page> <work folder> <groff> <mandoc> <man>

page=$1 work=$2 groff=$3 mandoc=$4 man=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "manual page: $*" >&2; failed=1; }

# A terminal device draws bold, italic and underline in one of two ways:
# by overstriking, a character, a backspace and the character again (bold)
# or an underscore, a backspace and the character (underline), as mandoc and
# groff 1.22 do; or by SGR escapes around the text, ESC [ 1 m for bold,
# 4 for underline, 3 for italic, 22, 23, 24 or 0 (or none) to end them, as
# groff 1.23 does. Both are read as the plain text; any other escape stays,
# where the checks below find it as a character outside ASCII.
sgr='\(0\|1\|3\|4\|22\|23\|24\)'
attributes="s/.\x08//g; s/\x1b\[\($sgr\(;$sgr\)*\)\{0,1\}m//g"

# Only what each reader is given: a fixed width, no pager, no user's
# configuration or caches.
clean() {
    env -i PATH="$PATH" HOME="$work" MANWIDTH=80 MANPAGER=cat PAGER=cat "$@"
}

# render NAME LANG COMMAND...: the reader's output under LANG as $work/NAME.
render() {
    name=$1 lang=$2
    shift 2
    clean LANG="$lang" "$@" >"$work/$name.raw" 2>"$work/$name.err" </dev/null ||
        fail "$name: $* failed: $(cat "$work/$name.err")"
    if [ -s "$work/$name.err" ]; then
        fail "$name: $* warned: $(cat "$work/$name.err")"
    fi
    # Bold, italic and underline however the reader draws them (above), the
    # header's and footer's lines (each reader titles the page its own way),
    # then each typographic character as ASCII, double quotes dropped (groff
    # 1.23 quotes a reference to a section, mandoc does not), hyphens and
    # dashes dropped, so that hyphenation and line breaks do not count: one
    # word a line.
    LC_ALL=C.UTF-8 sed "$attributes" "$work/$name.raw" >"$work/$name.text"
    LC_ALL=C sed -e '/[^ ]/!d' "$work/$name.text" | sed -e '1d;$d' \
        -e 's/\xe2\x80\x94/-/g; s/\xe2\x80\x93/-/g; s/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g' \
        -e "s/\\xe2\\x80\\x98/'/g; s/\\xe2\\x80\\x99/'/g; s/\`/'/g" \
        -e 's/\xe2\x80\x9c//g; s/\xe2\x80\x9d//g; s/"//g' \
        -e 's/\s*$//' | sed -e ':a' -e '/-$/{N;s/-\n\s*//;ba' -e '}' -e 's/-//g' |
        tr -s ' \t' '\n\n' | sed '/^$/d' >"$work/$name.words"
    if grep -n '<?>' "$work/$name.text" >&2; then
        fail "$name: characters that the reader cannot show"
    fi
    if LC_ALL=C grep -n '[^ -~]' "$work/$name.words" >&2; then
        fail "$name: characters outside ASCII, beyond the typography"
    fi
}

render groff-C C "$groff" -k -mandoc -Tascii "$page"
render groff-UTF-8 C.UTF-8 "$groff" -k -mandoc -Tutf8 "$page"
render mandoc-C C "$mandoc" -O width=80 "$page"
render mandoc-UTF-8 C.UTF-8 "$mandoc" -O width=80 "$page"
render man-l-C C "$man" -l "$page"
render man-l-UTF-8 C.UTF-8 "$man" -l "$page"

# man from a tree of its own, where it keeps the page it formats in cat1 and
# shows that copy in the other locale.
for order in "C C.UTF-8" "C.UTF-8 C"; do
    tree=$work/man-${order% *}-first
    mkdir -p "$tree/man1" "$tree/cat1" && cp "$page" "$tree/man1/vector_demo.1" || exit 1
    for lang in $order; do
        render "man-${order% *}-first-$lang" "$lang" env MANPATH="$tree" "$man" vector_demo
    done
done

# The example lines as the page spells them, each as a reader prints it
# after its indent: the words of a .Dl one space apart, a display's lines as
# they stand, the escapes for a backslash, a minus and nothing turned into
# what they print.
awk '
    /^\.Bd -literal/ { literal = 1; next }
    /^\.Ed/ { literal = 0; next }
    literal && !/^\./ && /[^ \t]/ { sub(/^[ \t]+/, ""); print; next }
    /^\.Dl / { sub(/^\.Dl[ \t]+/, ""); gsub(/[ \t]+/, " "); print }
' "$page" | sed -e 's/\\-/-/g; s/\\&//g; s/\\e/\\/g' >"$work/examples"
[ -s "$work/examples" ] || fail "no examples found in $page"
for text in "$work"/man-*.text "$work"/mandoc-*.text; do
    LC_ALL=C awk -v width=80 '
        NR == FNR { example[$0] = 1; next }
        { line = $0; sub(/^ +/, "", line) }
        (line in example) && length($0) <= width { whole[line] = 1 }
        END { for (line in example) if (!(line in whole)) print line }
    ' "$work/examples" "$text" >"$work/broken" || exit 1
    while IFS= read -r line; do
        fail "$(basename "$text" .text): the example line '$line' is not whole on one line of 80 columns"
    done <"$work/broken"
done

for words in "$work"/*.words; do
    [ "$words" = "$work/groff-C.words" ] && continue
    diff -u "$work/groff-C.words" "$words" >&2 ||
        fail "$(basename "$words" .words) reads otherwise than groff in the C locale"
done
[ "$failed" = 0 ]
