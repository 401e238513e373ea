#!/usr/bin/env python3
"""Draws the editors' arrow bitmaps TEEARROWUP and TEEARROWDOWN (16 colours,
olive corner transparent) into this folder, with the navigator's writer.
Run it again after changing a picture; the files are kept in the tree."""
from draw_navigator import write_bmp4

UP = """
.........
....#....
...###...
..#####..
.#######.
#########
.........
""".strip("\n").split("\n")


def main():
    write_bmp4("TEEARROWUP", UP)
    write_bmp4("TEEARROWDOWN", list(reversed(UP)))


if __name__ == "__main__":
    main()
