#!/usr/bin/env bash
# The real tanrok under an Xvfb of its own: two matching tiles pressed with real X
# events are gone in a screenshot, then a press on the close box ends the program
# with exit code 0 and the score file written.
set -euo pipefail
TANROK=$1
SCRIPT=$2
WORK=$(mktemp -d /tmp/tanrok-desktop-XXXXXX)
here=$(dirname "$0")
source "$here/desktop.sh"
trap 'stop_all; rm -rf "$WORK"' EXIT

random="list:5,17,2,9"
# The deal and the playfield origin, from the same program on the headless host.
printf 'state\nboard\nclose\n' | "$SCRIPT" --random "$random" --data-dir "$WORK/probe" - >"$WORK/probe.log"
probe_deal "$WORK/probe.log"

start_xvfb 1024x768
start_tanrok --scale 1 --random "$random" --data-dir "$WORK/data"
teal="0 128 128"
# tiles_shown FILE CELL... and tiles_gone FILE CELL...: whether the middle of every
# named cell shows a tile, or the background, in the shot.
tiles_shown() {
    local file=$1 c r
    shift
    for cell in "$@"; do
        read -r c r <<<"$cell"
        [[ $(pixel "$file" "$(centre_x "$c")" "$(centre_y "$r")") != "$teal" ]] || return 1
    done
}
tiles_gone() {
    local file=$1 c r
    shift
    for cell in "$@"; do
        read -r c r <<<"$cell"
        [[ $(pixel "$file" "$(centre_x "$c")" "$(centre_y "$r")") == "$teal" ]] || return 1
    done
}
await_shot "$WORK/before.png" tiles_shown "$c1 $r1" "$c2 $r2" || { echo "no tiles at $c1,$r1 and $c2,$r2 before the presses" >&2; exit 1; }
press "$(centre_x "$c1")" "$(centre_y "$r1")"
press "$(centre_x "$c2")" "$(centre_y "$r2")"
await_shot "$WORK/after.png" tiles_gone "$c1 $r1" "$c2 $r2" || { echo "the tiles at $c1,$r1 and $c2,$r2 are still shown" >&2; exit 1; }

# The close box sits at the right end of the command bar.
press 787 13
await_end || { echo "after the close box" >&2; exit 1; }
[[ $tanrok_status -eq 0 ]] || { echo "tanrok ended with $tanrok_status" >&2; cat "$WORK/tanrok.err" >&2; exit 1; }
size=$(stat -c %s "$WORK/data/Windows/Tanrokv1.hsc")
[[ $size -eq 154 ]] || { echo "score file of $size bytes" >&2; exit 1; }
echo "ok: pair ($c1,$r1) ($c2,$r2) removed, closed with 0, score file written"
