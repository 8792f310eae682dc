#!/usr/bin/env bash
# The menu's shortcuts on the real tanrok under an Xvfb of its own, pressed as a
# player would: Ctrl+Z puts a removed pair back; after another removal Ctrl+N asks
# its question (a box) and Y deals a full board; Ctrl+Q asks and Y ends the
# program with 0.
set -euo pipefail
TANROK=$1
SOLVE=$2
WORK=$(mktemp -d /tmp/tanrok-desktop-XXXXXX)
here=$(dirname "$0")
source "$here/desktop.sh"
trap 'stop_all; rm -rf "$WORK"' EXIT

fail() { echo "$*" >&2; exit 1; }

random="count"
"$SOLVE" --level normal --random "$random" >"$WORK/clicks"
start_xvfb 1024x768
start_tanrok --scale 1 --random "$random" --data-dir "$WORK/data"

grey="192 192 192"
teal="0 128 128"
white="255 255 255"
read -r _ x1 y1 < <(sed -n 1p "$WORK/clicks")
read -r _ x2 y2 < <(sed -n 2p "$WORK/clicks")
# remove_pair NAME: the first pair of the deal pressed away.
remove_pair() {
    press "$x1" "$y1"
    press "$x2" "$y2"
    await_pixel "$WORK/$1.png" "$x1" "$y1" "$teal" || fail "the pair was not removed ($1)"
    [[ $(pixel "$WORK/$1.png" "$x2" "$y2") == "$teal" ]] || fail "the second tile stayed ($1)"
}

shot "$WORK/start.png"
tile1=$(pixel "$WORK/start.png" "$x1" "$y1")
tile2=$(pixel "$WORK/start.png" "$x2" "$y2")
[[ $tile1 != "$teal" && $tile2 != "$teal" ]] || fail "the pair's cells are empty at the start"

remove_pair removed
xdotool key ctrl+z
await_pixel "$WORK/undone.png" "$x1" "$y1" "$tile1" || fail "Ctrl+Z did not put the first tile back"
[[ $(pixel "$WORK/undone.png" "$x2" "$y2") == "$tile2" ]] || fail "Ctrl+Z did not put the second tile back"
[[ $(pixel "$WORK/undone.png" 325 300) == "$white" ]] || fail "Ctrl+Z opened a box"

remove_pair removed-again
xdotool key ctrl+n
await_pixel "$WORK/new.png" 325 300 "$grey" || fail "Ctrl+N did not ask New Game ?"
[[ $(pixel "$WORK/new.png" "$x1" "$y1") == "$teal" ]] || fail "Ctrl+N dealt before the answer"
xdotool key y
await_pixel "$WORK/dealt.png" 325 300 "$white" || fail "Y did not close the question"
[[ $(pixel "$WORK/dealt.png" "$x1" "$y1") != "$teal" && $(pixel "$WORK/dealt.png" "$x2" "$y2") != "$teal" ]] ||
    fail "Y after Ctrl+N did not deal a full board"

xdotool key ctrl+q
await_pixel "$WORK/quit.png" 325 300 "$grey" || fail "Ctrl+Q did not ask Really Quit ?"
xdotool key y
await_end || fail "Y after Ctrl+Q did not end the program"
[[ $tanrok_status -eq 0 ]] || fail "tanrok ended with $tanrok_status"
echo "ok: Ctrl+Z undid a removal, Ctrl+N asked and dealt, Ctrl+Q asked and ended"
