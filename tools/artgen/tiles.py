"""The tile sheet: nine rows of nine 40 x 50 images. Rows 0 to 3 hold the 36
faces in code order, rows 4 to 7 the same faces highlighted, row 8 the mask
(then white). Every image is a 34 x 44 face with a 6-pixel side band on its
right and bottom, seen as the face's rectangle stacked six times down-right."""

from formats import (Canvas, BLACK, DARK_GREEN, OLIVE, NAVY, SILVER, RED, BLUE,
                     YELLOW, MAGENTA, PURPLE, DARK_RED, WHITE)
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


def stick(c, x, y, h, colour):
    """One bamboo stick 4 pixels wide and h high with a node in the middle and
    rounded caps."""
    for yy in range(y, y + h):
        for xx in range(x, x + 4):
            c.set(xx, yy, colour)
    for xx in (x, x + 3):
        c.set(xx, y, PAPER)
        c.set(xx, y + h - 1, PAPER)
    mid = y + h // 2
    for xx in range(x, x + 4):
        c.set(xx, mid, PAPER)
    c.set(x - 1, mid - 1, colour)
    c.set(x + 4, mid - 1, colour)
    c.set(x - 1, mid + 1, colour)
    c.set(x + 4, mid + 1, colour)
    # A light stripe down the middle gives the stick its round body.
    for yy in range(y + 1, y + h - 1):
        if yy != mid and abs(yy - mid) > 1:
            c.set(x + 1, yy, YELLOW if colour == RED else c.get(x + 1, yy))


def bird(c):
    """The one of bamboo: a perched bird, red crest, green body and tail."""
    pts_body = [(9, 16), (13, 12), (19, 12), (23, 16), (23, 22), (19, 27), (12, 27), (9, 23)]
    from PIL import Image, ImageDraw
    img = Image.new("P", (FACE_W, FACE_H), 255)
    d = ImageDraw.Draw(img)
    # tail feathers fanning down to the left
    d.polygon([(11, 24), (3, 36), (6, 38), (13, 28)], fill=DARK_GREEN)
    d.polygon([(13, 26), (8, 40), (11, 41), (16, 28)], fill=BLUE)
    d.polygon([(15, 27), (14, 41), (17, 41), (18, 28)], fill=DARK_GREEN)
    d.polygon(pts_body, fill=DARK_GREEN)
    # wing
    d.polygon([(12, 17), (20, 16), (21, 21), (15, 24)], fill=NAVY)
    # head, crest, beak, eye
    d.ellipse((19, 5, 27, 13), fill=DARK_GREEN)
    d.polygon([(21, 5), (20, 1), (24, 4)], fill=RED)
    d.polygon([(24, 5), (26, 2), (27, 6)], fill=RED)
    d.polygon([(27, 8), (31, 10), (27, 11)], fill=YELLOW)
    d.point((24, 8), fill=PAPER)
    # legs on a branch
    d.line((15, 27, 14, 31), fill=DARK_RED)
    d.line((19, 27, 20, 31), fill=DARK_RED)
    d.line((8, 32, 28, 31), fill=DARK_RED, width=2)
    px = img.load()
    for y in range(FACE_H):
        for x in range(1, FACE_W - 1):
            if px[x, y] != 255 and 0 < y < FACE_H - 1:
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
    num = glyphs.em_mask(NUMERALS[n - 1], 30, 18, 17, weight=0.06)
    c.paint_mask(num, 2, 2, BLACK)
    wan = glyphs.fit_mask("萬", 28, 22, weight=0.015, threshold=120)
    c.paint_mask(wan, 3, 20, RED)


BAMBOO = {
    2: [(15, 4, BLUE), (15, 26, DARK_GREEN)],
    3: [(15, 4, BLUE), (8, 26, DARK_GREEN), (22, 26, DARK_GREEN)],
    4: [(8, 4, BLUE), (22, 4, DARK_GREEN), (8, 26, DARK_GREEN), (22, 26, BLUE)],
    5: [(6, 4, DARK_GREEN), (24, 4, BLUE), (15, 15, RED), (6, 26, BLUE), (24, 26, DARK_GREEN)],
    6: [(5, 4, DARK_GREEN), (15, 4, DARK_GREEN), (25, 4, DARK_GREEN),
        (5, 26, BLUE), (15, 26, BLUE), (25, 26, BLUE)],
    7: [(15, 2, RED), (5, 16, DARK_GREEN), (15, 16, BLUE), (25, 16, DARK_GREEN),
        (5, 29, DARK_GREEN), (15, 29, BLUE), (25, 29, DARK_GREEN)],
    8: [(3, 4, DARK_GREEN), (11, 4, DARK_GREEN), (19, 4, DARK_GREEN), (27, 4, DARK_GREEN),
        (3, 26, BLUE), (11, 26, BLUE), (19, 26, BLUE), (27, 26, BLUE)],
    9: [(5, 2, DARK_GREEN), (15, 2, RED), (25, 2, DARK_GREEN),
        (5, 16, DARK_GREEN), (15, 16, RED), (25, 16, DARK_GREEN),
        (5, 29, DARK_GREEN), (15, 29, RED), (25, 29, DARK_GREEN)],
}


def bamboo(c, n):
    if n == 1:
        bird(c)
        return
    h = 12 if n in (7, 9) else 15 if n != 5 else 13
    if n == 5:
        h = 13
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
