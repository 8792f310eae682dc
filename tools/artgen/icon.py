"""The program's icon: one tile, the red dragon, standing on its side band, in
the same 16 colours as the sheets, with everything around the tile transparent."""

from formats import Canvas, BLACK, OLIVE, RED, WHITE
import glyphs

# size: (face left, face top, face width, face height, band depth)
LAYOUTS = {
    16: (2, 0, 10, 14, 2),
    32: (4, 1, 20, 26, 4),
    48: (6, 1, 30, 39, 6),
    64: (8, 2, 40, 52, 8),
}


def build(size):
    """Returns (canvas, transparent(x, y))."""
    fx, fy, fw, fh, depth = LAYOUTS[size]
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
                edge = lx in (0, fw - 1) or ly in (0, fh - 1)
                corner = lx in (0, fw - 1) and ly in (0, fh - 1)
                if corner:
                    inside[y][x] = False
                c.set(x, y, BLACK if edge else WHITE)
            elif d == depth:
                c.set(x, y, BLACK)
            elif d == depth - 1:
                c.set(x, y, OLIVE)
            else:
                c.set(x, y, WHITE)
    if size <= 16:
        # Hand-drawn: at this size a rendered glyph turns to mush.
        cx = fx + fw // 2
        for y in range(fy + 2, fy + fh - 2):
            c.set(cx, y, RED)
            c.set(cx - 1, y, RED)
        for x in range(fx + 2, fx + fw - 2):
            c.set(x, fy + 4, RED)
            c.set(x, fy + 8, RED)
        for y in range(fy + 4, fy + 9):
            c.set(fx + 2, y, RED)
            c.set(fx + fw - 3, y, RED)
    else:
        m = glyphs.fit_mask("中", fw - 4, fh - 6, weight=0.03 if size > 32 else 0.01)
        c.paint_mask(m, fx + 2, fy + 3, RED)
    return c, (lambda x, y: not inside[y][x])
