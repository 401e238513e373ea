#!/usr/bin/env python3
"""Draws the grid's bitmaps (24-bit .bmp) and cursors (1-bit .cur) into
this folder: the indicators, sort markers and drag cursors, the preview's
magnifier and hand cursors and its 32 x 32 toolbar strip. Run it again after changing a picture; the files are kept in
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


def blank_cursor():
    return [[" "] * 32 for _ in range(32)]


def outlined(rows, cells):
    # Black cells with a white outline around them, on transparency.
    for (x, y) in cells:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if 0 <= x + dx < 32 and 0 <= y + dy < 32 and rows[y + dy][x + dx] == " ":
                    rows[y + dy][x + dx] = "."
    for (x, y) in cells:
        rows[y][x] = "#"
    return ["".join(r) for r in rows]


def cursor_art(direction):
    rows = blank_cursor()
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
    return outlined(rows, cells)


def magnifier_art():
    # A lens (ring) at the top left with a white glass, the handle down right.
    rows = blank_cursor()
    cells = set()
    glass = set()
    for y in range(32):
        for x in range(32):
            d2 = (x - 11) ** 2 + (y - 11) ** 2
            if 49 <= d2 <= 90:
                cells.add((x, y))
            elif d2 < 49:
                glass.add((x, y))
    for i in range(17, 28):
        for w in (-1, 0, 1):
            cells.add((i + w, i))
    for (x, y) in glass:
        rows[y][x] = "."
    return outlined(rows, cells)


def hand_art():
    # An open hand: four fingers over a palm, the thumb to the left.
    rows = blank_cursor()
    cells = set()
    for fx, top in ((10, 6), (14, 4), (18, 5), (22, 8)):
        for y in range(top, 18):
            cells.update({(fx, y), (fx + 2, y)})
        cells.update({(fx + 1, top - 1)})
    for y in range(17, 27):
        cells.update({(9, y), (25, y)})
    for x in range(9, 26):
        cells.add((x, 27))
    for i in range(5):
        cells.update({(5 + i, 14 + i), (5 + i, 16 + i)})
    for (x, y) in cells:
        rows[y][x] = "#"
    # The fingers and palm are white inside the outline.
    for y in range(4, 27):
        inside = [x for x in range(32) if rows[y][x] == "#"]
        if len(inside) >= 2:
            for x in range(inside[0] + 1, inside[-1]):
                if rows[y][x] == " " and (y >= 17 or any(
                        fx < x < fx + 2 for fx in (10, 14, 18, 22))):
                    rows[y][x] = "."
    return outlined(rows, cells)


def tool_images():
    # The preview toolbar's strip: 32 x 32 images side by side on fuchsia
    # (the mask colour): 0 print, 1 print dialog, 2 printer setup, 3 scale,
    # 4 previous, 5 next, 6 spare, 7 stop, 8 close.
    size, count = 32, 9
    rows = [["f"] * (size * count) for _ in range(size)]

    def put(i, x, y, c):
        if 0 <= x < size and 0 <= y < size:
            rows[y][i * size + x] = c

    def box(i, x0, y0, x1, y1, fill, edge="#"):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                put(i, x, y, edge if border else fill)

    def printer(i):
        box(i, 9, 3, 22, 12, ".")          # paper in
        box(i, 3, 11, 28, 23, "g")         # body
        box(i, 8, 20, 23, 29, ".")         # paper out
        for y in (23, 26):
            for x in range(10, 22):
                put(i, x, y, "#")
        put(i, 25, 14, "r")

    def arrow(i, right):
        for r in range(12):
            for c in range(-r, r + 1):
                x = 6 + r if right is False else 25 - r
                put(i, x, 16 + c, "b")
        for y in range(12, 21):
            for x in range(17, 27) if right is False else range(5, 15):
                put(i, x, y, "b")

    printer(0)
    printer(1)
    box(1, 0, 0, 10, 10, "y")
    printer(2)
    for y in range(18, 31):
        for x in range(18, 31):
            d2 = (x - 24) ** 2 + (y - 24) ** 2
            if d2 <= 36:
                put(2, x, y, "#" if d2 >= 9 else "f")
    for y in range(32):
        for x in range(32):
            d2 = (x - 13) ** 2 + (y - 13) ** 2
            if 64 <= d2 <= 110:
                put(3, x, y, "#")
            elif d2 < 64:
                put(3, x, y, "c")
    for i in range(20, 30):
        for w in (-1, 0, 1, 2):
            put(3, i + w, i, "#")
    arrow(4, False)
    arrow(5, True)
    for y in range(32):
        for x in range(32):
            if abs(x - 15.5) + abs(y - 15.5) <= 19 and max(abs(x - 15.5), abs(y - 15.5)) <= 13:
                put(7, x, y, "r")
    for y in range(13, 19):
        for x in range(7, 25):
            put(7, x, y, ".")
    box(8, 7, 3, 24, 28, "o")
    for y in range(15, 18):
        put(8, 20, y, "y")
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
    write_cur("MAGNIFIEREH", magnifier_art(), (11, 11))
    write_cur("HANDEH", hand_art(), (16, 16))
    write_bmp("PREVIEWTOOLSEH", tool_images(), {
        "f": FUCHSIA, "#": BLACK, ".": WHITE, "g": (192, 192, 192), "r": (200, 0, 0),
        "y": (255, 255, 0), "b": (0, 0, 160), "c": (200, 230, 255), "o": (150, 100, 50)})


if __name__ == "__main__":
    main()
