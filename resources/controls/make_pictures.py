#!/usr/bin/env python3
"""Writes the controls' pictures: 16-colour BMP files (40-byte header, as the bitmap cache
expects), two 32x32 icons and the monochrome cursors. Run it from this folder after changing
a picture."""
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


def write_cursor(name, pixels, hotspot):
    """A 32x32 monochrome cursor: pixels hold 'B' black, 'W' white, anything else transparent."""
    size = 32
    xor = bytearray()
    mask = bytearray()
    for y in range(size - 1, -1, -1):  # bottom row first
        xrow, mrow = bytearray(4), bytearray(4)
        for x in range(size):
            c = pixels[y][x]
            if c == "W":
                xrow[x // 8] |= 0x80 >> (x % 8)
            elif c != "B":
                mrow[x // 8] |= 0x80 >> (x % 8)
        xor += xrow
        mask += mrow
    colors = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    image = header + colors + bytes(xor) + bytes(mask)
    with open(name, "wb") as f:
        f.write(struct.pack("<HHH", 0, 2, 1))
        f.write(struct.pack("<BBBBHHII", size, size, 0, 0, hotspot[0], hotspot[1], len(image), 22))
        f.write(image)


def blank_cursor():
    return [["."] * 32 for _ in range(32)]


def outlined(points):
    """Black shape pixels with a white outline around them."""
    px = blank_cursor()
    for (x, y) in points:
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if 0 <= x + dx < 32 and 0 <= y + dy < 32 and px[y + dy][x + dx] == ".":
                    px[y + dy][x + dx] = "W"
    for (x, y) in points:
        px[y][x] = "B"
    return px


def vertical_drag_cursor():
    pts = set()
    for y in range(4, 28):
        pts.add((15, y))
    for i in range(5):
        for x in range(15 - i, 16 + i):
            pts.add((x, 4 + i))
            pts.add((x, 27 - i))
    for x in range(10, 21):
        pts.add((x, 15))
    return outlined(pts)


def ring_points(cx, cy, r, start=0.0, end=360.0):
    pts = set()
    steps = int(abs(end - start) * 2) + 1
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        pts.add((int(round(cx + r * math.cos(a))), int(round(cy - r * math.sin(a)))))
    return pts


def turning_cursor():
    """A ring with an arrow head: the trackball turning under the pointer."""
    pts = ring_points(15, 15, 9, 30, 330)
    ax, ay = 15 + 9 * math.cos(math.radians(30)), 15 - 9 * math.sin(math.radians(30))
    for i in range(4):
        pts.add((int(round(ax)) - i, int(round(ay)) - 1))
        pts.add((int(round(ax)) + 1, int(round(ay)) + i - 1))
    pts.add((15, 15))
    return outlined(pts)


def ball_cursor():
    """A ring with a cross: the trackball ready to be turned."""
    pts = ring_points(15, 15, 8)
    for d in range(-4, 5):
        pts.add((15 + d, 15))
        pts.add((15, 15 + d))
    return outlined(pts)


def busy_frame(i):
    """A clock face whose hand turns a tenth of a turn per frame."""
    pts = ring_points(15, 15, 10)
    a = math.radians(90 - 36 * i)
    for t in range(0, 9):
        pts.add((int(round(15 + t * math.cos(a))), int(round(15 - t * math.sin(a)))))
    return outlined(pts)


def ramp_thumb():
    """Three 16-pixel columns (highlight, shadow, mask) by four rows (small and large thumbs,
    horizontal and vertical). A thumb points at the ramp: up for a horizontal ramp (the thumb
    lies below it), left for a vertical one."""
    w, h = 48, 64
    px = [[BLACK] * w for _ in range(h)]
    for y in range(h):
        for x in range(16, 48):
            px[y][x] = WHITE  # shadow and mask columns: white leaves the screen alone
    for row, (length, depth, vertical) in enumerate([(10, 10, False), (15, 14, False), (10, 10, True), (15, 14, True)]):
        point = length // 2
        def inside(u, v):  # u along the ramp (0..length-1), v away from it (0..depth-1)
            if v < point:
                return abs(u - (length - 1) / 2.0) <= v + 0.5
            return True
        for v in range(depth):
            for u in range(length):
                if not inside(u, v):
                    continue
                x, y = (v, u) if vertical else (u, v)
                y += 16 * row
                px[y][32 + x] = BLACK
                edge_low = not inside(u, v + 1) if v + 1 < depth else True
                edge_high = not (0 <= u + 1 < length and inside(u + 1, v))
                edge_left = not (0 <= u - 1 and inside(u - 1, v))
                edge_top = v == 0 or not inside(u, v - 1)
                if edge_low or edge_high:
                    px[y][16 + x] = BLACK
                elif (v + 1 < depth and not inside(u, v + 2 if v + 2 < depth else v)) or (u + 2 >= length) or v == depth - 2:
                    px[y][16 + x] = DARK
                if (edge_left or edge_top) and not (edge_low or edge_high):
                    px[y][x] = WHITE
    return px


def direction_buttons():
    """Two 12x12 button faces: reset (a turning arrow) and the angle panel (an angle mark)."""
    px = [[LIGHT] * 24 for _ in range(12)]
    for (x, y) in ring_points(5.5, 5.5, 3.6, 60, 360):
        if 0 <= x < 12 and 0 <= y < 12:
            px[y][x] = BLACK
    for (x, y) in [(7, 1), (8, 1), (9, 1), (9, 2), (9, 3)]:
        px[y][x] = BLACK
    for y in range(2, 10):
        px[y][14] = BLACK
    for x in range(14, 22):
        px[9][x] = BLACK
    for i in range(7):
        px[9 - i][14 + i] = BLACK
    for (x, y) in [(18, 7), (19, 6)]:
        px[y][x] = BLACK
    return px


if __name__ == "__main__":
    write_bmp("control_pattern.bmp", pattern())
    write_bmp("dial_full.bmp", dial(360))
    write_bmp("dial_half.bmp", dial(180))
    write_bmp("dial_quarter.bmp", dial(90))
    write_icon("needle_end.ico", *needle_icon(False))
    write_icon("needle_end_second.ico", *needle_icon(True))
    write_bmp("ramp_thumb.bmp", ramp_thumb())
    write_bmp("direction_buttons.bmp", direction_buttons())
    write_cursor("spin_drag.cur", vertical_drag_cursor(), (15, 15))
    write_cursor("direction_turn.cur", turning_cursor(), (15, 15))
    write_cursor("direction_ball.cur", ball_cursor(), (15, 15))
    for i in range(10):
        write_cursor("busy_%d.cur" % i, busy_frame(i), (15, 15))
