"""The panel sheet: ten digits, the background texture, the two labels and the
three title glyphs, each in its fixed region, framed by black lines, on a white
sheet. The program copies the regions to the playfield by their positions."""

from formats import Canvas, BLACK, LIME, TEAL, WHITE
import glyphs

WIDTH, HEIGHT = 450, 99

# (x, y, width, height) of every region the program copies from.
DIGITS = [(38 * d + 1, 1, 36, 39) for d in range(10)]
BACKGROUND = (380, 1, 69, 97)
TILES_LABEL = (1, 42, 112, 44)
TIME_LABEL = (115, 42, 90, 42)
TITLE = [(206, 42, 52, 56), (259, 42, 41, 56), (301, 42, 50, 56)]
REGIONS = DIGITS + [BACKGROUND, TILES_LABEL, TIME_LABEL] + TITLE

# The three title glyphs: "the way of tiles", the path that joins a pair.
TITLE_TEXT = ["牌", "の", "道"]


def _framed_region(sheet, region, content):
    x, y, w, h = region
    sheet.fill(x - 1, y - 1, w + 2, h + 2, BLACK)
    sheet.paste(content, x, y)


def _glyph_panel(w, h, mask, inset_x, inset_y):
    c = Canvas(w, h, TEAL)
    c.paint_mask(mask, inset_x, inset_y, LIME)
    return c


def _digit(d):
    w, h = 36, 39
    mask = glyphs.em_mask(str(d), w - 6, h - 4, 38, glyphs.SANS_BOLD, weight=0.02)
    return _glyph_panel(w, h, mask, 3, 2)


def _label(text, w, h, weight):
    mask = glyphs.fit_mask(text, w - 6, h - 6, glyphs.GOTHIC, weight=weight)
    return _glyph_panel(w, h, mask, 3, 3)


def build():
    sheet = Canvas(WIDTH, HEIGHT, WHITE)
    for d in range(10):
        _framed_region(sheet, DIGITS[d], _digit(d))
    x, y, w, h = BACKGROUND
    _framed_region(sheet, BACKGROUND, Canvas(w, h, TEAL))
    x, y, w, h = TILES_LABEL
    _framed_region(sheet, TILES_LABEL, _label("残り牌", w, h, 0.02))
    x, y, w, h = TIME_LABEL
    _framed_region(sheet, TIME_LABEL, _label("時間", w, h, 0.02))
    for region, text in zip(TITLE, TITLE_TEXT):
        x, y, w, h = region
        mask = glyphs.fit_mask(text, w - 4, h - 6, glyphs.GOTHIC, weight=0.015)
        _framed_region(sheet, region, _glyph_panel(w, h, mask, 2, 3))
    return sheet
