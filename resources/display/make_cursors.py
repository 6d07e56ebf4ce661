#!/usr/bin/env python3
"""Writes the image view's three cursors (pan, zoom, pick) as 32 x 32 monochrome .cur files."""
import struct

SIZE = 32

def shapes():
    def hand(x, y):  # a four-way arrow
        c = 15
        return (abs(x - c) <= 1 and 3 <= y <= 27) or (abs(y - c) <= 1 and 3 <= x <= 27) or \
            (abs(x - c) + abs(y - 3) <= 4 and y <= 7) or (abs(x - c) + abs(y - 27) <= 4 and y >= 23) or \
            (abs(y - c) + abs(x - 3) <= 4 and x <= 7) or (abs(y - c) + abs(x - 27) <= 4 and x >= 23)
    def glass(x, y):  # a magnifier
        d = (x - 12) ** 2 + (y - 12) ** 2
        return 49 <= d <= 100 or (x >= 18 and y >= 18 and abs(x - y) <= 1 and x <= 28)
    def dropper(x, y):  # a pipette, tip at the top left
        return abs(x - y) <= 1 and x <= 22 or (20 <= x <= 27 and 20 <= y <= 27 and abs(x - y) <= 4)
    return [("pan.cur", hand, (15, 15)), ("zoom.cur", glass, (12, 12)), ("pick.cur", dropper, (0, 0))]

def cursor(inside, hotspot):
    # XOR mask: black shape (0), AND mask: 0 where the shape is, 1 (transparent) elsewhere.
    stride = SIZE // 8
    xor_rows, and_rows = [], []
    for y in range(SIZE - 1, -1, -1):  # bottom-up
        xr, ar = bytearray(stride), bytearray(stride)
        for x in range(SIZE):
            if not inside(x, y):
                ar[x // 8] |= 0x80 >> (x % 8)
        xor_rows.append(bytes(xr))
        and_rows.append(bytes(ar))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hotspot[0], hotspot[1], len(image), 22)
    return struct.pack("<HHH", 0, 2, 1) + entry + image

for name, inside, hot in shapes():
    with open(name, "wb") as f:
        f.write(cursor(inside, hot))
