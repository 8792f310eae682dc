# Shared by the desktop tests and the screenshot tool: an Xvfb of our own on a free
# display, the real tanrok in it, and real X events aimed at device pixels.
# Sourced, not run; needs TANROK (the program) and WORK (a scratch folder).

xvfb_pid=""
wm_pid=""
tanrok_pid=""

# How long one step may take: generous, since on a fully loaded machine mapping a
# window or answering a key can take many seconds. Every wait below is on a
# condition and ends as soon as it holds.
deadline_seconds=${TANROK_DESKTOP_DEADLINE:-60}

# eventually CMD...: runs CMD until it succeeds; fails after deadline_seconds.
eventually() {
    local end=$((SECONDS + deadline_seconds))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}

# The server picks a free display itself (-displayfd), so tests that start at the
# same moment never share one.
xvfb_ready() {
    kill -0 "$xvfb_pid" 2>/dev/null || return 2
    [[ -s $WORK/display ]] || return 1
    export DISPLAY=":$(head -1 "$WORK/display")"
    xdpyinfo >/dev/null 2>&1
}
start_xvfb() {  # start_xvfb WxH
    : >"$WORK/display"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    xvfb_pid=$!
    eventually xvfb_ready && return 0
    echo "Xvfb did not start" >&2
    cat "$WORK/xvfb.log" >&2
    return 1
}

# start_desktop [WxH]: a desktop (1920x1080 unless told) with a window manager,
# openbox, which frames the windows, publishes the usable area and makes windows
# fullscreen when they ask. Its own settings are left out: it runs with the
# system's defaults, from a configuration folder of the test's.
# Ready once the root window names the manager's check window and that window
# names itself back.
openbox_ready() {
    kill -0 "$wm_pid" 2>/dev/null || return 2
    local check
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
    [[ -n $check ]] && xprop -id "$check" -notype _NET_WM_NAME 2>/dev/null | grep -q '"Openbox"'
}
start_desktop() {
    start_xvfb "${1:-1920x1080}" || return 1
    mkdir -p "$WORK/config"
    XDG_CONFIG_HOME="$WORK/config" openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    wm_pid=$!
    eventually openbox_ready && return 0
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
# its first frame, and sets wid and its geometry (window_geometry). In a sanitizer
# build the program is checked for memory errors and leaks alike.
tanrok_window() {  # sets wid once the program's window is mapped; fails once the program ended
    kill -0 "$tanrok_pid" 2>/dev/null || return 0
    wid=$(xdotool search --onlyvisible --name "Tanrok for CE" 2>/dev/null | head -1)
    [[ -n $wid ]]
}
# The playfield's teal background in the screen's bottom left corner (at any
# factor: a filtered picture of a plain area is that area's colour): the first
# frame is shown.
tanrok_painted() {
    kill -0 "$tanrok_pid" 2>/dev/null || return 0
    window_geometry
    [[ $(seen 5 590) == "0 128 128" ]]
}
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
    eventually tanrok_window || true
    if [[ -z $wid ]] || ! kill -0 "$tanrok_pid" 2>/dev/null; then
        echo "no tanrok window; the display's windows:" >&2
        xwininfo -root -tree 2>&1 | head -20 >&2 || true
        kill -0 "$tanrok_pid" 2>/dev/null || { wait "$tanrok_pid" && echo "tanrok ended with status 0" >&2 || echo "tanrok ended with status $?" >&2; }
        cat "$WORK/tanrok.err" >&2
        return 1
    fi
    if ! eventually tanrok_painted || ! kill -0 "$tanrok_pid" 2>/dev/null; then
        echo "the tanrok window shows no first frame" >&2
        cat "$WORK/tanrok.err" >&2
        return 1
    fi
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

# wait_size W H: waits for the window to have that size; its geometry taken anew
# (window_geometry).
window_has_size() { window_geometry && ((WIDTH == $1 && HEIGHT == $2)); }
wait_size() { eventually window_has_size "$@"; }

tanrok_gone() { ! kill -0 "$tanrok_pid" 2>/dev/null; }
# await_end: waits for the program to end, then takes its exit status into
# tanrok_status (a program still running at the deadline is killed and fails the
# test).
await_end() {
    if ! eventually tanrok_gone; then
        echo "tanrok did not end" >&2
        return 1
    fi
    tanrok_status=0
    wait "$tanrok_pid" || tanrok_status=$?
    tanrok_pid=""
}

# await_pixel FILE X Y "R G B": shots into FILE until the device pixel has that colour.
pixel_is() { shot "$1" && [[ $(pixel "$1" "$2" "$3") == "$4" ]]; }
await_pixel() { eventually pixel_is "$@"; }
# await_shot FILE CHECK ARGS...: shots into FILE until CHECK FILE ARGS... succeeds.
shot_passes() {
    local file=$1 check=$2
    shift 2
    shot "$file" && "$check" "$file" "$@"
}
await_shot() { eventually shot_passes "$@"; }

# The window pixel that shows the middle of device pixel X (or Y): the one under
# the pixel's scaled centre.
window_x() { echo $((win_x + off_x + ((2 * $1 + 1) * pic_w) / 1600)); }
window_y() { echo $((win_y + off_y + ((2 * $1 + 1) * pic_h) / 1200)); }

press() {  # press X Y: a real click at a device pixel
    xdotool mousemove --sync "$(window_x "$1")" "$(window_y "$2")"
    xdotool click 1
}

# seen X Y: "R G B" that the desktop shows at the middle of device pixel (X, Y),
# at any factor.
seen() {
    import -window root "$WORK/root.png"
    pixel "$WORK/root.png" "$(window_x "$1")" "$(window_y "$2")"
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

pixel() {  # pixel FILE X Y: "R G B" of a pixel in a picture
    /usr/bin/python3 -c "from PIL import Image; print(*Image.open('$1').convert('RGB').getpixel(($2, $3)))"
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
