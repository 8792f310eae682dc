#!/usr/bin/python3
"""Generates every art file of res/: the panel and tile sheets, the three sounds,
the icon with its desktop PNGs. Its output is committed, so the build never runs
it; run it again after changing the artwork:

    /usr/bin/python3 tools/artgen/artgen.py [--res DIR] [--preview DIR]

--preview writes enlarged PNGs of the sheets and the icon for looking at."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import formats  # noqa: E402
import icon  # noqa: E402
import panel  # noqa: E402
import sounds  # noqa: E402
import tiles  # noqa: E402


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=os.path.normpath(os.path.join(here, "..", "..", "res")))
    ap.add_argument("--preview", help="folder for enlarged PNG previews")
    args = ap.parse_args()
    res = args.res

    panel_sheet = panel.build()
    tile_sheet = tiles.build()
    write(os.path.join(res, "panel.bmp"), formats.bmp_4bpp(panel_sheet))
    write(os.path.join(res, "tiles.bmp"), formats.bmp_4bpp(tile_sheet))

    write(os.path.join(res, "bgm.wav"), formats.wav_pcm8(sounds.bgm()))
    write(os.path.join(res, "deadend.wav"), formats.wav_pcm8(sounds.deadend()))
    write(os.path.join(res, "clear.wav"), formats.wav_pcm8(sounds.clear()))

    icons = {size: icon.build(size) for size in icon.SIZES}
    # The program's own icon resource holds the 32 and the 16 pixel images only.
    write(os.path.join(res, "tanrok.ico"), formats.ico([icons[32], icons[16]]))
    for size in icon.SIZES:
        canvas, transparent = icons[size]
        path = os.path.join(res, "icons", f"{size}x{size}", "tanrok.png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        formats.to_rgba_image(canvas, transparent).save(path, optimize=True)

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        formats.to_rgba_image(panel_sheet, scale=3).save(os.path.join(args.preview, "panel.png"))
        formats.to_rgba_image(tile_sheet, scale=3).save(os.path.join(args.preview, "tiles.png"))
        for size, (canvas, transparent) in icons.items():
            formats.to_rgba_image(canvas, transparent, scale=8).save(
                os.path.join(args.preview, f"icon{size}.png"))


if __name__ == "__main__":
    main()
