#!/usr/bin/env bash
# Played as a user would, by keyboard, on the real tanrok on a desktop of its
# own (Xvfb and a window manager): Alt selects the first title of the bar and
# shows it selected, H then opens Help (not File's Hint) and Enter its About box;
# Alt+Enter fills the screen and back, and opens nothing;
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
key() { xdotool key "$@"; }

random="count"
"$SOLVE" --level normal --random "$random" >"$WORK/clicks"
start_desktop 1024x768
start_tanrok --scale 1 --random "$random" --data-dir "$WORK/data"

dark_blue="0 0 128"
grey="192 192 192"
teal="0 128 128"
# The first title's left padding (device pixel 6, 4) is the bar's grey until the
# title is selected; a box covers device pixel (325, 300) with its grey face.
await_pixel "$WORK/start.png" 6 4 "$grey" || fail "a title is lit at the start"

key alt
await_pixel "$WORK/alt.png" 6 4 "$dark_blue" || fail "Alt did not select File"
/usr/bin/python3 - "$WORK/alt.png" <<'PY' || fail "a pop-up opened under File"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
# Nothing lit below the bar: the pop-up stays shut.
assert all(im.getpixel((x, 38)) != (0, 0, 128) for x in range(0, 200)), "lit pixels below the bar"
PY

# Help selected, its pop-up open with its one item lit below the title.
help_open() {
    /usr/bin/python3 - "$1" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
lit = [x for x in range(0, 300) if im.getpixel((x, 4)) == (0, 0, 128)]
sys.exit(0 if lit and lit[0] > 60 and im.getpixel((lit[0] + 8, 38)) == (0, 0, 128) else 1)
PY
}
key h
await_shot "$WORK/help.png" help_open || fail "H did not open Help"
key Return
await_pixel "$WORK/about.png" 325 300 "$grey" || fail "Enter did not open the About box"
key Return
await_pixel "$WORK/after-about.png" 325 300 "255 255 255" || fail "the About box did not close"
[[ $(pixel "$WORK/after-about.png" 6 4) == "$grey" ]] || fail "a title is still lit after the box"

# Alt+Enter fills the screen and back, and selects no title on the way.
key alt+Return
wait_size 1024 768 || fail "Alt+Enter did not fill the screen"
sleep 0.3
shot "$WORK/alt-enter.png"
[[ $(pixel "$WORK/alt-enter.png" 6 4) == "$grey" ]] || fail "Alt+Enter selected a title"
key alt+Return
wait_size 800 600 || fail "Alt+Enter did not leave fullscreen"
sleep 0.3
shot "$WORK/alt-enter-back.png"
[[ $(pixel "$WORK/alt-enter-back.png" 6 4) == "$grey" ]] || fail "Alt+Enter selected a title on the way back"

# One pair removed, then New answered with N: the pair stays removed.
read -r _ x1 y1 < <(sed -n 1p "$WORK/clicks")
read -r _ x2 y2 < <(sed -n 2p "$WORK/clicks")
press "$x1" "$y1"
press "$x2" "$y2"
await_pixel "$WORK/removed.png" "$x1" "$y1" "$teal" || fail "the pair was not removed"
# The presses came after Alt+Enter: had it selected a title, it would show now.
[[ $(pixel "$WORK/removed.png" 6 4) == "$grey" ]] || fail "Alt+Enter selected a title"
key alt
key f
key n
await_pixel "$WORK/new.png" 325 300 "$grey" || fail "Alt, F, N did not ask New Game ?"
key n
await_pixel "$WORK/after-new.png" 325 300 "255 255 255" || fail "N did not close the question"
[[ $(pixel "$WORK/after-new.png" "$x1" "$y1") == "$teal" ]] || fail "N dealt a new board"

# Quit answered with Y ends the program.
key alt
key f
key q
await_pixel "$WORK/quit.png" 325 300 "$grey" || fail "Alt, F, Q did not ask Really Quit ?"
xdotool key y
await_end || fail "Y did not end the program"
status=$tanrok_status
[[ $status -eq 0 ]] || fail "tanrok ended with $status"
echo "ok: the bar, Help, Alt+Enter and both questions by keyboard"
