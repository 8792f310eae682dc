"""File writers of the art generator: 4-bit palette bitmaps, the icon, PCM WAVE
files and RGBA PNG previews. Pillow only writes 8-bit palette bitmaps, so the
device formats are packed here by hand, byte for byte."""

import struct

# The standard 16-colour palette, index order fixed: the sheets are drawn in
# these indices and the program blits them on a display that knows them.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

BLACK, DARK_RED, DARK_GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)


class Canvas:
    """A rectangle of palette indices, row-major, top row first."""

    def __init__(self, width, height, fill=WHITE):
        self.width = width
        self.height = height
        self.pix = bytearray([fill]) * (width * height)

    def get(self, x, y):
        return self.pix[y * self.width + x]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pix[y * self.width + x] = c

    def fill(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def paste(self, other, x, y):
        for yy in range(other.height):
            for xx in range(other.width):
                self.set(x + xx, y + yy, other.get(xx, yy))

    def paint_mask(self, mask, x, y, c):
        """Sets colour c wherever the boolean rows of mask are true."""
        for yy, row in enumerate(mask):
            for xx, on in enumerate(row):
                if on:
                    self.set(x + xx, y + yy, c)


def _palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)


def _rows_4bpp(canvas):
    """The pixel rows bottom-up, two pixels a byte (high nibble first), each row
    padded to a multiple of four bytes."""
    stride = ((canvas.width * 4 + 31) // 32) * 4
    out = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        row = bytearray(stride)
        for x in range(canvas.width):
            c = canvas.get(x, y) & 0x0F
            if x % 2 == 0:
                row[x // 2] |= c << 4
            else:
                row[x // 2] |= c
        out += row
    return bytes(out)


def _rows_1bpp(width, height, bit):
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(stride)
        for x in range(width):
            if bit(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def bmp_4bpp(canvas):
    """A whole .bmp file: BITMAPFILEHEADER, BITMAPINFOHEADER, 16 palette
    entries, uncompressed bottom-up rows."""
    pixels = _rows_4bpp(canvas)
    offset = 14 + 40 + 16 * 4
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 4, 0,
                       len(pixels), 2835, 2835, 16, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + _palette_bytes() + pixels


def ico(images):
    """A .ico file of (canvas, transparent) pairs: each image a 16-colour DIB
    with doubled height, the XOR rows followed by the AND mask."""
    blobs = []
    for canvas, transparent in images:
        xor = _rows_4bpp(canvas)
        mask = _rows_1bpp(canvas.width, canvas.height, transparent)
        info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height * 2, 1, 4, 0,
                           len(xor) + len(mask), 0, 0, 16, 0)
        blobs.append(info + _palette_bytes() + xor + mask)
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for (canvas, _), blob in zip(images, blobs):
        out += struct.pack("<BBBBHHII", canvas.width % 256, canvas.height % 256, 16, 0,
                           1, 4, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)


def wav_pcm8(samples, rate=8000):
    """A RIFF WAVE file, PCM, one channel, 8 bits unsigned. An odd data chunk is
    followed by its pad byte, which the RIFF size counts."""
    data = bytes(samples)
    pad = b"\x00" if len(data) % 2 else b""
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"data" + struct.pack("<I", len(data)) + data + pad)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def to_rgba_image(canvas, transparent=None, scale=1):
    """A Pillow RGBA image of the canvas (for the desktop icons and for previews)."""
    from PIL import Image
    img = Image.new("RGBA", (canvas.width, canvas.height))
    px = img.load()
    for y in range(canvas.height):
        for x in range(canvas.width):
            r, g, b = PALETTE[canvas.get(x, y)]
            a = 0 if transparent and transparent(x, y) else 255
            px[x, y] = (r, g, b, a)
    if scale != 1:
        img = img.resize((canvas.width * scale, canvas.height * scale), Image.NEAREST)
    return img
