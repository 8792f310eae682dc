#!/usr/bin/env bash
# Plays the real tanrok under an Xvfb of its own, as a player would, with real X
# presses and keys, and saves the README's pictures in docs/screenshots/: a full
# normal board, the bar with its first title selected by Alt, a half-cleared
# board with a selected tile, the name dialog and the high-score table; and the
# whole desktop with the fitted window and fullscreen.
# Usage: tools/take-screenshots.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
TANROK=$build/tanrok
solve=$build/tools/tanrok-solve/tanrok-solve
out=docs/screenshots
WORK=$(mktemp -d /tmp/tanrok-shots-XXXXXX)
source tests/desktop/desktop.sh
trap 'stop_all; rm -rf "$WORK"' EXIT
mkdir -p "$out"

play_clicks() {  # play_clicks FILE FIRST COUNT: real presses for lines FIRST.. of a solution
    sed -n "$2,$(($2 + $3 - 1))p" "$1" | while read -r _ x y; do press "$x" "$y"; done
}

start_xvfb 1024x768

# A full normal board, and the same game half cleared with a tile selected.
# A long fixed list, so the deal looks as shuffled as a real one and stays the same.
random=$(/usr/bin/python3 -c 'import random; r = random.Random(3); print("list:" + ",".join(str(r.getrandbits(32)) for _ in range(320)))')
"$solve" --level normal --random "$random" >"$WORK/normal.clicks"
start_tanrok --scale 1 --random "$random" --data-dir "$WORK/normal"
sleep 1
shot "$out/normal-board.png"
xdotool key alt
sleep 0.5
shot "$out/menu-title-selected.png"
xdotool key Escape
sleep 0.3
play_clicks "$WORK/normal.clicks" 1 72
play_clicks "$WORK/normal.clicks" 73 1
sleep 0.5
shot "$out/half-cleared.png"
stop_all
start_xvfb 1024x768

# An easy board cleared on a new score file: the name dialog, then the table.
mkdir -p "$WORK/easy/Windows"
/usr/bin/python3 - "$WORK/easy/Windows/Tanrokv1.hsc" <<'PY'
import struct, sys
entry = struct.pack("<i", 9999) + "nobody".encode("utf-16-le").ljust(20, b"\0")
open(sys.argv[1], "wb").write(struct.pack("<H", 0xF025) + entry * 6 + struct.pack("<ii", 40011, 40013))
PY
"$solve" --level easy --random "$random" >"$WORK/easy.clicks"
start_tanrok --scale 1 --random "$random" --data-dir "$WORK/easy"
play_clicks "$WORK/easy.clicks" 1 72
sleep 2.5
xdotool type --delay 80 "Aiko"
sleep 0.5
shot "$out/name-dialog.png"
xdotool key Return
sleep 0.8
shot "$out/high-scores.png"
xdotool key Return
sleep 0.3
stop_all

# The fitted window on a 1920 x 1080 desktop with a window manager, and fullscreen.
bash tests/desktop/window_fit_test.sh "$TANROK" "$solve" "$out" >/dev/null
echo "screenshots in $out"
