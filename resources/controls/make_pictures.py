#!/usr/bin/env python3
"""Writes the controls' pictures: 16-colour BMP files (40-byte header, as the bitmap cache
expects) and two 32x32 icons. Run it from this folder after changing a picture."""
import math
import struct

# The standard 16 colours; black, dark grey, light grey and white are recoloured to the
# button colours when the bitmaps are loaded.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK, LIGHT, WHITE = 0, 7, 8, 15


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)


def pack_rows(pixels, width, height):
    stride = ((width * 4 + 31) // 32) * 4
    out = bytearray()
    for y in range(height - 1, -1, -1):  # bottom row first
        row = bytearray(stride)
        for x in range(width):
            v = pixels[y][x]
            row[x // 2] |= (v << 4) if x % 2 == 0 else v
        out += row
    return bytes(out)


def write_bmp(name, pixels):
    height, width = len(pixels), len(pixels[0])
    bits = pack_rows(pixels, width, height)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(bits), 2835, 2835, 16, 0)
    offset = 14 + 40 + 64
    with open(name, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset))
        f.write(header + palette_bytes() + bits)


def write_icon(name, pixels, opaque):
    size = 32
    xor = pack_rows(pixels, size, size)
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(4)
        for x in range(size):
            if not opaque[y][x]:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette_bytes() + xor + bytes(mask)
    with open(name, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 22))
        f.write(image)


def dial(sector):
    """A sunken dial face over the arc 0..sector degrees (counter-clockwise from the right)."""
    size, c = 64, 32
    px = [[LIGHT] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - c, c - (y + 0.5)
            r = math.hypot(dx, dy)
            a = math.degrees(math.atan2(dy, dx)) % 360
            inside = sector >= 360 or a <= sector + 0.01 or (sector == 180 and a > 359.99)
            if sector < 360 and dy < -0.01 and sector <= 180:
                inside = False
            if sector == 90 and dx < -0.01:
                inside = False
            if not inside or r >= 30.5:
                continue
            upper_left = dy - dx > 0
            if r >= 29.5:
                px[y][x] = DARK if upper_left else WHITE
            elif r >= 28.5:
                px[y][x] = BLACK if upper_left else LIGHT
            else:
                px[y][x] = WHITE
            for t in range(0, 360, 15):
                if t > sector:
                    break
                ta = math.radians(t)
                along = dx * math.cos(ta) + dy * math.sin(ta)
                across = abs(-dx * math.sin(ta) + dy * math.cos(ta))
                inner = 20 if t % 45 == 0 else 24
                if across < 0.6 and inner <= along <= 27.5:
                    px[y][x] = BLACK if t % 45 == 0 else DARK
            if sector < 360:
                for t in (0, sector):
                    ta = math.radians(t)
                    along = dx * math.cos(ta) + dy * math.sin(ta)
                    across = abs(-dx * math.sin(ta) + dy * math.cos(ta))
                    if across < 0.6 and 0 <= along <= 28.5:
                        px[y][x] = DARK
            if r < 2.0:
                px[y][x] = BLACK
    return px


def needle_icon(square):
    size = 32
    px = [[BLACK] * size for _ in range(size)]
    opaque = [[False] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            if square:
                on = 4 <= x <= 8 and 4 <= y <= 8 and (x in (4, 8) or y in (4, 8))
            else:
                on = math.hypot(x - 6, y - 6) <= 2.6
            if on:
                opaque[y][x] = True
                px[y][x] = BLACK
    return px, opaque


def pattern():
    return [[WHITE if (x + y) % 2 else LIGHT for x in range(8)] for y in range(8)]


if __name__ == "__main__":
    write_bmp("control_pattern.bmp", pattern())
    write_bmp("dial_full.bmp", dial(360))
    write_bmp("dial_half.bmp", dial(180))
    write_bmp("dial_quarter.bmp", dial(90))
    write_icon("needle_end.ico", *needle_icon(False))
    write_icon("needle_end_second.ico", *needle_icon(True))
