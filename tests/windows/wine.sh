# Shared by the Wine test and the Windows screenshot tool: a Wine prefix of our own
# with a Wine desktop filling an Xvfb of our own, tanrok.exe in it, tanrok-probe
# beside it, and real X presses and keys aimed at the client area's pixels.
# Sourced, not run; needs EXE and PROBE (in the Windows build) and WORK (a scratch
# folder), and sources the desktop tests' helpers for the X server.
source "$(dirname "${BASH_SOURCE[0]}")/../desktop/desktop.sh"
# Wine answers slower than the native program: each step may take two minutes,
# well inside the test's own limit.
deadline_seconds=${TANROK_DESKTOP_DEADLINE:-120}

# A throwaway prefix; no offer to install .NET or a browser engine on its first start.
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
game_pid=""

fail() {
    echo "FAIL: $*" >&2
    if [[ -s $WORK/game.err ]]; then grep -v '^ALSA lib' "$WORK/game.err" | tail -20 >&2 || true; fi
    exit 1
}

stop_wine() {
    if [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid"; fi
    game_pid=""
    if [[ -d $WINEPREFIX ]]; then wineserver -k 2>/dev/null || true; fi
    stop_all
}

windows_path() { echo "Z:${1//\//\\}"; }

# until_ok COMMAND...: waits, generously for a loaded machine, until it succeeds.
until_ok() { eventually "$@"; }

probe() { wine "$PROBE" "$@" 2>/dev/null | tr -d '\r'; }
no_popup() { ! wine "$PROBE" popup >/dev/null 2>&1; }
no_box() { ! wine "$PROBE" box >/dev/null 2>&1; }

# start_wine: the X server, the prefix (its first start builds it, which takes a
# while, minutes on a loaded machine) with Wine's own fonts, and a Wine desktop of
# the screen's size, on which windows have the frames Windows draws.
start_wine() {
    start_xvfb 1024x768
    timeout 900 wineboot --init >"$WORK/wineboot.log" 2>&1 || fail "wineboot: $(tail -3 "$WORK/wineboot.log")"
    # Debian's Wine does not find its own fonts (fonts-wine) by itself; without them
    # the caption's buttons show letters instead of their symbols (Marlett).
    ln -sf /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    cat >"$WORK/desktop.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"
REG
    wine regedit /S "$(windows_path "$WORK/desktop.reg")" >/dev/null 2>&1 || fail "regedit refused the desktop"
    wineserver -w
}

# game_window_stands: sets line to the probe's report of the window once there is
# one; also ends the wait when the game has ended.
game_window_stands() {
    kill -0 "$game_pid" 2>/dev/null || return 0
    line=$(probe window) && [[ -n $line ]]
}
game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }

# start_game ARGS...: tanrok.exe in the background until its window stands, which
# must have a caption, a close box, a menu bar and a client area of 800 x 600;
# sets screen_x, screen_y (the root pixel of the Wine desktop's origin) and
# client_x, client_y (the root pixel of the client area's origin).
start_game() {
    wine "$EXE" "$@" >"$WORK/game.out" 2>"$WORK/game.err" &
    game_pid=$!
    line=""
    eventually game_window_stands || true
    kill -0 "$game_pid" 2>/dev/null || fail "tanrok.exe ended before its window stood"
    [[ -n $line ]] || fail "no window of tanrok.exe"
    local x y w h caption sysmenu menu
    read -r _ x y w h caption sysmenu menu <<<"$line"
    [[ "$w $h" == "800 600" ]] || fail "a client area of $w x $h, not the screen's 800 x 600"
    [[ "$caption $sysmenu $menu" == "caption=1 sysmenu=1 menu=1" ]] ||
        fail "the window has $caption $sysmenu $menu; a caption, a close box and a menu bar expected"
    eval "$(xdotool search --name "Wine desktop" getwindowgeometry --shell | grep -E '^[XY]=')"
    screen_x=$X
    screen_y=$Y
    client_x=$((screen_x + x))
    client_y=$((screen_y + y))
    park_pointer
}

# The pointer waits at the client area's bottom right, where the playfield shows
# only its background.
park_pointer() { xdotool mousemove $((client_x + 795)) $((client_y + 595)); }

# end_game STATUS: waits for tanrok.exe to end, with that exit status.
end_game() {
    local status=0
    eventually game_gone || fail "tanrok.exe did not end"
    wait "$game_pid" || status=$?
    game_pid=""
    [[ $status -eq $1 ]] || fail "tanrok.exe ended with $status, not $1"
}

press() {  # press X Y: a real press at a pixel of the client area
    xdotool mousemove $((client_x + $1)) $((client_y + $2)) click 1
    park_pointer
}

# open_menu KEY: a menu of the menu bar opened with Alt+KEY, until it stands.
open_menu() {
    xdotool key "alt+$1"
    until_ok probe popup >/dev/null || fail "no menu after Alt+$1"
}

# choose MENU ITEM: a command chosen by keys, as Alt+O then E.
choose() {
    open_menu "$1"
    xdotool key "$2"
    until_ok no_popup || fail "the menu stayed open after $2"
}

# screenshot X Y W H OUT: that rectangle of the Wine desktop, in screen pixels.
screenshot() {
    import -window root "$WORK/root.png"
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/frames.py" crop "$WORK/root.png" \
        $((screen_x + $1)) $((screen_y + $2)) "$3" "$4" "$5"
}
