#!/usr/bin/env bash
# The real tanrok on a 1920 x 1080 desktop of its own (Xvfb and openbox, which
# frames the window): the first window opens wholly on the screen, frame included,
# at the largest size of the screen's shape that the work area holds with that
# frame (about 1.7 times the device screen); a pair pressed at that factor goes;
# F11 fills the screen and a pair pressed there goes; with the About box open,
# Alt+Enter leaves fullscreen with the box still open and no title selected, and
# Enter then closes the box; a pair pressed back in the window goes, Ctrl+Z puts
# it back, Ctrl+N asks and Y deals; the close box ends the program with 0. Started
# with --fullscreen, it fills the screen, and F11 gives it the same fitted window.
# SHOTS (optional): a folder for the desktop's pictures.
set -euo pipefail
TANROK=$1
SOLVE=$2
SHOTS=${3:-}
WORK=$(mktemp -d /tmp/tanrok-desktop-XXXXXX)
here=$(dirname "$0")
source "$here/desktop.sh"
trap 'stop_all; rm -rf "$WORK"' EXIT

fail() { echo "$*" >&2; exit 1; }
teal="0 128 128"
grey="192 192 192"
# until_seen X Y "R G B": until the desktop shows that colour at the middle of
# device pixel (X, Y).
seen_is() { [[ $(seen "$1" "$2") == "$3" ]]; }
until_seen() { eventually seen_is "$@"; }
# remove_pair N: presses the Nth pair of the solution and waits for it to go.
remove_pair() {
    local x1 y1 x2 y2
    read -r _ x1 y1 < <(sed -n "$((2 * $1 - 1))p" "$WORK/clicks")
    read -r _ x2 y2 < <(sed -n "$((2 * $1))p" "$WORK/clicks")
    [[ $(seen "$x1" "$y1") != "$teal" ]] || fail "no tile at $x1,$y1 before pair $1"
    press "$x1" "$y1"
    press "$x2" "$y2"
    until_seen "$x1" "$y1" "$teal" && until_seen "$x2" "$y2" "$teal" || fail "pair $1 was not removed"
}
save_shot() { [[ -z $SHOTS ]] || import -window root "$SHOTS/$1"; }

random="count"
"$SOLVE" --level normal --random "$random" >"$WORK/clicks"
start_desktop 1920x1080
start_tanrok --random "$random" --data-dir "$WORK/data"

# The work area and the frame the window manager gave the window.
read -r area_x area_y area_w area_h < <(xprop -root -notype _NET_WORKAREA | sed 's/.*= //; s/, */ /g' | cut -d' ' -f1-4)
read -r left right top bottom < <(xprop -id "$wid" -notype _NET_FRAME_EXTENTS | sed 's/.*= //; s/, */ /g')
echo "work area ${area_w}x${area_h}+${area_x}+${area_y}, frame $left $right $top $bottom, window ${WIDTH}x${HEIGHT}+${win_x}+${win_y}"
((top > 0)) || fail "no frame: the window manager did not take the window"
((win_x - left >= area_x && win_y - top >= area_y)) || fail "the frame starts off the screen"
((win_x + WIDTH + right <= area_x + area_w && win_y + HEIGHT + bottom <= area_y + area_h)) ||
    fail "the frame ends off the screen"
# The largest picture of the screen's shape that the room left by the frame holds.
room_w=$((area_w - left - right))
room_h=$((area_h - top - bottom))
if ((room_w * 600 <= room_h * 800)); then
    want_w=$room_w want_h=$(((1200 * room_w + 800) / 1600))
else
    want_h=$room_h want_w=$(((1600 * room_h + 600) / 1200))
fi
((WIDTH == want_w && HEIGHT == want_h)) || fail "a ${WIDTH}x${HEIGHT} window, not ${want_w}x${want_h}"
((HEIGHT * 10 >= 600 * 17 && HEIGHT * 10 < 600 * 18)) || fail "not about 1.7 times the screen"
# Centred in the work area, frame included.
margin_left=$((win_x - left - area_x)) margin_right=$((area_x + area_w - win_x - WIDTH - right))
((margin_left - margin_right <= 1 && margin_right - margin_left <= 1)) || fail "not centred"
echo "ok: the first window fits the desktop at ${WIDTH}x${HEIGHT}"
fit_x=$win_x fit_y=$win_y

sleep 0.5
remove_pair 1
save_shot desktop-window.png
echo "ok: a pair removed at $((WIDTH * 100 / 800))/100 of the screen"

windowed_w=$WIDTH windowed_h=$HEIGHT
xdotool key F11
wait_size 1920 1080 || fail "F11 did not fill the screen"
((win_x == 0 && win_y == 0)) || fail "fullscreen at $win_x,$win_y"
sleep 0.5
remove_pair 2
save_shot desktop-fullscreen.png
echo "ok: F11 fills the screen and a pair is removed there"

# About by the keyboard: Alt, H (Help), Enter (About). The box's grey face lies
# under device pixel (325, 300).
xdotool key alt; sleep 0.3
xdotool key h; sleep 0.3
xdotool key Return
until_seen 325 300 "$grey" || fail "the About box did not open"
xdotool key alt+Return
wait_size "$windowed_w" "$windowed_h" || fail "Alt+Enter did not leave fullscreen with a box open"
sleep 0.5
[[ $(seen 325 300) == "$grey" ]] || fail "Alt+Enter closed the About box"
[[ $(seen 6 4) == "$grey" ]] || fail "Alt+Enter selected a title"
xdotool key Return
until_seen 325 300 "255 255 255" || fail "Enter did not close the About box after Alt+Enter"
echo "ok: Alt+Enter with the About box open leaves fullscreen and chooses nothing"

read -r _ x1 y1 < <(sed -n 5p "$WORK/clicks")
tile=$(seen "$x1" "$y1")
remove_pair 3
echo "ok: a pair removed back in the window"

# The shortcuts in the scaled window: Ctrl+Z puts the pair back; Ctrl+N asks its
# question and Y deals a full board.
xdotool key ctrl+z
until_seen "$x1" "$y1" "$tile" || fail "Ctrl+Z did not put the pair back"
remove_pair 3
xdotool key ctrl+n
until_seen 325 300 "$grey" || fail "Ctrl+N did not ask New Game ?"
[[ $(seen "$x1" "$y1") == "$teal" ]] || fail "Ctrl+N dealt before the answer"
xdotool key y
until_seen 325 300 "255 255 255" || fail "Y did not close the question"
read -r _ x0 y0 < <(sed -n 1p "$WORK/clicks")
[[ $(seen "$x0" "$y0") != "$teal" && $(seen "$x1" "$y1") != "$teal" ]] || fail "Y after Ctrl+N did not deal"
echo "ok: Ctrl+Z and Ctrl+N in the scaled window"

press 787 13
await_end || fail "after the close box"
[[ $tanrok_status -eq 0 ]] || fail "tanrok ended with $tanrok_status"
echo "ok: closed with 0"

# --fullscreen starts there; F11 then gives the window the same fitted size and
# place, and presses land in it.
start_tanrok --fullscreen --random "$random" --data-dir "$WORK/data"
((WIDTH == 1920 && HEIGHT == 1080 && win_x == 0 && win_y == 0)) ||
    fail "--fullscreen opened a ${WIDTH}x${HEIGHT} window at $win_x,$win_y"
xdotool key F11
wait_size "$windowed_w" "$windowed_h" || fail "F11 after --fullscreen did not give the fitted window"
((win_x == fit_x && win_y == fit_y)) || fail "F11 after --fullscreen put the window at $win_x,$win_y"
remove_pair 1
press 787 13
await_end || fail "after the close box"
[[ $tanrok_status -eq 0 ]] || fail "tanrok ended with $tanrok_status"
echo "ok: --fullscreen, then the fitted window"
