#!/usr/bin/env python3
"""Draws the grid's pictures (header shades and check boxes) as small PNG files.

Run from this folder; the PNGs are committed, so the build needs no Python.
"""
import struct
import zlib


def png(path, w, h, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(tag, data):
        c = tag + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def shade(path, top, bottom, w=4, h=20):
    rows = []
    for y in range(h):
        t = y / (h - 1)
        c = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
        rows.append([c] * w)
    png(path, w, h, rows)


def checkbox(path, checked, size=13):
    white, frame, mark = (255, 255, 255, 255), (90, 90, 90, 255), (20, 20, 20, 255)
    rows = [[white] * size for _ in range(size)]
    for i in range(size):
        rows[0][i] = rows[size - 1][i] = rows[i][0] = rows[i][size - 1] = frame
    if checked:
        # A tick: down from (3, 6) to (5, 9), then up to (10, 3); two pixels thick.
        pts = [(3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4), (10, 3)]
        for x, y in pts:
            rows[y][x] = mark
            rows[y + 1][x] = mark
    png(path, size, size, rows)


if __name__ == "__main__":
    shade("headbk0.png", (250, 250, 250), (214, 214, 214))
    shade("headbk1.png", (222, 232, 250), (170, 192, 230))
    checkbox("check0.png", False)
    checkbox("check1.png", True)
