#!/usr/bin/env bash
# Plays tanrok.exe, the Windows build, under Wine on a Wine desktop in an Xvfb of
# its own, as a player would, with real X presses and keys, and saves the README's
# picture of it in docs/screenshots/windows.png: a normal board with a third of its
# tiles gone and the Option menu open. Usage:
#   tools/take-windows-screenshot.sh [BUILD] [WINDOWS_BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
windows_build=${2:-build-windows}
EXE=$windows_build/tanrok.exe
PROBE=$windows_build/tanrok-probe.exe
solve=$build/tools/tanrok-solve/tanrok-solve
out=docs/screenshots
WORK=$(mktemp -d /tmp/tanrok-shots-XXXXXX)
source tests/windows/wine.sh
trap 'stop_wine; rm -rf "$WORK"' EXIT

# The same fixed list as the Linux pictures, so the deal looks as shuffled as a real one.
random=$(/usr/bin/python3 -c 'import random; r = random.Random(3); print("list:" + ",".join(str(r.getrandbits(32)) for _ in range(320)))')
"$solve" --level normal --random "$random" >"$WORK/normal.clicks"

start_wine
start_game --random "$random" --data-dir "$(windows_path "$WORK/data")"
# A press held a moment on the caption makes the window the active one.
read -r _ frame_x frame_y frame_w frame_h < <(probe frame)
xdotool mousemove $((screen_x + frame_x + 300)) $((screen_y + frame_y + 8)) mousedown 1
sleep 0.3
xdotool mouseup 1
head -48 "$WORK/normal.clicks" | while read -r _ x y; do press "$x" "$y"; done
sleep 0.5
open_menu o
sleep 0.5
mkdir -p "$out"
screenshot "$frame_x" "$frame_y" "$frame_w" "$frame_h" "$out/windows.png"
xdotool key Escape Escape
echo "screenshot in $out/windows.png"
