#!/usr/bin/python3
"""Writes the picture fixtures of the window layer's tests into this folder.

Bitmaps are laid out byte by byte here (every header form, depth and row
order the image must show); JPEG pictures are encoded by Pillow (Debian's
python3-pil). Beside each picture that must show, NAME.ppm holds the pixels
it must show, decoded independently of the installer: the bitmap's own
source pixels, Pillow's decoding of the JPEG file. Damaged pictures are
named bad_*. Run it again only to change the fixtures:
    /usr/bin/python3 tests/ui/pictures/make_pictures.py
"""
import io
import os
import struct

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 13, 9  # odd sizes: every depth pads its rows

# Pure colours survive every depth exactly (5-bit channels included).
COLOURS = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255),
           (255, 0, 255), (128, 128, 128), (0, 0, 128), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 128, 128),
           (128, 0, 128), (192, 192, 192)]


def index_at(x, y, n):
    # Runs along the rows, different from row to row and not symmetric.
    return (x // 3 + 2 * (y // 2) + (1 if x == y else 0)) % n


def indices(n):
    return [[index_at(x, y, n) for x in range(W)] for y in range(H)]


def ppm(name, rows):
    with open(os.path.join(HERE, name + ".ppm"), "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (len(rows[0]), len(rows)))
        for row in rows:
            for r, g, b in row:
                f.write(bytes((r, g, b)))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def file_header(data_offset, total):
    return b"BM" + struct.pack("<IHHI", total, 0, 0, data_offset)


def info_header(bits, compression=0, size_image=0, colours=0, height=H, size=40, masks=None):
    h = struct.pack("<IiiHHIIiiII", size, W, height, 1, bits, compression, size_image, 2835, 2835, colours, 0)
    if size > 40:
        m = list(masks or (0, 0, 0)) + [0]
        h += struct.pack("<IIII", *m)[: size - 40 if size < 56 else 16]
        h += b"\0" * (size - len(h))
    return h


def palette(n, entry=4):
    out = b""
    for r, g, b in COLOURS[:n]:
        out += bytes((b, g, r)) + (b"\0" if entry == 4 else b"")
    return out


def pad(row):
    return row + b"\0" * ((4 - len(row) % 4) % 4)


def pack_indices(row, bits):
    out = bytearray()
    per = 8 // bits
    for i in range(0, len(row), per):
        byte = 0
        for j in range(per):
            v = row[i + j] if i + j < len(row) else 0
            byte |= v << (8 - bits * (j + 1))
        out.append(byte)
    return bytes(out)


def bitmap(name, header, table, rows_bytes, top_down=False, source=None):
    body = b"".join(pad(r) for r in (rows_bytes if top_down else list(reversed(rows_bytes))))
    offset = 14 + len(header) + len(table)
    write(name + ".bmp", file_header(offset, offset + len(body)) + header + table + body)
    ppm(name, source)


def indexed(name, bits, n, top_down=False, core=False, colours=0):
    idx = indices(n)
    rows = [pack_indices(r, bits) if bits < 8 else bytes(r) for r in idx]
    if core:
        header = struct.pack("<IHHHH", 12, W, H, 1, bits)
        table = palette(1 << bits, entry=3)[: 3 * (1 << bits)]
        table += b"\0" * (3 * (1 << bits) - len(table))
    else:
        header = info_header(bits, colours=colours, height=-H if top_down else H)
        table = palette(colours or n)
        table += b"\0" * (4 * (colours or (1 << bits)) - len(table))
    bitmap(name, header, table, rows, top_down, [[COLOURS[i] for i in r] for r in idx])


def true_colour(name, bits, top_down=False, size=40, compression=0, masks=None):
    idx = indices(8)
    rows = []
    for r in idx:
        row = b""
        for i in r:
            red, green, blue = COLOURS[i]
            if bits == 24:
                row += bytes((blue, green, red))
            elif bits == 32:
                # Bit fields too: Windows 95 takes only these masks at 32 bits.
                row += bytes((blue, green, red, 0))
            elif masks is None:  # 16 bits, 5-5-5
                row += struct.pack("<H", (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3)
            else:  # 16 bits, 5-6-5
                row += struct.pack("<H", (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3)
        rows.append(row)
    header = info_header(bits, compression, height=-H if top_down else H, size=size, masks=masks)
    table = struct.pack("<III", *masks) if masks and size == 40 else b""
    bitmap(name, header, table, rows, top_down, [[COLOURS[i] for i in r] for r in idx])


def rle(name, bits, n):
    idx = indices(n)
    data = bytearray()
    for y in reversed(range(H)):
        row = idx[y]
        x = 0
        if y == 2:
            # A literal run, padded to a word.
            count = 5
            data += bytes((0, count))
            lit = row[:count]
            data += pack_indices(lit, 4) if bits == 4 else bytes(lit)
            if len(data) % 2:
                data.append(0)
            x = count
        while x < W:
            v = row[x]
            run = 1
            while x + run < W and row[x + run] == v and run < 255:
                run += 1
            data += bytes((run, v << 4 | v if bits == 4 else v))
            x += run
        data += b"\0\0"
    data += b"\0\1"
    header = info_header(bits, 2 if bits == 4 else 1, size_image=len(data), colours=n)
    table = palette(n)
    offset = 14 + len(header) + len(table)
    write(name + ".bmp", file_header(offset, offset + len(data)) + header + table + bytes(data))
    ppm(name, [[COLOURS[i] for i in r] for r in idx])
    return bytes(data)


def jpegs():
    JW, JH = 48, 32
    img = Image.new("RGB", (JW, JH))
    px = img.load()
    for y in range(JH):
        for x in range(JW):
            # Smooth ramps with flat blocks: colour edges test the sampling.
            if x < 16:
                px[x, y] = (x * 16, y * 8, 128)
            elif x < 32:
                px[x, y] = (230, 40, 40) if y < 16 else (40, 200, 60)
            else:
                px[x, y] = (40, 60, 220) if y < 16 else (250, 250, 250)
    cases = {
        "jpeg_baseline": dict(img=img, quality=95, subsampling=0),
        "jpeg_420": dict(img=img, quality=95, subsampling=2),
        "jpeg_progressive": dict(img=img, quality=95, subsampling=2, progressive=True),
        "jpeg_grey": dict(img=img.convert("L"), quality=95),
        "jpeg_cmyk": dict(img=img.convert("CMYK"), quality=95),
    }
    for name, c in cases.items():
        source = c.pop("img")
        buf = io.BytesIO()
        source.save(buf, "JPEG", **c)
        write(name + ".jpg", buf.getvalue())
        decoded = Image.open(io.BytesIO(buf.getvalue())).convert("RGB")
        ppm(name, [[decoded.getpixel((x, y)) for x in range(JW)] for y in range(JH)])
    return open(os.path.join(HERE, "jpeg_baseline.jpg"), "rb").read()


def damaged(rle8, jpeg):
    good = open(os.path.join(HERE, "bmp24.bmp"), "rb").read()
    write("bad_cut.bmp", good[: len(good) - 20])
    rle_file = open(os.path.join(HERE, "rle8.bmp"), "rb").read()
    write("bad_rle_cut.bmp", rle_file[:-len(rle8) // 2])
    write("bad_zero_width.bmp", good[:18] + struct.pack("<i", 0) + good[22:])
    write("bad_huge.bmp", good[:18] + struct.pack("<ii", 60000, 60000) + good[26:])
    write("bad_empty.bmp", b"")
    write("bad_text.bmp", b"This is not a picture at all.\r\n")
    write("bad_cut.jpg", jpeg[: len(jpeg) // 2])
    write("bad_text.jpg", b"This is not a picture at all.\r\n")
    # The frame header (SOF0) claims 60000 x 60000 pixels.
    sof = jpeg.index(b"\xff\xc0")
    write("bad_huge.jpg", jpeg[: sof + 5] + struct.pack(">HH", 60000, 60000) + jpeg[sof + 9:])


def main():
    indexed("bmp1", 1, 2)
    indexed("bmp4", 4, 16)
    indexed("bmp8", 8, 16, colours=16)
    indexed("bmp8_topdown", 8, 16, top_down=True, colours=16)
    indexed("bmp8_core", 8, 16, core=True)
    true_colour("bmp16", 16)
    true_colour("bmp24", 24)
    true_colour("bmp24_topdown", 24, top_down=True)
    true_colour("bmp32", 32)
    true_colour("bitfields16", 16, compression=3, masks=(0xF800, 0x07E0, 0x001F))
    true_colour("bitfields32", 32, compression=3, masks=(0xFF0000, 0x00FF00, 0x0000FF))
    true_colour("bmp_v4", 32, size=108, compression=3, masks=(0xFF0000, 0x00FF00, 0x0000FF))
    true_colour("bmp_v5", 16, size=124, compression=3, masks=(0xF800, 0x07E0, 0x001F))
    rle("rle4", 4, 16)
    rle8 = rle("rle8", 8, 16)
    jpeg = jpegs()
    damaged(rle8, jpeg)


if __name__ == "__main__":
    main()
