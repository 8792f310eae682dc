"""The program's icon: one tile, the red dragon, standing on its side band, in
the same 16 colours as the sheets, with everything around the tile transparent.
Every size is the same drawing: the face, its outline, the band and the glyph
keep their proportions, and from 128 pixels on the lines and the margins grow
with the size (one pixel per 64) so that a large icon is not drawn in hairlines."""

from formats import Canvas, BLACK, OLIVE, RED, WHITE
import glyphs

# size: (face left, face top, face width, face height, band depth)
LAYOUTS = {
    16: (2, 0, 10, 14, 2),
    24: (3, 0, 15, 21, 3),
    32: (4, 1, 20, 26, 4),
    48: (6, 1, 30, 39, 6),
    64: (8, 2, 40, 52, 8),
    128: (16, 4, 80, 104, 16),
    256: (32, 8, 160, 208, 32),
}

SIZES = tuple(sorted(LAYOUTS))


def line_width(size):
    return max(1, size // 64)


def _hand_drawn_glyph(c, fx, fy, fw, fh):
    """中 by hand, for the sizes where a rendered glyph turns to mush: the box of
    two strokes across and two down, and the stroke through it, two pixels wide."""
    cx = fx + fw // 2
    top, bottom = fy + 4 * fh // 14, fy + 8 * fh // 14
    for y in range(fy + 2, fy + fh - 2):
        c.set(cx, y, RED)
        c.set(cx - 1, y, RED)
    for x in range(fx + 2, fx + fw - 2):
        c.set(x, top, RED)
        c.set(x, bottom, RED)
    for y in range(top, bottom + 1):
        c.set(fx + 2, y, RED)
        c.set(fx + fw - 3, y, RED)


def build(size):
    """Returns (canvas, transparent(x, y))."""
    fx, fy, fw, fh, depth = LAYOUTS[size]
    lw = line_width(size)
    c = Canvas(size, size, BLACK)
    inside = [[False] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            lx, ly = x - fx, y - fy
            if lx < 0 or ly < 0:
                continue
            d = max(lx - (fw - 1), ly - (fh - 1), 0)
            if d > min(lx, ly) or d > depth:
                continue
            inside[y][x] = True
            if d == 0:
                near_x = lx < lw or lx >= fw - lw
                near_y = ly < lw or ly >= fh - lw
                if near_x and near_y:
                    inside[y][x] = False  # the rounded corners
                c.set(x, y, BLACK if near_x or near_y else WHITE)
            elif d > depth - lw:
                c.set(x, y, BLACK)
            elif d > depth - 2 * lw:
                c.set(x, y, OLIVE)
            else:
                c.set(x, y, WHITE)
    if size < 32:
        _hand_drawn_glyph(c, fx, fy, fw, fh)
    else:
        m = glyphs.fit_mask("中", fw - 4 * lw, fh - 6 * lw, weight=0.03 if size > 32 else 0.01)
        c.paint_mask(m, fx + 2 * lw, fy + 3 * lw, RED)
    return c, (lambda x, y: not inside[y][x])
