#!/usr/bin/env python3
"""The Wine test's pictures: the client area cut out of a screenshot, the clock's
pixels measured on the headless host, a frame of tanrok.exe compared with the
headless host's shot of the same moment, and the check marks of an open menu.

  frames.py crop ROOT.png X Y W H OUT.png        the rectangle at (X, Y) of W x H
  frames.py clock OUT_DIR SHOT_0.png SHOT_1.png ... the clock's region and its faces
  frames.py same FRAME.png SHOT.png CLOCK_DIR     exit 0 when the frames are equal
  frames.py differ SHOT.png SHOT.png              exit 0 when the two shots differ
  frames.py marks POPUP.png                       the marked items of a menu, top first

Frames are compared below the band at the top of the screen that the handheld's
command bar covers; under Wine the menu bar is the window's own, above the client
area, and the band shows the playfield's background. The clock counts the seconds
of each game, which pass at their own pace under Wine and in virtual time on the
headless host: its region, measured as the pixels that change while the headless
program only waits, is compared with each of the faces the clock showed there.
"""
import sys

from PIL import Image, ImageChops

SCREEN = (800, 600)
COMMAND_BAR_BAND = 26


def crop(root, x, y, width, height, out):
    Image.open(root).convert("RGB").crop((x, y, x + width, y + height)).save(out)


def clock(out_dir, shots):
    """Saves the clock's region (box.txt) and its face in each shot (faces.png)."""
    frames = [Image.open(s).convert("RGB") for s in shots]
    box = None
    for frame in frames[1:]:
        changed = ImageChops.difference(frames[0], frame).getbbox()
        if changed is not None:
            box = changed if box is None else (min(box[0], changed[0]), min(box[1], changed[1]),
                                               max(box[2], changed[2]), max(box[3], changed[3]))
    if box is None:
        sys.exit("the clock never changed on the headless host")
    width, height = box[2] - box[0], box[3] - box[1]
    faces = Image.new("RGB", (width, height * len(frames)))
    for i, frame in enumerate(frames):
        faces.paste(frame.crop(box), (0, i * height))
    faces.save(f"{out_dir}/faces.png")
    with open(f"{out_dir}/box.txt", "w") as f:
        f.write(" ".join(map(str, box)) + "\n")


def same(frame_path, shot_path, clock_dir):
    frame = Image.open(frame_path).convert("RGB")
    shot = Image.open(shot_path).convert("RGB")
    box = tuple(int(v) for v in open(f"{clock_dir}/box.txt").read().split())
    faces = Image.open(f"{clock_dir}/faces.png").convert("RGB")
    if frame.size != SCREEN or shot.size != SCREEN:
        sys.exit(f"frame of {frame.size}, shot of {shot.size}")
    # Everything but the clock as it is, the clock as one of its faces.
    playfield = (0, COMMAND_BAR_BAND, SCREEN[0], SCREEN[1])
    blank = Image.new("RGB", (box[2] - box[0], box[3] - box[1]))
    masked_frame, masked_shot = frame.copy(), shot.copy()
    masked_frame.paste(blank, box[:2])
    masked_shot.paste(blank, box[:2])
    differs = ImageChops.difference(masked_frame.crop(playfield), masked_shot.crop(playfield)).getbbox()
    if differs is not None:
        left, top, right, bottom = differs
        print(f"differs in x {left}..{right - 1}, y {top + COMMAND_BAR_BAND}..{bottom - 1 + COMMAND_BAR_BAND}")
        sys.exit(1)
    face = frame.crop(box)
    height = box[3] - box[1]
    for second in range(faces.size[1] // height):
        if ImageChops.difference(face, faces.crop((0, second * height, faces.size[0], (second + 1) * height))).getbbox() is None:
            print(f"same, the clock at {second} s")
            return
    print("the clock shows none of the faces the headless program showed")
    sys.exit(1)


def differ(first, second):
    playfield = (0, COMMAND_BAR_BAND, SCREEN[0], SCREEN[1])
    a = Image.open(first).convert("RGB").crop(playfield)
    b = Image.open(second).convert("RGB").crop(playfield)
    if ImageChops.difference(a, b).getbbox() is None:
        sys.exit(f"{first} and {second} show the same")


def marks(popup_path):
    """The indexes of the marked items, counting the items (not the separators)
    from the top. An item is a band of rows with ink, that is pixels unlike the
    row's own background (a highlighted item has a background of its own); an item
    is marked when its ink starts left of the column where the items' text starts."""
    image = Image.open(popup_path).convert("RGB")
    width, height = image.size
    pixels = image.load()
    inner = range(3, width - 3)
    rows = []
    for y in range(height):
        counts = {}
        for x in inner:
            counts[pixels[x, y]] = counts.get(pixels[x, y], 0) + 1
        background = max(counts, key=counts.get)
        ink = [x for x in inner if pixels[x, y] != background]
        rows.append(ink[0] if ink else None)
    bands, start = [], None
    for y, first in enumerate(rows + [None]):
        if first is not None and start is None:
            start = y
        elif first is None and start is not None:
            if y - start >= 4:  # a separator's line is a row or two
                bands.append(min(v for v in rows[start:y]))
            start = None
    if not bands:
        sys.exit("no items in the menu")
    text_column = max(bands)
    print(" ".join(str(i) for i, first in enumerate(bands) if first < text_column - 2) or "none",
          f"of {len(bands)}")


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "crop":
        crop(args[0], *map(int, args[1:5]), args[5])
    elif command == "clock":
        clock(args[0], args[1:])
    elif command == "same":
        same(*args)
    elif command == "differ":
        differ(*args)
    elif command == "marks":
        marks(args[0])
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
