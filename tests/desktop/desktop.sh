# Shared by the desktop tests and the screenshot tool: an Xvfb of our own on a free
# display, the real tanrok in it, and real X events aimed at device pixels.
# Sourced, not run; needs TANROK (the program) and WORK (a scratch folder).

xvfb_pid=""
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

stop_all() {
    if [[ -n $tanrok_pid ]] && kill -0 "$tanrok_pid" 2>/dev/null; then kill "$tanrok_pid"; wait "$tanrok_pid" 2>/dev/null; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    tanrok_pid=""
    xvfb_pid=""
}

# start_tanrok ARGS...: the program in the background; waits for its window and
# sets win_x, win_y, scale, off_x, off_y (device pixel p lies at win + off + p*scale).
# In a sanitizer build the program is checked for memory errors and leaks alike.
start_tanrok() {
    "$TANROK" "$@" >"$WORK/tanrok.out" 2>"$WORK/tanrok.err" &
    tanrok_pid=$!
    local wid=""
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
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    win_x=$X
    win_y=$Y
    scale=$((WIDTH / 800 < HEIGHT / 600 ? WIDTH / 800 : HEIGHT / 600))
    ((scale >= 1)) || scale=1
    off_x=$(((WIDTH - 800 * scale) / 2))
    off_y=$(((HEIGHT - 600 * scale) / 2))
    # A slow build (a sanitizer's, on a loaded machine) maps the window some time
    # before it draws its first frame and reads its first input: wait, up to
    # 10 s, for the command bar's grey at device pixel (6, 4).
    for _ in $(seq 1 40); do
        shot "$WORK/first-frame.png"
        [[ $(pixel "$WORK/first-frame.png" 6 4) == "192 192 192" ]] && break
        sleep 0.25
    done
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

press() {  # press X Y: a real click at a device pixel
    xdotool mousemove $((win_x + off_x + $1 * scale + scale / 2)) $((win_y + off_y + $2 * scale + scale / 2))
    sleep 0.05
    xdotool click 1
    sleep 0.15
}

# shot FILE: the device screen as the desktop shows it, cut out of the root window.
shot() {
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
