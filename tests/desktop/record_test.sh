#!/usr/bin/env bash
# Played as a user would, on the real tanrok under an Xvfb of its own: a whole easy
# board cleared with real presses, the name typed with real keys, the table shown,
# and the file holding the new time under that name afterwards.
set -euo pipefail
TANROK=$1
SOLVE=$2
WORK=$(mktemp -d /tmp/tanrok-desktop-XXXXXX)
here=$(dirname "$0")
source "$here/desktop.sh"
trap 'stop_all; rm -rf "$WORK"' EXIT

random="count"
mkdir -p "$WORK/data/Windows"
/usr/bin/python3 - "$WORK/data/Windows/Tanrokv1.hsc" <<'PY'
import struct, sys
entry = struct.pack("<i", 9999) + "nobody".encode("utf-16-le").ljust(20, b"\0")
open(sys.argv[1], "wb").write(struct.pack("<H", 0xF025) + entry * 6 + struct.pack("<ii", 40011, 40014))
PY
"$SOLVE" --level easy --random "$random" >"$WORK/clicks"

start_xvfb 1024x768
start_tanrok --scale 1 --random "$random" --data-dir "$WORK/data"
while read -r _ x y; do press "$x" "$y"; done <"$WORK/clicks"
# The cleared board's cue and pause come first; then the dialog takes the keys.
await_pixel "$WORK/dialog.png" 330 340 "192 192 192" || { echo "no name dialog" >&2; exit 1; }
xdotool type --delay 50 "Mei"
xdotool key Return
# The table box stands in the middle of the screen, light grey like every box.
await_pixel "$WORK/table.png" 450 340 "192 192 192" || { echo "no table box" >&2; exit 1; }
xdotool key Return
box_gone() { [[ $(pixel "$1" 450 340) != "192 192 192" ]]; }
await_shot "$WORK/after-table.png" box_gone || { echo "the table box did not close" >&2; exit 1; }
press 787 13
await_end
[[ $tanrok_status -eq 0 ]] || { echo "tanrok ended with $tanrok_status" >&2; exit 1; }
/usr/bin/python3 - "$WORK/data/Windows/Tanrokv1.hsc" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
seconds = struct.unpack_from("<i", data, 2)[0]
name = data[6:26].decode("utf-16-le").split("\0")[0]
assert name == "Mei", f"Easy 1 holds {name!r}"
assert 0 <= seconds < 9999, f"Easy 1 holds {seconds} s"
assert data[26:30] == struct.pack("<i", 9999), "Easy 2 is the old Easy 1"
print(f"ok: Easy 1 is {seconds} s by {name}")
PY
