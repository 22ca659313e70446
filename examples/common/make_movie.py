#!/usr/bin/python3
"""Writes the sample Flash movie and the sample saver's settings record.

The movie is a night harbour in the installer window's 350 x 150 pixels:
a dark sky (its background colour), the moon, the water, a quay with its
lights and a boat, each a DefineShape of straight and curved edges placed
once, in one frame. It is written in both forms a player takes:

    common/data/night.swf   plain ("FWS"): the saver's main movie
    movie/installer.swf     compressed ("CWS"): the installer window's movie
    common/saver.scf        compressed: the saver's further movie file

and common/settings.bin is the sample saver's 1,240-byte settings record,
naming its main movie (examples/saver/sample_settings.h has the layout).
Run it again only to change them:
    /usr/bin/python3 examples/common/make_movie.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.dirname(HERE)

VERSION = 6              # the first version a compressed movie may have
WIDTH, HEIGHT = 350, 150
TWIPS = 20
FRAME_RATE = 12
MAIN_MOVIE = "night.swf"

SKY = (0x0B, 0x1A, 0x3A)  # the background colour the saver shows without a player
WATER = (0x14, 0x30, 0x5A)
MOON = (0xF4, 0xE9, 0xC1)
QUAY = (0x3A, 0x3A, 0x44)
LIGHT = (0xFF, 0xD3, 0x5A)
HULL = (0x5A, 0x3A, 0x22)
SAIL = (0xE8, 0xE4, 0xD8)

SETTINGS_SIZE = 1240
MAIN_MOVIE_NAME_SIZE = 212


class Bits:
    """Fields from the most significant bit of each byte on, as SWF packs them."""

    def __init__(self):
        self.out = bytearray()
        self.bit = 0

    def unsigned(self, value, n):
        for i in reversed(range(n)):
            if self.bit == 0:
                self.out.append(0)
            if (value >> i) & 1:
                self.out[-1] |= 0x80 >> self.bit
            self.bit = (self.bit + 1) % 8

    def signed(self, value, n):
        assert -(1 << (n - 1)) <= value < (1 << (n - 1)), (value, n)
        self.unsigned(value & ((1 << n) - 1), n)

    def bytes(self):
        self.bit = 0
        return bytes(self.out)


def signed_bits(*values):
    """The fewest bits that hold every value as a signed field."""
    return max(max(abs(v), 1).bit_length() + 1 for v in values)


def rect(xmin, xmax, ymin, ymax):
    n = signed_bits(xmin, xmax, ymin, ymax)
    b = Bits()
    b.unsigned(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.signed(v, n)
    return b.bytes()


def tag(code, body):
    if len(body) < 63:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 63, len(body)) + body


def circle(cx, cy, r):
    """A closed path of eight curves, clockwise on the screen (y down)."""
    k = r / math.cos(math.pi / 8)
    points = []
    for i in range(8):
        a0, a1 = i * math.pi / 4, (i + 0.5) * math.pi / 4
        points.append(("curve", (round(cx + k * math.cos(a1)), round(cy + k * math.sin(a1))),
                       (round(cx + r * math.cos(a0 + math.pi / 4)), round(cy + r * math.sin(a0 + math.pi / 4)))))
    return (round(cx + r), round(cy)), points


def polygon(*corners):
    """A closed path of straight edges through the corners, in the order given."""
    return corners[0], [("line", c) for c in corners[1:] + corners[:1]]


def define_shape(shape_id, colour, paths):
    """DefineShape: one solid fill, on the right of every edge (paths run clockwise)."""
    xs = [p[0] for start, edges in paths for p in [start] + [e[-1] for e in edges]]
    ys = [p[1] for start, edges in paths for p in [start] + [e[-1] for e in edges]]
    b = Bits()
    b.unsigned(1, 4)  # fill index bits
    b.unsigned(0, 4)  # line index bits
    first = True
    for start, edges in paths:
        n = signed_bits(*start)
        b.unsigned(0, 1)                  # a style change
        b.unsigned(0, 2)                  # no new styles, no line style
        b.unsigned(1 if first else 0, 1)  # fill style 1 (once)
        b.unsigned(0, 1)                  # no fill style 0
        b.unsigned(1, 1)                  # move to
        b.unsigned(n, 5)
        b.signed(start[0], n)
        b.signed(start[1], n)
        if first:
            b.unsigned(1, 1)
        first = False
        at = start
        for edge in edges:
            if edge[0] == "line":
                dx, dy = edge[1][0] - at[0], edge[1][1] - at[1]
                n = max(signed_bits(dx, dy), 2)
                b.unsigned(1, 1)  # an edge
                b.unsigned(1, 1)  # straight
                b.unsigned(n - 2, 4)
                b.unsigned(1, 1)  # general line
                b.signed(dx, n)
                b.signed(dy, n)
                at = edge[1]
            else:
                control, anchor = edge[1], edge[2]
                deltas = (control[0] - at[0], control[1] - at[1], anchor[0] - control[0], anchor[1] - control[1])
                n = max(signed_bits(*deltas), 2)
                b.unsigned(1, 1)  # an edge
                b.unsigned(0, 1)  # curved
                b.unsigned(n - 2, 4)
                for d in deltas:
                    b.signed(d, n)
                at = anchor
    b.unsigned(0, 6)  # end of the shape
    fills = bytes([1, 0x00]) + bytes(colour) + bytes([0])  # one solid fill, no line styles
    body = struct.pack("<H", shape_id) + rect(min(xs), max(xs), min(ys), max(ys)) + fills + b.bytes()
    return tag(2, body)


def place(shape_id, depth):
    """PlaceObject2 with a character and an identity matrix (shapes are drawn in place)."""
    return tag(26, bytes([0x06]) + struct.pack("<HH", depth, shape_id) + bytes([0x00]))


def twips(*point):
    return tuple(round(v * TWIPS) for v in point)


def scene():
    w, h = WIDTH, HEIGHT
    shapes = [
        (WATER, [polygon(twips(0, 104), twips(w, 104), twips(w, h), twips(0, h))]),
        (MOON, [circle(*twips(282, 36), 15 * TWIPS)]),
        (QUAY, [polygon(twips(0, 92), twips(150, 92), twips(150, 112), twips(0, 112))]),
        (LIGHT, [polygon(twips(x, 84), twips(x + 4, 84), twips(x + 4, 92), twips(x, 92)) for x in (20, 60, 100, 140)]),
        (HULL, [polygon(twips(200, 108), twips(262, 108), twips(252, 120), twips(210, 120))]),
        (SAIL, [polygon(twips(230, 60), twips(254, 104), twips(230, 104))]),
    ]
    tags = tag(9, bytes(SKY))
    for i, (colour, paths) in enumerate(shapes, start=1):
        tags += define_shape(i, colour, paths) + place(i, i)
    return tags + tag(1, b"") + tag(0, b"")


def plain_movie():
    rest = rect(0, WIDTH * TWIPS, 0, HEIGHT * TWIPS) + struct.pack("<HH", FRAME_RATE << 8, 1) + scene()
    return b"FWS" + bytes([VERSION]) + struct.pack("<I", 8 + len(rest)) + rest


def compressed(movie):
    return b"CWS" + movie[3:8] + zlib.compress(movie[8:], 9)


def settings():
    record = bytearray(SETTINGS_SIZE)
    name = MAIN_MOVIE.encode("ascii")
    assert len(name) < MAIN_MOVIE_NAME_SIZE
    record[:len(name)] = name
    return bytes(record)


def write(relative, data):
    with open(os.path.join(EXAMPLES, relative), "wb") as f:
        f.write(data)


def main():
    movie = plain_movie()
    write("common/data/" + MAIN_MOVIE, movie)
    write("movie/installer.swf", compressed(movie))
    write("common/saver.scf", compressed(movie))
    write("common/settings.bin", settings())


if __name__ == "__main__":
    main()
