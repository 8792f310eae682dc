"""The tile sheet: nine rows of nine 40 x 50 images. Rows 0 to 3 hold the 36
faces in code order, rows 4 to 7 the same faces highlighted, row 8 the mask
(then white). Every image is a 34 x 44 face with a 6-pixel side band on its
right and bottom, seen as the face's rectangle stacked six times down-right."""

from formats import (Canvas, BLACK, DARK_GREEN, OLIVE, NAVY, SILVER, RED, BLUE,
                     YELLOW, PURPLE, DARK_RED, LIME, CYAN, WHITE)
import glyphs

FACE_W, FACE_H = 34, 44
IMAGE_W, IMAGE_H = 40, 50
DEPTH = 6
COLUMNS = 9
WIDTH, HEIGHT = COLUMNS * IMAGE_W, 9 * IMAGE_H

# The layer seen at each depth of the side band: the face (0), three layers of
# the tile's white body, then black, olive and black at the outer edge.
BAND = {1: WHITE, 2: WHITE, 3: WHITE, 4: BLACK, 5: OLIVE, 6: BLACK}

# A face is drawn with PAPER for its ground; the highlighted form maps it to
# light grey, so nothing on a highlighted face stays white.
PAPER = 16


def frontmost_depth(x, y):
    """The nearest layer that covers (x, y), or None outside the tile's shape
    (the two triangles at the slanted ends of the band)."""
    d = max(x - (FACE_W - 1), y - (FACE_H - 1), 0)
    if d > min(x, y) or d > DEPTH:
        return None
    return d


def outside(x, y):
    return frontmost_depth(x, y) is None


def frame(highlight):
    """The bare tile: face ground, outline with its corner dots, side band,
    black outside triangles, white corner pixel."""
    c = Canvas(IMAGE_W, IMAGE_H, BLACK)
    line = RED if highlight else BLACK
    dot = RED if highlight else DARK_GREEN
    for y in range(IMAGE_H):
        for x in range(IMAGE_W):
            d = frontmost_depth(x, y)
            if d is None:
                c.set(x, y, BLACK)
            elif d == 0:
                edge = x in (0, FACE_W - 1) or y in (0, FACE_H - 1)
                c.set(x, y, line if edge else PAPER)
            else:
                band = BAND[d]
                c.set(x, y, PAPER if band == WHITE else band)
    for x, y in ((0, 0), (FACE_W - 1, 0), (0, FACE_H - 1), (FACE_W - 1, FACE_H - 1)):
        c.set(x, y, dot)
    c.set(IMAGE_W - 1, IMAGE_H - 1, WHITE)
    return c


def mask_image():
    c = Canvas(IMAGE_W, IMAGE_H, BLACK)
    for y in range(IMAGE_H):
        for x in range(IMAGE_W):
            if outside(x, y):
                c.set(x, y, WHITE)
    c.set(IMAGE_W - 1, IMAGE_H - 1, WHITE)
    return c


# ---- drawing helpers on a face (interior x 1..32, y 1..42) ----

def disc(c, cx, cy, r, rings):
    """A circle coin: rings is a list of (outer radius as a fraction of r,
    colour), outermost first; each ring is filled to its radius."""
    x0, x1 = int(cx - r - 1), int(cx + r + 2)
    y0, y1 = int(cy - r - 1), int(cy + r + 2)
    for y in range(y0, y1):
        for x in range(x0, x1):
            dist = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            colour = None
            for frac, col in rings:
                if dist <= frac * r:
                    colour = col
            if colour is not None:
                c.set(x, y, colour)


def coin(c, cx, cy, r, colour):
    disc(c, cx, cy, r, [(1.0, colour), (0.68, PAPER), (0.42, colour)])


def big_coin(c):
    cx, cy, r = 17.0, 22.0, 15.5
    disc(c, cx, cy, r, [(1.0, NAVY), (0.90, PAPER), (0.80, DARK_GREEN),
                        (0.62, PAPER), (0.52, RED), (0.30, PAPER), (0.16, RED)])
    # Eight petals in the green ring, as on the usual one of circles.
    import math
    for k in range(8):
        a = k * math.pi / 4
        disc(c, cx + math.cos(a) * r * 0.71, cy + math.sin(a) * r * 0.71, 1.6,
             [(1.0, PAPER)])


LIGHT = {DARK_GREEN: LIME, BLUE: CYAN, RED: YELLOW}
EDGE = {DARK_GREEN: DARK_GREEN, BLUE: NAVY, RED: DARK_RED}


def stick(c, x, y, h, colour):
    """One bamboo stick 5 pixels wide and h high: two segments split by a node
    in the middle, knuckles that bulge at both ends and beside the node, a light
    stripe down each segment and a darker right edge for roundness."""
    mid = y + h // 2
    light, edge = LIGHT[colour], EDGE[colour]
    for yy in range(y, y + h):
        if yy == mid:
            continue
        knuckle = yy in (y, y + h - 1, mid - 1, mid + 1)
        for xx in range(x, x + 5):
            c.set(xx, yy, colour)
        c.set(x + 4, yy, edge)
        if knuckle:
            c.set(x - 1, yy, colour)
            c.set(x + 5, yy, edge)
        else:
            c.set(x + 1, yy, light)
    # the cut ends are flat and dark
    for xx in range(x - 1, x + 6):
        c.set(xx, y, edge)
        c.set(xx, y + h - 1, edge)


def bird(c):
    """The one of bamboo: a peacock perched on a bamboo cane, facing right, its
    long tail with eye spots sweeping down to the lower left."""
    from PIL import Image, ImageDraw
    img = Image.new("P", (FACE_W, FACE_H), 255)
    d = ImageDraw.Draw(img)
    # tail: a fan of three feathers with eye spots
    d.polygon([(10, 24), (1, 35), (3, 40), (14, 29)], fill=BLUE)
    d.polygon([(13, 27), (6, 41), (11, 42), (17, 29)], fill=DARK_GREEN)
    d.polygon([(9, 25), (2, 30), (2, 33), (12, 27)], fill=DARK_GREEN)
    for x, y in ((3, 37), (9, 39), (4, 31)):
        d.rectangle((x - 1, y - 1, x + 1, y + 1), fill=YELLOW)
        d.point((x, y), fill=RED)
    # body and breast
    d.ellipse((9, 13, 25, 30), fill=DARK_GREEN)
    d.ellipse((16, 15, 25, 28), fill=LIME)
    d.ellipse((18, 17, 24, 26), fill=DARK_GREEN)
    # wing with feather lines
    d.polygon([(10, 17), (19, 17), (18, 25), (12, 28)], fill=NAVY)
    d.line((12, 20, 17, 20), fill=BLUE)
    d.line((12, 23, 16, 23), fill=BLUE)
    # neck, head, eye, beak, crest
    d.polygon([(17, 15), (21, 8), (25, 10), (23, 17)], fill=DARK_GREEN)
    d.ellipse((19, 4, 27, 12), fill=DARK_GREEN)
    d.rectangle((23, 7, 24, 8), fill=PAPER)
    d.point((24, 7), fill=BLACK)
    d.polygon([(27, 7), (31, 9), (27, 10)], fill=YELLOW)
    for x, top in ((20, 2), (23, 1), (26, 2)):
        d.line((x, top + 1, x, 4), fill=DARK_GREEN)
        d.point((x, top), fill=RED)
    # legs and the cane it stands on
    d.line((15, 29, 15, 33), fill=DARK_RED)
    d.line((20, 29, 21, 33), fill=DARK_RED)
    d.rectangle((12, 34, 31, 36), fill=DARK_GREEN)
    d.line((13, 35, 30, 35), fill=LIME)
    d.line((22, 33, 22, 37), fill=DARK_GREEN)
    d.point((22, 35), fill=PAPER)
    px = img.load()
    for y in range(1, FACE_H - 1):
        for x in range(1, FACE_W - 1):
            if px[x, y] != 255:
                c.set(x, y, px[x, y])


def flower(c, petals, petal, centre, n, stem=True):
    import math
    from PIL import Image, ImageDraw
    img = Image.new("P", (FACE_W, FACE_H), 255)
    d = ImageDraw.Draw(img)
    cx, cy = 17, 15
    if stem:
        d.line((17, 22, 15, 40), fill=DARK_GREEN, width=2)
        d.polygon([(16, 33), (7, 28), (9, 34)], fill=DARK_GREEN)
        d.polygon([(16, 36), (26, 30), (24, 37)], fill=DARK_GREEN)
    for k in range(n):
        a = -math.pi / 2 + k * 2 * math.pi / n
        px, py = cx + math.cos(a) * 7.5, cy + math.sin(a) * 7.5
        d.ellipse((px - petal, py - petal, px + petal, py + petal), fill=petals)
    d.ellipse((cx - 3.5, cy - 3.5, cx + 3.5, cy + 3.5), fill=centre)
    d.point((cx, cy), fill=DARK_RED)
    px = img.load()
    for y in range(1, FACE_H - 1):
        for x in range(1, FACE_W - 1):
            if px[x, y] != 255:
                c.set(x, y, px[x, y])


# ---- the 36 faces ----

NUMERALS = "一二三四五六七八九"


def character(c, n):
    num = glyphs.em_mask(NUMERALS[n - 1], 30, 19, 19, weight=0.05)
    c.paint_mask(num, 2, 1, BLACK)
    wan = glyphs.fit_mask("萬", 28, 22, weight=0.015, threshold=120)
    c.paint_mask(wan, 3, 20, RED)


# Sticks as (left, top, colour); two rows of tall sticks or three of short.
TALL, SHORT = 18, 11
ROWS2 = (3, 23)
ROWS3 = (3, 16, 29)
BAMBOO = {
    2: [(14, ROWS2[0], BLUE), (14, ROWS2[1], DARK_GREEN)],
    3: [(14, ROWS2[0], BLUE), (7, ROWS2[1], DARK_GREEN), (21, ROWS2[1], DARK_GREEN)],
    4: [(7, ROWS2[0], BLUE), (21, ROWS2[0], DARK_GREEN), (7, ROWS2[1], DARK_GREEN),
        (21, ROWS2[1], BLUE)],
    5: [(4, ROWS2[0], DARK_GREEN), (24, ROWS2[0], BLUE), (14, 13, RED), (4, ROWS2[1], BLUE),
        (24, ROWS2[1], DARK_GREEN)],
    6: [(x, y, col) for y, col in ((ROWS2[0], DARK_GREEN), (ROWS2[1], BLUE)) for x in (4, 14, 24)],
    7: [(14, ROWS3[0], RED)] + [(x, y, DARK_GREEN if x != 14 else BLUE)
                                for y in ROWS3[1:] for x in (4, 14, 24)],
    8: [(x, y, col) for y, col in ((ROWS2[0], DARK_GREEN), (ROWS2[1], BLUE)) for x in (2, 10, 18, 26)],
    9: [(x, y, RED if x == 14 else DARK_GREEN if y != ROWS3[1] else BLUE)
        for y in ROWS3 for x in (4, 14, 24)],
}


def bamboo(c, n):
    if n == 1:
        bird(c)
        return
    h = SHORT if n in (7, 9) else TALL
    for x, y, col in BAMBOO[n]:
        stick(c, x, y, h, col)


CIRCLES = {
    2: [(17, 12, 8, BLUE), (17, 32, 8, DARK_GREEN)],
    3: [(8, 9, 6.2, BLUE), (17, 22, 6.2, RED), (26, 35, 6.2, DARK_GREEN)],
    4: [(10, 12, 6.5, BLUE), (24, 12, 6.5, DARK_GREEN), (10, 32, 6.5, DARK_GREEN), (24, 32, 6.5, BLUE)],
    5: [(9, 9, 5.8, BLUE), (25, 9, 5.8, DARK_GREEN), (17, 22, 5.8, RED),
        (9, 35, 5.8, DARK_GREEN), (25, 35, 5.8, BLUE)],
    6: [(10.5, 8.5, 5.8, DARK_GREEN), (23.5, 8.5, 5.8, DARK_GREEN),
        (10.5, 22, 5.8, RED), (23.5, 22, 5.8, RED), (10.5, 35.5, 5.8, RED), (23.5, 35.5, 5.8, RED)],
    7: [(7, 6, 4.6, DARK_GREEN), (17, 10, 4.6, DARK_GREEN), (27, 14, 4.6, DARK_GREEN),
        (11, 25, 5.2, RED), (23, 25, 5.2, RED), (11, 36.5, 5.2, RED), (23, 36.5, 5.2, RED)],
    8: [(11, 6.5, 5.0, BLUE), (23, 6.5, 5.0, BLUE), (11, 16.5, 5.0, BLUE), (23, 16.5, 5.0, BLUE),
        (11, 27.5, 5.0, BLUE), (23, 27.5, 5.0, BLUE), (11, 37.5, 5.0, BLUE), (23, 37.5, 5.0, BLUE)],
    9: [(7, 9, 5.0, DARK_GREEN), (17, 9, 5.0, DARK_GREEN), (27, 9, 5.0, DARK_GREEN),
        (7, 22, 5.0, RED), (17, 22, 5.0, RED), (27, 22, 5.0, RED),
        (7, 35, 5.0, BLUE), (17, 35, 5.0, BLUE), (27, 35, 5.0, BLUE)],
}


def circles(c, n):
    if n == 1:
        big_coin(c)
        return
    for cx, cy, r, col in CIRCLES[n]:
        coin(c, cx, cy, r, col)


def big_glyph(c, text, colour, weight=0.06):
    m = glyphs.fit_mask(text, 28, 34, weight=weight)
    c.paint_mask(m, 3, 5, colour)


def face(code, highlight):
    c = frame(highlight)
    suit, n = divmod(code, 9)
    if suit == 0:
        character(c, n + 1)
    elif suit == 1:
        bamboo(c, n + 1)
    elif suit == 2:
        circles(c, n + 1)
    elif n < 4:
        big_glyph(c, "東南西北"[n], BLACK, 0.03)
    elif n == 4:
        pass
    elif n == 5:
        big_glyph(c, "發", DARK_GREEN, 0.015)
    elif n == 6:
        big_glyph(c, "中", RED, 0.05)
    elif n == 7:
        flower(c, RED, 3.6, YELLOW, 5)
    else:
        flower(c, PURPLE, 3.0, YELLOW, 8)
    # Whatever the content drew outside the interior is put back.
    bare = frame(highlight)
    for y in range(IMAGE_H):
        for x in range(IMAGE_W):
            if not (1 <= x < FACE_W - 1 and 1 <= y < FACE_H - 1):
                c.set(x, y, bare.get(x, y))
    ground = SILVER if highlight else WHITE
    for i, p in enumerate(c.pix):
        if p == PAPER:
            c.pix[i] = ground
    return c


def build():
    sheet = Canvas(WIDTH, HEIGHT, WHITE)
    for code in range(72):
        img = face(code % 36, code >= 36)
        sheet.paste(img, (code % COLUMNS) * IMAGE_W, (code // COLUMNS) * IMAGE_H)
    sheet.paste(mask_image(), 0, 8 * IMAGE_H)
    return sheet
