#!/usr/bin/env bash
# tanrok.exe, the Windows build, played under Wine as a Windows user would: real X
# presses and keys on a Wine desktop in an Xvfb of its own, in a Wine prefix of its
# own. A pair removed, the Option menu's marks before and after three option
# commands, Quit answered Yes, and the score file read back from the prefix's
# application data byte for byte; then a stored file under --data-dir, its level's
# board cleared, a name typed into the name dialog, the table shown and the game
# ended by the window's close box; and the command line's refusals. Every frame is
# compared with the headless program's shot of the same moment under the same
# random source. Usage: wine_test.sh WINDOWS_BUILD TANROK_SCRIPT TANROK_SOLVE
set -euo pipefail
WINDOWS_BUILD=${TANROK_WINDOWS_BUILD:-$1}
SCRIPT=$2
SOLVE=$3
EXE=$WINDOWS_BUILD/tanrok.exe
PROBE=$WINDOWS_BUILD/tanrok-probe.exe
here=$(dirname "$0")
for program in "$EXE" "$PROBE"; do
    [[ -f $program ]] || { echo "no $program: build it first with 'make windows'" >&2; exit 1; }
done
WORK=$(mktemp -d /tmp/tanrok-wine-XXXXXX)
source "$here/wine.sh"
trap 'stop_wine; rm -rf "$WORK"' EXIT

frames() { /usr/bin/python3 "$here/frames.py" "$@"; }
hex_of() { od -An -v -tx1 "$1" | tr -d ' \n'; }

# expect_frame NAME: until the client area equals the headless shot NAME.png.
same_now() {
    screenshot $((client_x - screen_x)) $((client_y - screen_y)) 800 600 "$WORK/wine-$1.png"
    frames same "$WORK/wine-$1.png" "$WORK/headless/$1.png" "$WORK/clock" >"$WORK/same.log"
}
expect_frame() {
    until_ok same_now "$1" || fail "frame '$1' is not the headless program's: $(cat "$WORK/same.log")"
    echo "ok: frame '$1' is the headless program's, $(cat "$WORK/same.log")"
}

# expect_marks "MARKED of COUNT": the marked items of the Option menu, counted from 0.
expect_marks() {
    open_menu o
    local x y w h got
    read -r _ x y w h < <(probe popup)
    screenshot "$x" "$y" "$w" "$h" "$WORK/popup.png"
    got=$(frames marks "$WORK/popup.png")
    xdotool key Escape Escape
    until_ok no_popup || fail "the Option menu stayed open"
    [[ $got == "$1" ]] ||
        fail "Option menu marks '$got', not '$1' (0 Gravity, 1 Easy, 2 Normal, 3 BGM ON, 4 BGM OFF)"
    echo "ok: Option menu marks $got"
}

# expect_box "CAPTION | TEXT": until that box or dialog is open; a TEXT of "*" is any.
box_is() {
    local line
    line=$(probe box | head -1)
    if [[ $1 == *'| *' ]]; then [[ $line == "box ${1%\*}"* ]]; else [[ $line == "box $1" ]]; fi
}
expect_box() { until_ok box_is "$1" || fail "no box '$1' (seen: $(probe box | head -1))"; }

# ---- the headless program's frames of the same moments ----------------------------

# A fixed list whose length no deal divides, so that every deal differs.
random=$(/usr/bin/python3 -c 'import random; r = random.Random(18); print("list:" + ",".join(str(r.getrandbits(32)) for _ in range(331)))')
printf 'state\nboard\nclose\n' | "$SCRIPT" --random "$random" --data-dir "$WORK/deal" - >"$WORK/deal.log"
probe_deal "$WORK/deal.log"
x1=$(centre_x "$c1") y1=$(centre_y "$r1") x2=$(centre_x "$c2") y2=$(centre_y "$r2")

# The stored file of the second game: Easy and BGM OFF, and one time in the table,
# 999 s by Mei, which the cleared board beats.
nobody=0f2700006e006f0062006f00640079000000000000000000
mei=e70300004d00650069000000000000000000000000000000
stored=25f0${mei}${nobody}${nobody}${nobody}${nobody}${nobody}4b9c00004e9c0000
mkdir -p "$WORK/data/Windows" "$WORK/stored/Windows" "$WORK/headless" "$WORK/clock"
for dir in data stored; do
    /usr/bin/python3 -c "import sys; open(sys.argv[1], 'wb').write(bytes.fromhex('$stored'))" \
        "$WORK/$dir/Windows/Tanrokv1.hsc"
done

clock_steps=120
{
    echo "shot $WORK/headless/start.png"
    echo "click $x1 $y1"
    echo "shot $WORK/headless/selected.png"
    echo "click $x2 $y2"
    echo "shot $WORK/headless/removed.png"
    echo "command 40011"
    echo "shot $WORK/headless/easy.png"
    echo "command 40014"
    echo "shot $WORK/headless/bgm-off.png"
    echo "command 40006"
    echo "shot $WORK/headless/gravity.png"
    # The clock's faces over two minutes of one game.
    for ((s = 0; s <= clock_steps; ++s)); do echo "shot $WORK/clock/$s.png"; echo "wait 1000"; done
    echo close
} >"$WORK/first.script"
"$SCRIPT" --random "$random" --data-dir "$WORK/first" "$WORK/first.script" >"$WORK/first.log" ||
    fail "the headless program: $(tail -3 "$WORK/first.log")"
frames clock "$WORK/clock" $(for ((s = 0; s <= clock_steps; ++s)); do echo "$WORK/clock/$s.png"; done)
printf 'shot %s\nclose\n' "$WORK/headless/stored.png" |
    "$SCRIPT" --random "$random" --data-dir "$WORK/stored" - >"$WORK/stored.log"
"$SOLVE" --level easy --random "$random" >"$WORK/easy.clicks"
# Each moment shows something new, or its comparison would prove nothing.
previous=""
for moment in start selected removed easy bgm-off gravity; do
    [[ -z $previous ]] || frames differ "$WORK/headless/$previous.png" "$WORK/headless/$moment.png" || fail "$moment"
    previous=$moment
done

# ---- Wine ---------------------------------------------------------------------------

start_wine
# The command line: refusals before any window, with the Linux programs' messages.
while IFS='|' read -r args status stream text; do
    status_now=0
    # shellcheck disable=SC2086
    wine "$EXE" $args >"$WORK/cli.out" 2>"$WORK/cli.err" || status_now=$?
    [[ $status_now -eq $status ]] || fail "tanrok.exe $args ended with $status_now, not $status"
    first=$(grep -v '^ALSA lib' "$WORK/cli.$stream" | head -1 | tr -d '\r')
    [[ $first == "$text" ]] || fail "tanrok.exe $args said '$first', not '$text'"
    echo "ok: tanrok.exe $args: $status, '$text'"
done <<'CASES'
--bogus|2|err|tanrok: unknown option --bogus
--random nope|2|err|tanrok: --random needs zero, count or list:V,V,... with 32-bit values, not 'nope'
--data-dir|2|err|tanrok: --data-dir needs a folder
--version|0|out|tanrok 0.20
CASES

# The first game, on a new score file in the prefix's application data.
start_game --random "$random"
expect_frame start
press "$x1" "$y1"
expect_frame selected
press "$x2" "$y2"
expect_frame removed
expect_marks "2 3 of 5"
choose o e
expect_frame easy
choose o f
expect_frame bgm-off
choose o g
expect_frame gravity
expect_marks "0 1 4 of 5"
choose f q
expect_box "[File]-[Quit] | Really Quit ?"
xdotool key Return
end_game 0
score_files=("$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Tanrok/Windows/Tanrokv1.hsc)
[[ -f ${score_files[0]} ]] || fail "no score file in the prefix's application data"
expected=25f0${nobody}${nobody}${nobody}${nobody}${nobody}${nobody}4b9c00004e9c0000
[[ $(hex_of "${score_files[0]}") == "$expected" ]] ||
    fail "the score file holds $(hex_of "${score_files[0]}"), not $expected"
echo "ok: Quit answered Yes ended with 0; the score file holds Easy, BGM OFF and six empty slots"

# The second game, on the stored file under --data-dir: its options marked from the
# start and its level dealt; the board cleared, named Aiko in the name dialog, the
# table shown, the window closed by its close box, and the new time in the file.
start_game --random "$random" --data-dir "$(windows_path "$WORK/data")"
expect_marks "1 4 of 5"
expect_frame stored
while read -r _ x y; do press "$x" "$y"; done <"$WORK/easy.clicks"
expect_box "Dialog | Your Name ?"
xdotool type --delay 50 "Aiko"
xdotool key Return
expect_box "High Score | *"
xdotool key Return
until_ok no_box || fail "the table stayed open"
read -r _ close_x close_y < <(probe closebox) || fail "no close box"
xdotool mousemove $((screen_x + close_x)) $((screen_y + close_y)) click 1
end_game 0
# The new time with Aiko, then Mei's time with her name copied over the second
# slot's "nobody", whose last units stay behind the terminator.
aiko=410069006b006f00000000000000000000000000
mei_second=e70300004d00650069000000640079000000000000000000
recorded=$(hex_of "$WORK/data/Windows/Tanrokv1.hsc")
[[ $recorded =~ ^25f0([0-9a-f]{8})${aiko}${mei_second}${nobody}${nobody}${nobody}${nobody}4b9c00004e9c0000$ ]] ||
    fail "the stored file holds $recorded after the record"
seconds=$((16#${BASH_REMATCH[1]:6:2}${BASH_REMATCH[1]:4:2}${BASH_REMATCH[1]:2:2}${BASH_REMATCH[1]:0:2}))
((seconds < 999)) || fail "the record holds $seconds s"
echo "ok: the record of $seconds s by Aiko is first, Mei's second; the close box ended with 0"
