#!/usr/bin/env bash
# Played as a user would, by keyboard, on the real tanrok under an Xvfb of its
# own: Alt selects the first title of the bar and shows it selected, H then
# opens Help (not File's Hint) and Enter its About box; Alt+Enter opens nothing;
# File/New's question is answered with N and the game goes on with its pair
# removed; File/Quit's question is answered with Y and the program ends with 0.
set -euo pipefail
TANROK=$1
SOLVE=$2
WORK=$(mktemp -d /tmp/tanrok-desktop-XXXXXX)
here=$(dirname "$0")
source "$here/desktop.sh"
trap 'stop_all; rm -rf "$WORK"' EXIT

fail() { echo "$*" >&2; exit 1; }
# wait_for FILE X Y "R G B": shots until the device pixel has that colour.
wait_for() {
    for _ in $(seq 1 40); do
        shot "$1"
        [[ $(pixel "$1" "$2" "$3") == "$4" ]] && return 0
        sleep 0.25
    done
    return 1
}
key() { xdotool key "$@"; sleep 0.3; }

random="count"
"$SOLVE" --level normal --random "$random" >"$WORK/clicks"
start_xvfb 1024x768
start_tanrok --random "$random" --data-dir "$WORK/data"

dark_blue="0 0 128"
grey="192 192 192"
teal="0 128 128"
# The first title's left padding (device pixel 6, 4) is the bar's grey until the
# title is selected; a box covers device pixel (325, 300) with its grey face.
shot "$WORK/start.png"
[[ $(pixel "$WORK/start.png" 6 4) == "$grey" ]] || fail "a title is lit at the start"

key alt
wait_for "$WORK/alt.png" 6 4 "$dark_blue" || fail "Alt did not select File"
/usr/bin/python3 - "$WORK/alt.png" <<'PY' || fail "a pop-up opened under File"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
# Nothing lit below the bar: the pop-up stays shut.
assert all(im.getpixel((x, 38)) != (0, 0, 128) for x in range(0, 200)), "lit pixels below the bar"
PY

key h
shot "$WORK/help.png"
/usr/bin/python3 - "$WORK/help.png" <<'PY' || fail "H did not open Help"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
lit = [x for x in range(0, 300) if im.getpixel((x, 4)) == (0, 0, 128)]
assert lit and lit[0] > 60, f"the lit title starts at {lit[:1]}, not at Help"
# Help's pop-up: its one item lit below the title.
assert im.getpixel((lit[0] + 8, 38)) == (0, 0, 128), "no lit item under Help"
PY
key Return
wait_for "$WORK/about.png" 325 300 "$grey" || fail "Enter did not open the About box"
key Return
wait_for "$WORK/after-about.png" 325 300 "255 255 255" || fail "the About box did not close"
[[ $(pixel "$WORK/after-about.png" 6 4) == "$grey" ]] || fail "a title is still lit after the box"

key alt+Return
shot "$WORK/alt-enter.png"
[[ $(pixel "$WORK/alt-enter.png" 6 4) == "$grey" ]] || fail "Alt+Enter selected a title"

# One pair removed, then New answered with N: the pair stays removed.
read -r _ x1 y1 < <(sed -n 1p "$WORK/clicks")
read -r _ x2 y2 < <(sed -n 2p "$WORK/clicks")
press "$x1" "$y1"
press "$x2" "$y2"
wait_for "$WORK/removed.png" "$x1" "$y1" "$teal" || fail "the pair was not removed"
key alt
key f
key n
wait_for "$WORK/new.png" 325 300 "$grey" || fail "Alt, F, N did not ask New Game ?"
key n
wait_for "$WORK/after-new.png" 325 300 "255 255 255" || fail "N did not close the question"
[[ $(pixel "$WORK/after-new.png" "$x1" "$y1") == "$teal" ]] || fail "N dealt a new board"

# Quit answered with Y ends the program.
key alt
key f
key q
wait_for "$WORK/quit.png" 325 300 "$grey" || fail "Alt, F, Q did not ask Really Quit ?"
xdotool key y
for _ in $(seq 1 100); do kill -0 "$tanrok_pid" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$tanrok_pid" || status=$?
tanrok_pid=""
[[ $status -eq 0 ]] || fail "tanrok ended with $status"
echo "ok: the bar, Help, Alt+Enter and both questions by keyboard"
