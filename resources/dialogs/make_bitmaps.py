#!/usr/bin/env python3
"""Writes the settings dialogs' button pictures: 16 x 16 16-colour BMP files in the format of
the controls' pictures. Light grey is the button face; black, dark grey and white follow the
button colours. Run it from this folder after changing a picture."""
import os
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "controls"))
from make_pictures import write_bmp  # noqa: E402

# One letter a pixel: . face, k black, d dark grey, w white, b blue, r red, y yellow, g green.
COLOURS = {".": 8, "k": 0, "d": 7, "w": 15, "b": 4, "r": 9, "y": 11, "g": 2}

PICTURES = {
    # Automatic preview: a lightning bolt.
    "auto_preview.bmp": [
        "................",
        ".........kkkk...",
        "........kyyk....",
        ".......kyyk.....",
        "......kyyk......",
        ".....kyyyk......",
        "....kyyyyykkk...",
        "...kkkkyyyyk....",
        "......kyyyk.....",
        ".....kyyyk......",
        ".....kyyk.......",
        "....kyyk........",
        "....kyk.........",
        "...kyk..........",
        "...kk...........",
        "................",
    ],
    # Zoom only (mode 2, bitmap 702): a magnifying glass.
    "mode_magnifier.bmp": [
        "................",
        "....kkkkk.......",
        "...kwwwwwk......",
        "..kww...wdk.....",
        "..kw.....dk.....",
        "..kw.....dk.....",
        "..kw.....dk.....",
        "..kww...ddk.....",
        "...kddddddk.....",
        "....kkkkkkkk....",
        "..........kkk...",
        "...........kkk..",
        "............kkk.",
        ".............kk.",
        "................",
        "................",
    ],
    # Pan and zoom (mode 1, bitmap 701): a hand.
    "mode_hand.bmp": [
        "................",
        "......kk........",
        "...kk.kwk.kk....",
        "..kwwkkwkkwwk...",
        "..kwwkwwkwwwk.k.",
        "...kwkwwkwwk.kwk",
        "...kwwwwwwwkkwwk",
        ".kk.kwwwwwwwwwk.",
        "kwwkkwwwwwwwwwk.",
        "kwwwkwwwwwwwwk..",
        ".kwwwwwwwwwwwk..",
        "..kwwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "....kwwwwwwk....",
        ".....kkkkkk.....",
        "................",
    ],
    # Save: a disk.
    "preset_save.bmp": [
        "................",
        ".kkkkkkkkkkkkk..",
        ".kbkwwwwwwwkbbk.",
        ".kbkwwwwwwwkbbk.",
        ".kbkwwwwwwwkbbk.",
        ".kbkwwwwwwwkbbk.",
        ".kbbkkkkkkkbbbk.",
        ".kbbbbbbbbbbbbk.",
        ".kbbkkkkkkkkbbk.",
        ".kbbkwwwwkkkbbk.",
        ".kbbkwwwwkkkbbk.",
        ".kbbkwwwwkkkbbk.",
        "..kbkkkkkkkkbbk.",
        "...kkkkkkkkkkkk.",
        "................",
        "................",
    ],
    # Delete: a red cross.
    "preset_delete.bmp": [
        "................",
        "................",
        "..rr........rr..",
        "..rrr......rrr..",
        "...rrr....rrr...",
        "....rrr..rrr....",
        ".....rrrrrr.....",
        "......rrrr......",
        "......rrrr......",
        ".....rrrrrr.....",
        "....rrr..rrr....",
        "...rrr....rrr...",
        "..rrr......rrr..",
        "..rr........rr..",
        "................",
        "................",
    ],
}

if __name__ == "__main__":
    for name, rows in PICTURES.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        write_bmp(name, [[COLOURS[c] for c in row] for row in rows])
