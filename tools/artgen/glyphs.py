"""Glyph rendering for the art generator: text drawn by Pillow at four times the
target size, thickened, reduced with a box filter and cut at a threshold, so each
glyph comes out as a clean two-colour mask with no dithering."""

from PIL import Image, ImageDraw, ImageFont

GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

SUPERSAMPLE = 4


def _render(text, font_path, size, stroke):
    font = ImageFont.truetype(font_path, size)
    probe = ImageDraw.Draw(Image.new("L", (1, 1)))
    box = probe.textbbox((0, 0), text, font=font, stroke_width=stroke)
    w, h = box[2] - box[0], box[3] - box[1]
    img = Image.new("L", (w + 4, h + 4), 0)
    ImageDraw.Draw(img).text((2 - box[0], 2 - box[1]), text, font=font, fill=255,
                             stroke_width=stroke, stroke_fill=255)
    return img.crop(img.getbbox())


def fit_mask(text, width, height, font_path=GOTHIC, weight=0.0, threshold=110,
             stretch=False):
    """A width x height boolean mask (list of rows) with the text centred and
    scaled to fill the box. weight thickens the strokes (a fraction of the em);
    stretch lets the glyph fill both directions instead of keeping its shape."""
    base = 100 * SUPERSAMPLE
    img = _render(text, font_path, base, int(base * weight))
    W, H = width * SUPERSAMPLE, height * SUPERSAMPLE
    if stretch:
        img = img.resize((W, H), Image.LANCZOS)
    else:
        k = min(W / img.width, H / img.height)
        img = img.resize((max(1, round(img.width * k)), max(1, round(img.height * k))),
                         Image.LANCZOS)
    canvas = Image.new("L", (W, H), 0)
    canvas.paste(img, ((W - img.width) // 2, (H - img.height) // 2))
    small = canvas.resize((width, height), Image.BOX)
    px = small.load()
    return [[px[x, y] >= threshold for x in range(width)] for y in range(height)]


def em_mask(text, width, height, size, font_path=GOTHIC, weight=0.0, threshold=110,
            dy=0):
    """A mask with the text at a fixed em size (so a set of glyphs such as the
    numerals share one scale), centred on its ink, moved dy pixels down."""
    base = size * SUPERSAMPLE
    img = _render(text, font_path, base, int(base * weight))
    W, H = width * SUPERSAMPLE, height * SUPERSAMPLE
    canvas = Image.new("L", (W, H), 0)
    canvas.paste(img, ((W - img.width) // 2, (H - img.height) // 2 + dy * SUPERSAMPLE))
    small = canvas.resize((width, height), Image.BOX)
    px = small.load()
    return [[px[x, y] >= threshold for x in range(width)] for y in range(height)]
