#!/usr/bin/env bash
# The real tanrok under an Xvfb of its own, seen as a desktop sees it: the window's
# title, its class (WM_CLASS), which must be the desktop entry's StartupWMClass so
# that the desktop matches the window to its entry (also when the program file has
# another name, which SDL would take for the class), and its own icon
# (_NET_WM_ICON), which must be the committed 128-pixel desktop icon, pixel for
# pixel, not the class icon's 16-pixel image.
set -euo pipefail
TANROK=$1
SOURCE=$2
WORK=$(mktemp -d /tmp/tanrok-desktop-XXXXXX)
here=$(dirname "$0")
source "$here/desktop.sh"
trap 'stop_all; rm -rf "$WORK"' EXIT
fail() { echo "$*" >&2; exit 1; }

# A copy under another name: the class must not follow the file's name.
cp "$TANROK" "$WORK/tanrok-under-another-name"
TANROK=$WORK/tanrok-under-another-name
start_xvfb 1024x768
start_tanrok --scale 1 --data-dir "$WORK/data"

title=$(xprop -id "$wid" -notype -f _NET_WM_NAME 8u ' $0\n' _NET_WM_NAME)
[[ $title == '_NET_WM_NAME "Tanrok for CE"' ]] || fail "the title is: $title"

entry=$SOURCE/res/io.github.tanrok.Tanrok.desktop
wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ -n $wanted ]] || fail "the desktop entry sets no StartupWMClass"
# WM_CLASS holds the instance name, then the class.
class=$(xprop -id "$wid" -notype -f WM_CLASS 8s ' $1\n' WM_CLASS | sed 's/^WM_CLASS "\(.*\)"$/\1/')
[[ $class == "$wanted" ]] || fail "the window's class is '$class', the desktop entry's StartupWMClass '$wanted'"

# The icon property: width, height, then one 0xAARRGGBB value a pixel.
xprop -id "$wid" -notype -f _NET_WM_ICON 32x ' $0+\n' _NET_WM_ICON >"$WORK/icon.txt"
/usr/bin/python3 - "$WORK/icon.txt" "$SOURCE/res/icons/128x128/tanrok.png" <<'PY'
import sys
from PIL import Image
values = [int(v, 16) for v in open(sys.argv[1]).read().split(None, 1)[1].split(",")]
png = Image.open(sys.argv[2]).convert("RGBA")
if values[:2] != [png.width, png.height]:
    sys.exit(f"the window's icon is {values[0]} x {values[1]}, not {png.width} x {png.height}")
pixels = values[2:]
if len(pixels) != png.width * png.height:
    sys.exit(f"the window's icon holds {len(pixels)} pixels")
for i, (r, g, b, a) in enumerate(png.getdata()):
    want = a << 24 | r << 16 | g << 8 | b
    # Where a pixel is wholly transparent its colour does not count.
    if (pixels[i] >> 24, pixels[i] if a else 0) != (a, want if a else 0):
        sys.exit(f"the window's icon differs from the file at pixel {i % png.width}, {i // png.width}: "
                 f"{pixels[i]:08x}, not {want:08x}")
PY
