#!/usr/bin/env python3
"""Draws the grid's bitmaps (24-bit .bmp) and cursors (1-bit .cur) into
this folder. Run it again after changing a picture; the files are kept in
the tree."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
WHITE, BLACK, TEAL, FUCHSIA = (255, 255, 255), (0, 0, 0), (0, 128, 128), (255, 0, 255)


def write_bmp(name, rows, palette):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    pixels = b""
    for row in reversed(rows):
        line = b"".join(bytes((palette[c][2], palette[c][1], palette[c][0])) for c in row)
        pixels += line + b"\0" * (stride - w * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name + ".bmp"), "wb") as f:
        f.write(header + info + pixels)


def write_cur(name, rows, hotspot):
    # rows: 32 strings of 32 chars: '#' black, '.' white, ' ' transparent.
    xor = b""
    andm = b""
    for row in reversed(rows):
        xbits = abits = 0
        for x, c in enumerate(row):
            if c == ".":
                xbits |= 1 << (31 - x)
            if c == " ":
                abits |= 1 << (31 - x)
        xor += struct.pack(">I", xbits)
        andm += struct.pack(">I", abits)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(andm), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + xor + andm
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hotspot[0], hotspot[1], len(image), 22)
    with open(os.path.join(HERE, name + ".cur"), "wb") as f:
        f.write(head + entry + image)


def grid_of(art):
    return [list(line) for line in art.strip("\n").split("\n")]


INDICATOR_ARROW = """
..........
..#.......
..##......
..###.....
..####....
..###.....
..##......
..#.......
..........
..........
"""
INDICATOR_EDIT = """
..........
..##.##...
....#.....
....#.....
....#.....
....#.....
....#.....
..##.##...
..........
..........
"""
INDICATOR_INSERT = """
..........
....#.....
.#..#..#..
..#.#.#...
...###....
..#.#.#...
.#..#..#..
....#.....
..........
..........
"""
INDICATOR_DOT = """
..........
..........
..........
....##....
...####...
...####...
....##....
..........
..........
..........
"""
INDICATOR_MULTI_ARROW = """
..........
.#........
.##.......
.###..##..
.####.##..
.###......
.##.......
.#........
..........
..........
"""
SORT_DOWN = """
fffffffff
f#######f
ff#####ff
fff###fff
ffff#ffff
fffffffff
"""
SORT_UP = """
fffffffff
ffff#ffff
fff###fff
ff#####ff
f#######f
fffffffff
"""
DROP_DOWN = """
.......
.#####.
..###..
...#...
.......
"""


def cursor_art(direction):
    rows = [[" "] * 32 for _ in range(32)]
    # A thick arrow of black with a white outline, pointing `direction`.
    shape = []
    for i in range(8):  # head
        for j in range(-i, i + 1):
            shape.append((i, j))
    for i in range(8, 16):  # shaft
        for j in range(-2, 3):
            shape.append((i, j))
    cells = set()
    for i, j in shape:
        if direction == "down":
            cells.add((15 + j, 20 - i))
        elif direction == "right":
            cells.add((20 - i, 15 + j))
        else:
            cells.add((4 + i, 15 + j))
    for (x, y) in cells:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if 0 <= x + dx < 32 and 0 <= y + dy < 32 and rows[y + dy][x + dx] == " ":
                    rows[y + dy][x + dx] = "."
    for (x, y) in cells:
        rows[y][x] = "#"
    return ["".join(r) for r in rows]


def main():
    pal = {".": WHITE, "#": BLACK}
    write_bmp("DBGARROWEH", grid_of(INDICATOR_ARROW), pal)
    write_bmp("DBEDITEH", grid_of(INDICATOR_EDIT), pal)
    write_bmp("DBINSERTEH", grid_of(INDICATOR_INSERT), pal)
    write_bmp("DBMULTIDOTEH", grid_of(INDICATOR_DOT), pal)
    write_bmp("DBMULTIARROWEH", grid_of(INDICATOR_MULTI_ARROW), pal)
    # White: it shows on the selection colour, and takes the search colour
    # where the search indicator is composed over it.
    write_bmp("DBGARROWEHW", grid_of(INDICATOR_ARROW), {".": TEAL, "#": WHITE})
    sort_pal = {"f": FUCHSIA, "#": (128, 128, 128)}
    write_bmp("DBSMDOWNEH", grid_of(SORT_DOWN), sort_pal)
    write_bmp("DBSMUPEH", grid_of(SORT_UP), sort_pal)
    write_bmp("DROPDOWNEH", grid_of(DROP_DOWN), pal)
    write_cur("DOWNCUREH", cursor_art("down"), (15, 20))
    write_cur("RIGHTCUREH", cursor_art("right"), (20, 15))
    write_cur("LEFTCUREH", cursor_art("left"), (4, 15))


if __name__ == "__main__":
    main()
