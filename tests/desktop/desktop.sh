# Shared by the desktop tests and the screenshot tool: an Xvfb of our own on a free
# display, the real tanrok in it, and real X events aimed at device pixels.
# Sourced, not run; needs TANROK (the program) and WORK (a scratch folder).

xvfb_pid=""
wm_pid=""
tanrok_pid=""

# The server picks a free display itself (-displayfd), so tests that start at the
# same moment never share one.
start_xvfb() {  # start_xvfb WxH
    : >"$WORK/display"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        if [[ -s $WORK/display ]]; then
            export DISPLAY=":$(head -1 "$WORK/display")"
            xdpyinfo >/dev/null 2>&1 && return 0
        fi
        sleep 0.1
    done
    echo "Xvfb did not start" >&2
    return 1
}

# start_desktop [WxH]: a desktop (1920x1080 unless told) with a window manager,
# openbox, which frames the windows, publishes the usable area and makes windows
# fullscreen when they ask. Its own settings are left out: it runs with the
# system's defaults, from a configuration folder of the test's.
start_desktop() {
    start_xvfb "${1:-1920x1080}" || return 1
    mkdir -p "$WORK/config"
    XDG_CONFIG_HOME="$WORK/config" openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    wm_pid=$!
    # Ready once the root window names the manager's check window and that window
    # names itself back.
    local check=""
    for _ in $(seq 1 100); do
        check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
        if [[ -n $check ]] && xprop -id "$check" -notype _NET_WM_NAME 2>/dev/null | grep -q '"Openbox"'; then
            return 0
        fi
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "openbox did not start" >&2
    cat "$WORK/openbox.log" >&2
    return 1
}

stop_all() {
    if [[ -n $tanrok_pid ]] && kill -0 "$tanrok_pid" 2>/dev/null; then kill "$tanrok_pid"; wait "$tanrok_pid" 2>/dev/null; fi
    if [[ -n $wm_pid ]]; then kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    tanrok_pid=""
    wm_pid=""
    xvfb_pid=""
}

# start_tanrok ARGS...: the program in the background; waits for its window and
# sets wid and its geometry (window_geometry). In a sanitizer build the program is
# checked for memory errors and leaks alike.
start_tanrok() {
    fixed_scale=0
    local previous=""
    for a in "$@"; do
        [[ $previous == --scale ]] && fixed_scale=$a
        [[ $a == --scale=* ]] && fixed_scale=${a#--scale=}
        previous=$a
    done
    [[ $fixed_scale == fit ]] && fixed_scale=0
    "$TANROK" "$@" >"$WORK/tanrok.out" 2>"$WORK/tanrok.err" &
    tanrok_pid=$!
    wid=""
    # Generous: under a fully loaded machine the window can take seconds to map.
    for _ in $(seq 1 300); do
        wid=$(xdotool search --name "Tanrok for CE" 2>/dev/null | head -1) && [[ -n $wid ]] && break
        kill -0 "$tanrok_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -z $wid ]]; then
        echo "no tanrok window" >&2
        kill -0 "$tanrok_pid" 2>/dev/null || { wait "$tanrok_pid"; echo "tanrok ended with status $?" >&2; }
        cat "$WORK/tanrok.err" >&2
        return 1
    fi
    sleep 0.5
    window_geometry
}

# window_geometry: the window's drawable area on the root window (win_x, win_y,
# WIDTH, HEIGHT) and the picture in it (off_x, off_y, pic_w, pic_h; scale, the
# whole factor, or 0 between them), worked out here by the rule the program
# follows: fitted (the largest picture of the screen's shape, at a whole factor
# when within a pixel of it) or at the fixed factor of its --scale.
window_geometry() {
    local info
    info=$(xwininfo -id "$wid")
    win_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    win_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
    if ((fixed_scale >= 1)); then
        pic_w=$((800 * fixed_scale))
        pic_h=$((600 * fixed_scale))
    elif ((WIDTH * 600 <= HEIGHT * 800)); then
        pic_w=$WIDTH
        pic_h=$(((1200 * WIDTH + 800) / 1600))
    else
        pic_h=$HEIGHT
        pic_w=$(((1600 * HEIGHT + 600) / 1200))
    fi
    local k=$((WIDTH / 800 < HEIGHT / 600 ? WIDTH / 800 : HEIGHT / 600))
    if ((fixed_scale == 0 && k >= 1 && pic_w - 800 * k <= 1 && pic_h - 600 * k <= 1)); then
        pic_w=$((800 * k))
        pic_h=$((600 * k))
    fi
    # floor((W - w) / 2), also below 0
    off_x=$(((WIDTH - pic_w) >= 0 ? (WIDTH - pic_w) / 2 : -((pic_w - WIDTH + 1) / 2)))
    off_y=$(((HEIGHT - pic_h) >= 0 ? (HEIGHT - pic_h) / 2 : -((pic_h - HEIGHT + 1) / 2)))
    scale=0
    ((pic_w % 800 == 0 && pic_h % 600 == 0 && pic_w / 800 == pic_h / 600)) && scale=$((pic_w / 800))
    return 0
}

# wait_size W H: waits up to 10 s for the window to have that size; its geometry
# taken anew (window_geometry).
wait_size() {
    for _ in $(seq 1 40); do
        window_geometry
        ((WIDTH == $1 && HEIGHT == $2)) && return 0
        sleep 0.25
    done
    return 1
}

# await_end: waits up to 10 s for the program to end, then takes its exit status
# into tanrok_status (a program still running is killed and fails the test).
await_end() {
    for _ in $(seq 1 100); do kill -0 "$tanrok_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$tanrok_pid" 2>/dev/null; then
        echo "tanrok did not end" >&2
        return 1
    fi
    tanrok_status=0
    wait "$tanrok_pid" || tanrok_status=$?
    tanrok_pid=""
}

# The window pixel that shows the middle of device pixel X (or Y): the one under
# the pixel's scaled centre.
window_x() { echo $((win_x + off_x + ((2 * $1 + 1) * pic_w) / 1600)); }
window_y() { echo $((win_y + off_y + ((2 * $1 + 1) * pic_h) / 1200)); }

press() {  # press X Y: a real click at a device pixel
    xdotool mousemove "$(window_x "$1")" "$(window_y "$2")"
    sleep 0.05
    xdotool click 1
    sleep 0.15
}

# shot FILE: the device screen as the desktop shows it, cut out of the root window
# (at a whole factor).
shot() {
    ((scale >= 1)) || { echo "shot: the picture is not at a whole factor" >&2; return 1; }
    import -window root "$WORK/root.png"
    /usr/bin/python3 - "$WORK/root.png" "$1" "$((win_x + off_x))" "$((win_y + off_y))" "$scale" <<'PY'
import sys
from PIL import Image
root, out, x, y, s = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
Image.open(root).convert("RGB").crop((x, y, x + 800 * s, y + 600 * s)).resize((800, 600), Image.NEAREST).save(out)
PY
}

pixel() {  # pixel FILE X Y: "R G B" of a device pixel in a shot
    /usr/bin/python3 -c "from PIL import Image; print(*Image.open('$1').getpixel(($2, $3))[:3])"
}

# probe_deal LOG: from the log of "state" and "board" on the headless program, the
# playfield origin (ox, oy) and the first two equal faces side by side, which always
# join (c1 r1 c2 r2).
probe_deal() {
    read -r ox oy < <(sed -n 's/.* origin=\([-0-9]*\),\([-0-9]*\)$/\1 \2/p' "$1")
    read -r c1 r1 c2 r2 < <(grep -E '^[0-9. ]+$' "$1" | head -8 | awk '
        { for (c = 1; c <= NF; ++c) cell[c, NR] = $c }
        END {
            for (r = 1; r <= 8; ++r) for (c = 1; c <= 18; ++c) {
                if (c < 18 && cell[c, r] == cell[c + 1, r]) { print c, r, c + 1, r; exit }
                if (r < 8 && cell[c, r] == cell[c, r + 1]) { print c, r, c, r + 1; exit }
            }
        }')
    [[ -n ${r2:-} ]] || { echo "no adjacent pair on this deal" >&2; return 1; }
}
# The screen pixel in the middle of cell (C, R), after probe_deal.
centre_x() { echo $((ox + 80 + 34 * ($1 - 1) + 17)); }
centre_y() { echo $((oy + 90 + 44 * ($1 - 1) + 22)); }
