#!/usr/bin/env bash
# The real tanrok under an Xvfb of its own, its window resized to sizes around the
# screen's (one pixel short in either direction or both, one pixel over) and down
# to 1 x 1: it keeps running through every size, each picture shows the screen at
# the offset floor((W - 800) / 2), floor((H - 600) / 2), and at full size again the
# close box still ends it with exit code 0.
set -euo pipefail
TANROK=$1
WORK=$(mktemp -d /tmp/tanrok-desktop-XXXXXX)
here=$(dirname "$0")
source "$here/desktop.sh"
trap 'stop_all; rm -rf "$WORK"' EXIT

start_xvfb 1024x768
start_tanrok --random count --scale 1 --data-dir "$WORK/data"
wid=$(xdotool search --name "Tanrok for CE" | head -1)
# The title and the board (device rows 30 to 440) stay as they are while nobody
# presses; the clock below them changes every second.
shot "$WORK/reference.png"

# same_as_reference W H: the window of W x H shows the reference's pixels at the
# centred offset, wherever the two overlap.
same_as_reference() {
    import -window root "$WORK/root.png"
    /usr/bin/python3 - "$WORK/root.png" "$WORK/reference.png" "$win_x" "$win_y" "$1" "$2" <<'PY'
import sys
from PIL import Image
root = Image.open(sys.argv[1]).convert("RGB")
ref = Image.open(sys.argv[2]).convert("RGB")
wx, wy, w, h = map(int, sys.argv[3:])
ox, oy = (w - 800) // 2, (h - 600) // 2
x0, x1 = max(0, -ox), min(800, w - ox)
y0, y1 = max(30, -oy), min(440, h - oy)
if x0 >= x1 or y0 >= y1:
    sys.exit(0)
seen = root.crop((wx + x0 + ox, wy + y0 + oy, wx + x1 + ox, wy + y1 + oy))
want = ref.crop((x0, y0, x1, y1))
sys.exit(0 if seen.tobytes() == want.tobytes() else 1)
PY
}

for size in "800 599" "799 599" "801 599" "799 600" "1 1" "800 600"; do
    read -r w h <<<"$size"
    xdotool windowsize "$wid" "$w" "$h"
    ok=""
    for _ in $(seq 1 40); do
        sleep 0.25
        kill -0 "$tanrok_pid" 2>/dev/null || break
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        if [[ $WIDTH -eq $w && $HEIGHT -eq $h ]] && same_as_reference "$w" "$h"; then
            ok=yes
            break
        fi
    done
    if ! kill -0 "$tanrok_pid" 2>/dev/null; then
        status=0
        wait "$tanrok_pid" || status=$?
        tanrok_pid=""
        echo "tanrok ended with status $status in a $w x $h window" >&2
        cat "$WORK/tanrok.err" >&2
        exit 1
    fi
    [[ -n $ok ]] || { echo "a $w x $h window does not show the screen at its centred place" >&2; exit 1; }
    echo "ok: $w x $h"
done

press 787 13
await_end
[[ $tanrok_status -eq 0 ]] || { echo "tanrok ended with $tanrok_status" >&2; exit 1; }
[[ -s $WORK/data/Windows/Tanrokv1.hsc ]] || { echo "no score file written" >&2; exit 1; }
echo "ok: closed with status 0"
