#!/usr/bin/env bash
# man_page_test.sh render PAGE: man renders the page with no warning from the
#   formatter, with its sections in place.
# man_page_test.sh options PAGE TANROK: every option that `tanrok --help` prints
#   is described under OPTIONS.
set -euo pipefail
export LC_ALL=C.UTF-8
what=$1
page=$2
text=$(mktemp /tmp/tanrok-man-XXXXXX)
trap 'rm -f "$text" "$text.err"' EXIT
MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$text" 2>"$text.err"
case $what in
render)
    if [[ -s $text.err ]]; then
        cat "$text.err" >&2
        echo "the formatter warned" >&2
        exit 1
    fi
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT 'EXIT STATUS'; do
        grep -qx "$section" "$text" || { echo "no section $section" >&2; exit 1; }
    done
    ;;
options)
    tanrok=$3
    # The lines of the OPTIONS section that name an option, as the page shows them.
    described=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' "$text" | grep -oE '^ {7}--[a-z-]+' | tr -d ' ' | sort -u)
    printed=$("$tanrok" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    [[ -n $printed ]] || { echo "tanrok --help printed no option" >&2; exit 1; }
    missing=$(comm -23 <(printf '%s\n' "$printed") <(printf '%s\n' "$described"))
    if [[ -n $missing ]]; then
        echo "tanrok --help prints options the manual page does not describe:" $missing >&2
        exit 1
    fi
    ;;
*)
    echo "man_page_test.sh: render or options, not $what" >&2
    exit 2
    ;;
esac
