#!/usr/bin/python3
"""Writes the committed seed corpora of the fuzz targets, fuzz/corpus/TARGET/.

Small, well-formed examples of every form each reader takes, plus the program's
own menu, dialog and icon taken out of the compiled .res image, so the fuzzers
start from inputs that reach deep into the parsers. Run again after the resource
script changes:  fuzz/seeds.py build/res/tanrok.res
"""

import hashlib
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- bitmaps -------------------------------------------------------------------

def dib(width, height, bits, pixels_fn, palette=None, top_down=False, compression=0, masks=None, core=False):
    """A packed DIB: header, colour table (or bit-field masks), rows padded to 4 bytes."""
    if palette is None and bits <= 8:
        palette = [((i * 37) & 255, (i * 91) & 255, (i * 53) & 255) for i in range(1 << bits)]
    stride = (width * bits + 31) // 32 * 4
    rows = []
    for y in range(height):
        row_bits = []
        for x in range(width):
            row_bits.append(pixels_fn(x, y))
        data = bytearray()
        if bits < 8:
            acc, n = 0, 0
            for v in row_bits:
                acc = acc << bits | (v & ((1 << bits) - 1))
                n += bits
                if n == 8:
                    data.append(acc)
                    acc, n = 0, 0
            if n:
                data.append(acc << (8 - n))
        else:
            for v in row_bits:
                data += v.to_bytes(bits // 8, "little")
        data += bytes(stride - len(data))
        rows.append(bytes(data))
    if not top_down:
        rows.reverse()
    if core:
        header = struct.pack("<IHHHH", 12, width, height, 1, bits)
        table = b"".join(bytes((b, g, r)) for r, g, b in palette or [])
    else:
        h = -height if top_down else height
        header = struct.pack("<IiiHHIIiiII", 40, width, h, 1, bits, compression, stride * height, 2835, 2835,
                             len(palette) if palette else 0, 0)
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette or [])
        if masks:
            table = struct.pack("<III", *masks)
    return header + table + b"".join(rows)


def bmp_file(packed):
    header_size = struct.unpack_from("<I", packed)[0]
    if header_size == 12:
        bits = struct.unpack_from("<H", packed, 10)[0]
        table = (1 << bits) * 3 if bits <= 8 else 0
    else:
        bits = struct.unpack_from("<H", packed, 14)[0]
        used = struct.unpack_from("<I", packed, 32)[0]
        compression = struct.unpack_from("<I", packed, 16)[0]
        table = (used or (1 << bits)) * 4 if bits <= 8 else (12 if compression == 3 else 0)
    offset = 14 + header_size + table
    return b"BM" + struct.pack("<IHHI", 14 + len(packed), 0, 0, offset) + packed


def icon_image(width, height, bits, pixels_fn):
    """An icon's DIB: the height counts the colour image and the 1-bit AND mask below it."""
    colour = dib(width, height, bits, pixels_fn)
    header = bytearray(colour[:40])
    struct.pack_into("<i", header, 8, height * 2)
    mask_stride = (width + 31) // 32 * 4
    mask = b"".join(bytes([0x0F if y % 2 else 0xF0] * mask_stride) for y in range(height))
    return bytes(header) + colour[40:] + mask


def bitmap_seeds():
    checker = lambda x, y: (x + y) & 1
    ramp = lambda x, y: (x * 3 + y * 5) & 15
    seeds = {
        "dib1": dib(3, 2, 1, checker),
        "dib4_bottom_up": dib(5, 3, 4, ramp),
        "dib4_top_down": dib(5, 3, 4, ramp, top_down=True),
        "dib8": dib(3, 2, 8, lambda x, y: x * 40 + y, palette=[(i, 255 - i, i // 2) for i in range(256)]),
        "dib24": dib(3, 3, 24, lambda x, y: (x * 80) << 16 | (y * 80) << 8 | 0x40),
        "dib32": dib(2, 2, 32, lambda x, y: 0x80FF0000 >> (x * 8)),
        "dib32_bitfields": dib(2, 2, 32, lambda x, y: 0x00123456, compression=3,
                               masks=(0x00FF0000, 0x0000FF00, 0x000000FF)),
        "dib16_565": dib(3, 2, 16, lambda x, y: 0xF800 >> (x * 5), compression=3,
                         masks=(0xF800, 0x07E0, 0x001F)),
        "dib16_555": dib(3, 2, 16, lambda x, y: 0x7C00 >> (x * 5)),
        "dib4_core": dib(4, 2, 4, ramp, core=True),
    }
    for name, packed in seeds.items():
        write("bitmap_fuzz", "packed_" + name, b"\x00" + packed)
        write("bitmap_fuzz", "file_" + name, b"\x01" + bmp_file(packed))
    write("bitmap_fuzz", "icon_4", b"\x02" + icon_image(4, 4, 4, ramp))
    write("bitmap_fuzz", "icon_32", b"\x02" + icon_image(2, 2, 32, lambda x, y: 0x7F00FF00))
    return seeds


# ---- the .res image --------------------------------------------------------------

def res_key(value):
    if isinstance(value, int):
        return struct.pack("<HH", 0xFFFF, value)
    return value.encode("utf-16-le") + b"\0\0"


def res_entry(type_, name, data, language=0x0411, flags=0x1030):
    keys = res_key(type_) + res_key(name)
    keys += bytes((-len(keys)) % 4)
    header = struct.pack("<II", len(data), 8 + len(keys) + 16) + keys + struct.pack("<IHHII", 0, flags, language, 0, 0)
    return header + data + bytes((-len(data)) % 4)


def parse_res(image):
    """(type, name, language, data) of every entry of a .res image."""
    entries = []
    at = 0
    while at + 8 <= len(image):
        size, header = struct.unpack_from("<II", image, at)
        p = at + 8
        keys = []
        for _ in range(2):
            if struct.unpack_from("<H", image, p)[0] == 0xFFFF:
                keys.append(struct.unpack_from("<H", image, p + 2)[0])
                p += 4
            else:
                end = p
                while image[end:end + 2] != b"\0\0":
                    end += 2
                keys.append(image[p:end].decode("utf-16-le"))
                p = end + 2
        p += (-(p - at)) % 4
        language = struct.unpack_from("<H", image, p + 6)[0]
        data = image[at + header:at + header + size]
        entries.append((keys[0], keys[1], language, data))
        at += header + size
        at += (-at) % 4
    return entries


def wave(channels=1, rate=8000, bits=8, frames=12, extra_chunk=False, odd=False):
    block = channels * bits // 8
    samples = bytes(((i * 29) & 255) for i in range(frames * block + (1 if odd else 0)))
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    if extra_chunk:
        body += b"LIST" + struct.pack("<I", 5) + b"INFOx" + b"\0"
    body += b"data" + struct.pack("<I", len(samples)) + samples
    if len(samples) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def res_seeds(res_path, bitmaps):
    with open(res_path, "rb") as f:
        image = f.read()
    entries = parse_res(image)
    by_key = {(t, n): (lang, d) for t, n, lang, d in entries}
    menu = by_key.get((4, 102))
    dialog = by_key.get((5, 105))
    empty = res_entry(0, 0, b"", language=0, flags=0)
    parts = [empty, res_entry(2, 112, bitmaps["dib4_bottom_up"]), res_entry("WAVE", 109, wave())]
    if menu:
        parts.append(res_entry(4, 102, menu[1], language=menu[0]))
        write("menu_template_fuzz", "menu102", menu[1])
    if dialog:
        parts.append(res_entry(5, 105, dialog[1], language=dialog[0]))
        write("dialog_template_fuzz", "dialog105", dialog[1])
    icons = [(t, n, lang, d) for t, n, lang, d in entries if t in (3, 14)]
    small_icons = [e for e in icons if e[0] == 14 or len(e[3]) < 400]
    parts += [res_entry(t, n, d, language=lang) for t, n, lang, d in small_icons]
    write("res_fuzz", "program_resources", b"".join(parts))
    write("res_fuzz", "named_type_and_name", empty + res_entry("WAVE", "BGM", wave()) + res_entry(10, "#7", b"x"))
    write("res_fuzz", "one_bitmap", empty + res_entry(2, 1, bitmaps["dib1"], language=0x409))
    for t, n, lang, d in icons:
        if t == 3 and len(d) < 1200:
            write("bitmap_fuzz", f"icon_resource_{n}", b"\x02" + d)


# ---- dialog and menu templates ------------------------------------------------

def wstr(text):
    return text.encode("utf-16-le") + b"\0\0"


def align4(data):
    return data + bytes((-len(data)) % 4)


def template_seeds():
    # A plain DLGTEMPLATE with DS_SETFONT (0x40), two items.
    style = 0x80C800C0
    head = struct.pack("<IIHhhhh", style, 0, 2, 10, 10, 120, 60) + b"\0\0" + b"\0\0" + wstr("Name") + \
        struct.pack("<H", 9) + wstr("Tahoma")
    items = b""
    for x, cls, text, item_id in ((5, 0x0080, "OK", 1), (5, 0x0081, "", 1001)):
        item = struct.pack("<IIhhhhH", 0x50010000, 0, x, 20, 50, 14, item_id) + struct.pack("<HH", 0xFFFF, cls) + \
            wstr(text) + b"\0\0"
        items = align4(items) + item
    write("dialog_template_fuzz", "plain", align4(head) + items)
    # DLGTEMPLATEEX: signature 0xFFFF, version 1.
    head = struct.pack("<HHIIIHhhhh", 1, 0xFFFF, 0, 0, style, 1, 0, 0, 100, 40) + b"\0\0" + b"\0\0" + \
        wstr("Ex") + struct.pack("<HHBB", 9, 400, 0, 1) + wstr("MS P Gothic")
    item = struct.pack("<IIIhhhhI", 0, 0, 0x50000000, 2, 2, 40, 10, 0xFFFFFFFF) + struct.pack("<HH", 0xFFFF, 0x0082) + \
        wstr("Label") + struct.pack("<H", 0)
    write("dialog_template_fuzz", "extended", align4(head) + item)

    # A standard menu template: version 0, offset 0; MF_POPUP 0x10, MF_END 0x80.
    def item(flags, text, item_id=None):
        return struct.pack("<H", flags) + (struct.pack("<H", item_id) if item_id is not None else b"") + wstr(text)

    body = item(0x10, "&File") + item(0, "&New", 40002) + item(0x800, "", 0) + item(0x80, "E&xit", 40003) + \
        item(0x10 | 0x80, "&Option") + item(0x08, "&Gravity", 40006) + item(0x80, "A&&B", 40011)
    write("menu_template_fuzz", "standard", struct.pack("<HH", 0, 0) + body)
    # The extended form: version 1, offset 4, a help id, then MENUEX_TEMPLATE_ITEMs.
    def ex_item(type_, state, item_id, resinfo, text, popup=False):
        data = struct.pack("<IIIH", type_, state, item_id, resinfo) + wstr(text)
        data = align4(data)
        if popup:
            data += struct.pack("<I", 0)
        return data
    ex = struct.pack("<HHI", 1, 4, 0) + ex_item(0, 0, 0, 0x01 | 0x80, "&Game", popup=True) + \
        ex_item(0, 8, 40004, 0x80, "&Hint")
    write("menu_template_fuzz", "extended", ex)


# ---- wsprintfW programs (see wsprintf_fuzz.cpp for the byte code) ----------------

def wsprintf_seeds():
    def lit(text):
        return bytes(ord(c) - 0x20 for c in text if 0x20 <= ord(c) < 0x60)

    def conv(flags, size, type_index, arg=b"", width=b"", precision=b""):
        return bytes([128, flags]) + width + precision + bytes([size, type_index]) + arg

    string = bytes([1, 6]) + b"".join(bytes([0, c]) for c in b"nobody") + b"\x01"
    write("wsprintf_fuzz", "s", conv(0, 0, 8, string))
    write("wsprintf_fuzz", "4d", lit("TIME ") + conv(16, 0, 2, struct.pack(">III", 7, 0, 0), width=struct.pack(">I", 4)))
    write("wsprintf_fuzz", "percent", lit("A") + b"\xff" + lit("B") + b"\x01")
    write("wsprintf_fuzz", "mixed", conv(1 | 16, 2, 4, struct.pack(">III", 0xFFFFFFFF, 0, 0), width=struct.pack(">I", 12)) +
          conv(2, 4, 5, struct.pack(">III", 0, 0x12345678, 0x9ABCDEF0)) + conv(32, 0, 9, bytes([1, 3]) + b"abc\x01",
                                                                              precision=b"\x02"))
    write("wsprintf_fuzz", "char", conv(0, 0, 0, struct.pack(">I", 0x3042)) + conv(0, 1, 1, struct.pack(">I", 65)))


# ---- score files ------------------------------------------------------------------

def score_file(level=40012, music=40013, header=0xF025, names=None):
    out = struct.pack("<H", header)
    for i in range(6):
        name = (names or {}).get(i, "nobody")
        raw = name.encode("utf-16-le")[:20]
        out += struct.pack("<i", 9999 if names is None else 30 + i) + raw + bytes(20 - len(raw))
    return out + struct.pack("<ii", level, music)


def score_seeds():
    # The first byte of each seed picks the operation sequence (score_file_fuzz.cpp).
    base = score_file()
    files = {
        "new": base,
        "easy_music_off": score_file(40011, 40014),
        "bad_settings": score_file(40013, 40012),
        "zero_header": score_file(header=0),
        "settings_missing": base[:146],
        "short": base[:37],
        "empty": b"",
        "longer": base + b"tail bytes",
        "names": score_file(names={0: "Aki", 1: "123456789", 2: "abcdefghij", 3: "", 4: "\u6e80\u70b9", 5: "x"}),
    }
    for i, (name, data) in enumerate(files.items()):
        write("score_file_fuzz", name, bytes([i % 4]) + data)


# ---- WAVE images, boards, records -----------------------------------------------------

def wave_seeds():
    # Two leading bytes pick the device rate and channels and whether to loop.
    write("wave_fuzz", "mono8", b"\x04\x01" + wave())
    write("wave_fuzz", "stereo16", b"\x05\x02" + wave(channels=2, bits=16, rate=22050))
    write("wave_fuzz", "list_chunk", b"\x00\x00" + wave(extra_chunk=True))
    write("wave_fuzz", "odd_data_pad", b"\x03\x03" + wave(frames=7, odd=True))
    with open(os.path.join(ROOT, "res", "deadend.wav"), "rb") as f:
        write("wave_fuzz", "deadend", b"\x04\x00" + f.read())


def board_text(codes):
    return "".join(" ".join("." if v == 72 else str(v) for v in row) + "\n" for row in codes).encode()


def board_seeds():
    full = [[(2 * (c % 18) + (1 if r >= 4 else 0)) % 36 for c in range(18)] for r in range(8)]
    # A shuffle of the full board by a fixed permutation of the cells.
    cells = [v for row in full for v in row]
    order = sorted(range(len(cells)), key=lambda i: (i * 97) % len(cells))
    shuffled = [cells[i] for i in order]
    write("board_fuzz", "normal", b"# a dealt normal board\n" + board_text([shuffled[r * 18:(r + 1) * 18] for r in range(8)]))
    easy = [[(2 * c + (1 if r >= 4 else 0)) if c < 9 else 72 for c in range(18)] for r in range(8)]
    write("board_fuzz", "easy", board_text(easy))
    sparse = [[72] * 18 for _ in range(8)]
    sparse[0][0] = sparse[7][17] = 5
    sparse[3][4] = 41
    sparse[3][9] = 5
    write("board_fuzz", "sparse_highlighted", board_text(sparse) + b"\x01")


def record_seeds():
    def record(t, choice, name, previous, file):
        units = name.encode("utf-16-le")
        prev = previous.encode("utf-16-le")[:18].ljust(18, b"\0")
        return struct.pack("<IBB", t, choice, len(name)) + units + prev + file
    write("record_fuzz", "easy_first", record(57, 1, "Aki", "", score_file()))
    write("record_fuzz", "normal_cancel", record(300, 2 | 4, "Bo", "Cy", score_file(40012, 40014)))
    write("record_fuzz", "equal_time", record(30, 0, "Dee", "", score_file(names={3: "x", 4: "y", 5: "z"})))
    write("record_fuzz", "slow", record(9999, 1, "", "", score_file()))
    write("record_fuzz", "short_file", record(12, 0, "123456789012", "old", score_file()[:100]))
    write("record_fuzz", "top_bit", record(5, 4, "Ed", "", score_file()[:2] + struct.pack("<i", -1) + score_file()[6:] + b"tail"))


def main():
    res_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "res", "tanrok.res")
    bitmaps = bitmap_seeds()
    res_seeds(res_path, bitmaps)
    template_seeds()
    wsprintf_seeds()
    score_seeds()
    wave_seeds()
    board_seeds()
    record_seeds()
    for target in sorted(os.listdir(os.path.join(HERE, "corpus"))):
        files = os.listdir(os.path.join(HERE, "corpus", target))
        digest = hashlib.sha1()
        for name in sorted(files):
            with open(os.path.join(HERE, "corpus", target, name), "rb") as f:
                digest.update(f.read())
        print(f"{target}: {len(files)} seeds ({digest.hexdigest()[:8]})")


if __name__ == "__main__":
    main()
