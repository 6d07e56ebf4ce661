#!/usr/bin/env python3
"""Writes the seed inputs of the colour fuzz targets (run from the repository root).

The table files use the format's signature and seed (color/color_table.h)."""
import os

SIGNATURE = bytes([0xC7, 0x54])
SEED = 20260117


def scramble(data, seed=SEED):
    out, state = bytearray(), seed
    for b in data:
        state = state * 16807 % 2147483647
        out.append(b ^ (state & 0xFF))
    return bytes(out)


def header(kind, inputs, outputs, nodes, in_space, out_space, grid):
    h = bytearray(128)
    h[0:2] = SIGNATURE
    h[2], h[3] = inputs, outputs
    for i, n in enumerate(nodes):
        h[4 + i] = n
    h[8], h[9], h[10], h[11] = kind, in_space, out_space, grid
    return bytes(h)


def grid(breakpoints, outputs, f):
    data = bytearray()
    idx = [0] * len(breakpoints)
    total = 1
    for bp in breakpoints:
        total *= len(bp)
    for _ in range(total):
        data += bytes(v & 255 for v in f([bp[i] for bp, i in zip(breakpoints, idx)])[:outputs])
        for c in range(len(idx)):
            idx[c] += 1
            if idx[c] < len(breakpoints[c]):
                break
            idx[c] = 0
    return bytes(data)


def steps(k):
    n = (1 << k) + 1
    return [0] + [i * (256 // (n - 1)) for i in range(1, n - 1)] + [255]


def write(target, name, data):
    d = os.path.join("fuzz", "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


ident = lambda v: list(v) + [0] * 4
tables = {
    "type0_identity": header(0, 3, 3, [1, 1, 1], 1, 1, 1) + grid([steps(1)] * 3, 3, ident),
    "type1_rgb_to_cmyk": header(1, 3, 4, [0, 0, 0], 1, 4, 1)
    + grid([steps(0)] * 3, 4, lambda v: [255 - v[0], 255 - v[1], 255 - v[2], 0]),
    "type2_one_input": header(2, 1, 3, [0], 1, 7, 1) + bytes(range(256)) * 3,
    "type2_no_grid": header(2, 3, 3, [0, 0, 0], 1, 1, 0) + bytes(range(256)) * 3,
    "type2_uneven": header(2, 3, 1, [5, 2, 3], 1, 1, 1)
    + bytes([0, 3, 100, 101, 255, 0, 255, 0, 7, 255])
    + grid([[0, 3, 100, 101, 255], [0, 255], [0, 7, 255]], 1, lambda v: [v[0]]),
}
for name, plain in tables.items():
    write("color_table_fuzz", name, b"\x00" + plain)
write("color_table_fuzz", "raw_scrambled", b"\x01" + scramble(tables["type0_identity"]))


def chunk(cid, data):
    cid = (cid + "    ")[:4].encode()
    pad = b"\x00" if len(data) & 1 else b""
    return cid + len(data).to_bytes(4, "little") + data + pad


def database(chunks, form="RLCP"):
    body = form.encode() + b"".join(chunk(c, d) for c, d in chunks)
    return b"RIFF" + len(body).to_bytes(4, "little") + body


hdr = bytearray(120)
hdr[89], hdr[90] = 2, 2
write("profile_database_fuzz", "good", database([("head", bytes(hdr)), ("disp", scramble(tables["type0_identity"]))]))
write("profile_database_fuzz", "short_header", database([("head", bytes(hdr[:119]))]))
write("profile_database_fuzz", "wrapping_size", database([("head", bytes(hdr))]) + b"huge" + (0xFFFFFFF8).to_bytes(4, "little"))
write("profile_database_fuzz", "other_form", database([("head", bytes(hdr))], "OTHR"))

write("named_colors_fuzz", "sample", b'; colours\r\n12 255 128 0 "Orange"\nP 7 10 20 30 40\r\n#12:1/2/3\n20 1 2 3 "42"\n'
      + b"4294967308 1 2 3\n" + b"x" * 200 + b" 5 1 2 3\n21 1 2 3 \"open\n")
write("row_processor_fuzz", "sharpen_rgb", bytes([9, 8, 12, 0, 2, 0, 3, 2]) + bytes(range(256)))
write("row_processor_fuzz", "table_then_sharpen", bytes([17, 7, 5, 1, 0, 2, 0, 2]) + bytes(range(255, 0, -1)))
write("row_processor_fuzz", "planar_reversed", bytes([5, 6, 24, 255, 1, 3, 1, 3]) + bytes(range(0, 256, 3)))
write("profile_database_fuzz", "empty", b"")
# Sharpening one grey column over six rows, three rows refused: the run ends short of its last row.
write("row_processor_fuzz", "sharpen_short_run", bytes([0, 6, 5, 0, 0, 0, 3, 0]) + bytes([0xFF, 1, 10, 0xFF, 2, 20, 0xFF, 3, 30, 40, 50]))
