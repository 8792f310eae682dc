#!/usr/bin/env bash
# The real tanrok under an Xvfb of its own, told to end while a player is in the
# middle of something: SIGTERM while "Really Quit ?" is open, SIGTERM while the
# name dialog of a record time is open (a name typed but not confirmed), SIGINT
# with a menu open, SIGHUP in the main loop, and the X server killed under a
# "Really Quit ?" box. Each time the program ends by itself with exit code 0 and
# the settings chosen during the run are in the score file.
set -euo pipefail
TANROK=$1
SOLVE=$2
WORK=$(mktemp -d /tmp/tanrok-desktop-XXXXXX)
here=$(dirname "$0")
source "$here/desktop.sh"
trap 'stop_all; rm -rf "$WORK"' EXIT

# Device pixels of the menu titles and of the items used here.
menu_file() { press 15 13; }
menu_option() { press 60 13; }
choose_quit() { menu_file; press 35 143; }
choose_easy() { menu_option; press 70 66; }
choose_music_off() { menu_option; press 80 134; }

# score_file FILE LEVEL MUSIC: a file of empty slots with these settings words.
score_file() {
    mkdir -p "$(dirname "$1")"
    /usr/bin/python3 - "$@" <<'PY'
import struct, sys
entry = struct.pack("<i", 9999) + "nobody".encode("utf-16-le").ljust(20, b"\0")
open(sys.argv[1], "wb").write(struct.pack("<H", 0xF025) + entry * 6 + struct.pack("<ii", int(sys.argv[2]), int(sys.argv[3])))
PY
}

# settings FILE: "LEVEL MUSIC" as stored.
settings() {
    /usr/bin/python3 -c "import struct,sys; print(*struct.unpack_from('<ii', open(sys.argv[1],'rb').read(), 146))" "$1"
}

# Waits until the box in the middle of the screen (light grey, like every box) shows.
await_box() {
    await_pixel "$WORK/box.png" "$1" "$2" "192 192 192" && return 0
    echo "no box at $1,$2" >&2
    return 1
}

# ended_with_settings NAME LEVEL MUSIC: the program ended with 0 and the file holds
# the settings.
ended_with_settings() {
    await_end || { echo "$1: tanrok did not end" >&2; exit 1; }
    [[ $tanrok_status -eq 0 ]] || { echo "$1: tanrok ended with $tanrok_status" >&2; cat "$WORK/tanrok.err" >&2; exit 1; }
    local got
    got=$(settings "$WORK/data/Windows/Tanrokv1.hsc")
    [[ $got == "$2 $3" ]] || { echo "$1: the file holds the settings $got, not $2 $3" >&2; exit 1; }
    echo "ok: $1"
}

fresh_run() {
    stop_all
    rm -rf "$WORK/data"
    score_file "$WORK/data/Windows/Tanrokv1.hsc" 40012 40013
    start_xvfb 1024x768
    start_tanrok --scale 1 --random count --data-dir "$WORK/data"
}

# 1. SIGTERM under "Really Quit ?", after the level and the music were changed.
fresh_run
choose_easy
choose_music_off
choose_quit
await_box 470 290
kill -TERM "$tanrok_pid"
ended_with_settings "SIGTERM under Really Quit ?" 40011 40014

# 2. SIGTERM under the name dialog: a record time on the easy board chosen in the
# run; the name typed is never confirmed, so the record keeps the last name
# confirmed in the run (none) as Cancel does.
fresh_run
"$SOLVE" --level easy --after normal --random count >"$WORK/clicks"
choose_easy
while read -r _ x y; do press "$x" "$y"; done <"$WORK/clicks"
await_box 330 340
xdotool type --delay 50 "Zed"
kill -TERM "$tanrok_pid"
ended_with_settings "SIGTERM under the name dialog" 40011 40013
/usr/bin/python3 - "$WORK/data/Windows/Tanrokv1.hsc" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
seconds = struct.unpack_from("<i", data, 2)[0]
name = data[6:26].decode("utf-16-le").split("\0")[0]
assert 0 <= seconds < 9999, f"Easy 1 holds {seconds} s: no record was written"
assert name == "", f"Easy 1 is named {name!r}, a name nobody confirmed"
print(f"ok: the record of {seconds} s is kept without the unconfirmed name")
PY

# 3. SIGINT with the Option menu open.
fresh_run
choose_music_off
menu_option
# The Option title lit: its pop-up is open.
await_pixel "$WORK/menu.png" 60 4 "0 0 128" || { echo "the Option menu did not open" >&2; exit 1; }
kill -INT "$tanrok_pid"
ended_with_settings "SIGINT with a menu open" 40012 40014

# 4. SIGHUP in the main loop.
fresh_run
choose_easy
kill -HUP "$tanrok_pid"
ended_with_settings "SIGHUP in the main loop" 40011 40013

# 5. The X server killed under "Really Quit ?".
fresh_run
choose_easy
choose_music_off
choose_quit
await_box 470 290
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
ended_with_settings "the X server killed under Really Quit ?" 40011 40014
