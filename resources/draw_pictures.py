#!/usr/bin/env python3
"""Draws the program's own pixel art as XPM files: the four window icons and
the frame icon (32 x 32), the About picture 1101 (128 x 128) and the dialog
button glyphs (16 x 16), all in the 16 colours of the standard VGA palette;
and the desktop's icon of the program as PNG files in the sizes of the icon
theme (desktop/icons/zelko-N.png): the frame icon drawn again for 16 and 24
pixels, 22 the 24 drawing without its empty border, and the larger sizes
whole multiples of those drawings (48 = 24 x 2; 64, 128, 256 = 32 x 2, 4, 8)
so that every pixel stays square and sharp.

Run it from anywhere; it rewrites the files next to it:
    python3 resources/draw_pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 colours, by one-letter XPM keys; ' ' is transparent.
PALETTE = {
    'k': '#000000', 'm': '#800000', 'g': '#008000', 'o': '#808000',
    'n': '#000080', 'p': '#800080', 't': '#008080', 's': '#C0C0C0',
    'd': '#808080', 'r': '#FF0000', 'l': '#00FF00', 'y': '#FFFF00',
    'b': '#0000FF', 'f': '#FF00FF', 'a': '#00FFFF', 'w': '#FFFFFF',
}

FONT = {  # 5 x 7 glyphs
    'Z': ["#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"],
    'I': ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"],
    'R': ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    'C': [" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"],
    '#': [" # # ", " # # ", "#####", " # # ", "#####", " # # ", " # # "],
    '.': ["     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "],
    '1': ["  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    '0': [" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "],
}


class Canvas:
    def __init__(self, width, height, background=' '):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = c

    def get(self, x, y):
        return self.pixels[y][x]

    def fill_rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disk(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def ring(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x - cx, y - cy)
                if r - 0.5 <= d < r + 0.5:
                    self.set(x, y, c)

    def polygon(self, points, c):
        ys = [p[1] for p in points]
        for y in range(min(ys), max(ys) + 1):
            xs = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(math.ceil(a)), int(math.floor(b)) + 1):
                    self.set(x, y, c)

    def text(self, x, y, string, c, scale=1):
        for ch in string:
            glyph = FONT[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == '#':
                        self.fill_rect(x + gx * scale, y + gy * scale,
                                       x + gx * scale + scale - 1, y + gy * scale + scale - 1, c)
            x += 6 * scale

    def bubble(self, x0, y0, x1, y1, fill, outline, tail_x, tail_left=True):
        """A rounded speech bubble with a tail below."""
        self.fill_rect(x0 + 1, y0, x1 - 1, y1, fill)
        self.fill_rect(x0, y0 + 1, x1, y1 - 1, fill)
        self.line(x0 + 2, y0, x1 - 2, y0, outline)
        self.line(x0 + 2, y1, x1 - 2, y1, outline)
        self.line(x0, y0 + 2, x0, y1 - 2, outline)
        self.line(x1, y0 + 2, x1, y1 - 2, outline)
        for cx, cy in ((x0 + 1, y0 + 1), (x1 - 1, y0 + 1), (x0 + 1, y1 - 1), (x1 - 1, y1 - 1)):
            self.set(cx, cy, outline)
        step = -1 if tail_left else 1
        for k in range(4):
            self.set(tail_x + k * step, y1 + k, outline)
            self.set(tail_x + 3 * step, y1 + k, outline)
            for j in range(k * step + 1 * step, 3 * step, step):
                self.set(tail_x + j, y1 + k, fill)
        self.line(tail_x, y1, tail_x + 3 * step, y1, fill)

    def scaled(self, factor):
        big = Canvas(self.width * factor, self.height * factor)
        for y in range(big.height):
            for x in range(big.width):
                big.pixels[y][x] = self.pixels[y // factor][x // factor]
        return big

    def cropped(self, margin):
        small = Canvas(self.width - 2 * margin, self.height - 2 * margin)
        for y in range(small.height):
            for x in range(small.width):
                small.pixels[y][x] = self.pixels[y + margin][x + margin]
        return small

    def save_png(self, path):
        """An 8-bit RGBA PNG; ' ' is fully transparent."""
        rows = b''
        for row in self.pixels:
            rows += b'\x00'
            for c in row:
                if c == ' ':
                    rows += b'\x00\x00\x00\x00'
                else:
                    rows += bytes.fromhex(PALETTE[c][1:]) + b'\xff'

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

        header = struct.pack('>IIBBBBB', self.width, self.height, 8, 6, 0, 0, 0)
        png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
               chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))
        with open(os.path.join(HERE, path), 'wb') as f:
            f.write(png)

    def save(self, path, name):
        used = sorted({c for row in self.pixels for c in row})
        lines = ['/* XPM */', 'static const char *%s[] = {' % name,
                 '"%d %d %d 1",' % (self.width, self.height, len(used))]
        for c in used:
            lines.append('"%s c %s",' % (c, 'None' if c == ' ' else PALETTE[c]))
        rows = ['"%s"' % ''.join(row) for row in self.pixels]
        lines.append(',\n'.join(rows))
        lines.append('};')
        with open(os.path.join(HERE, path), 'w') as f:
            f.write('\n'.join(lines) + '\n')


def shade_box(c, x0, y0, x1, y1, face='s'):
    """A raised grey box: white top-left, dark bottom-right, black outline."""
    c.fill_rect(x0, y0, x1, y1, face)
    c.rect(x0, y0, x1, y1, 'k')
    c.line(x0 + 1, y0 + 1, x1 - 1, y0 + 1, 'w')
    c.line(x0 + 1, y0 + 1, x0 + 1, y1 - 1, 'w')
    c.line(x0 + 1, y1 - 1, x1 - 1, y1 - 1, 'd')
    c.line(x1 - 1, y0 + 1, x1 - 1, y1 - 1, 'd')


def server_icon():
    c = Canvas(32, 32)
    # A tower with its drive bays and lamps, and waves going out.
    shade_box(c, 3, 2, 16, 28)
    for y in (5, 9):
        c.fill_rect(6, y, 13, y + 2, 'd')
        c.line(6, y, 13, y, 'k')
    c.set(12, 13, 'l')
    c.set(10, 13, 'y')
    for y in range(16, 26, 2):
        c.line(6, y, 13, y, 'd')
    c.fill_rect(2, 28, 17, 29, 'k')
    for r, colour in ((3, 'b'), (6, 'n'), (9, 'b')):
        for a in range(-50, 51, 4):
            x = 18 + r * math.cos(math.radians(a))
            y = 15 + r * math.sin(math.radians(a))
            c.set(int(round(x)) + 1, int(round(y)), colour)
    return c


def channel_icon():
    c = Canvas(32, 32)
    c.bubble(14, 2, 30, 14, 'y', 'k', 26, tail_left=False)
    c.bubble(1, 8, 22, 25, 'w', 'k', 6, tail_left=True)
    c.text(7, 10, '#', 'n', scale=2)
    return c


def dcc_icon():
    c = Canvas(32, 32)
    # Two sheets with arrows between them.
    for x0, y0 in ((1, 3), (19, 14)):
        c.fill_rect(x0, y0, x0 + 11, y0 + 14, 'w')
        c.rect(x0, y0, x0 + 11, y0 + 14, 'k')
        for y in range(y0 + 3, y0 + 13, 2):
            c.line(x0 + 2, y, x0 + 9, y, 'd')
        c.fill_rect(x0 + 8, y0, x0 + 11, y0 + 3, 's')
        c.line(x0 + 8, y0, x0 + 11, y0 + 3, 'k')
    c.polygon([(14, 6), (22, 6), (22, 3), (28, 8), (22, 13), (22, 10), (14, 10)], 'g')
    c.polygon([(17, 21), (9, 21), (9, 18), (3, 23), (9, 28), (9, 25), (17, 25)], 'r')
    return c


def private_icon():
    c = Canvas(32, 32)
    # Two people face to face.
    for cx, body, skin in ((9, 'n', 'y'), (22, 'm', 'y')):
        c.disk(cx, 10, 5, 'k')
        c.disk(cx, 10, 4, skin)
        c.polygon([(cx - 8, 29), (cx - 7, 20), (cx - 3, 17), (cx + 3, 17), (cx + 7, 20),
                   (cx + 8, 29)], 'k')
        c.polygon([(cx - 7, 28), (cx - 6, 21), (cx - 3, 18), (cx + 3, 18), (cx + 6, 21),
                   (cx + 7, 28)], body)
        c.set(cx - 2, 9, 'k')
        c.set(cx + 2, 9, 'k')
        c.line(cx - 1, 12, cx + 1, 12, 'k')
    return c


def main_icon():
    c = Canvas(32, 32)
    c.fill_rect(2, 1, 29, 24, 'b')
    c.rect(2, 1, 29, 24, 'k')
    c.line(3, 2, 28, 2, 'a')
    c.line(3, 2, 3, 23, 'a')
    c.line(4, 23, 28, 23, 'n')
    c.line(28, 3, 28, 23, 'n')
    c.polygon([(8, 24), (8, 30), (15, 24)], 'b')
    c.line(8, 24, 8, 30, 'k')
    c.line(8, 30, 15, 24, 'k')
    c.text(7, 5, 'Z', 'y', scale=2)
    return c


def zed(c, x0, y0, w, h, t, colour):
    """A letter Z, w x h, strokes t pixels thick."""
    c.fill_rect(x0, y0, x0 + w - 1, y0 + t - 1, colour)
    c.fill_rect(x0, y0 + h - t, x0 + w - 1, y0 + h - 1, colour)
    inner = h - 2 * t
    for k in range(inner):
        x = x0 + (w - t) - ((w - t) * (k + 1)) // (inner + 1)
        c.fill_rect(x, y0 + t + k, x + t - 1, y0 + t + k, colour)


def small_main_icon(size):
    """The frame icon drawn for 16 or 24 pixels: the blue speech window with
    its tail and the yellow Z. The 24 drawing keeps a one-pixel empty border,
    so that without it it is the 22 pixel icon."""
    c = Canvas(size, size)
    m = 0 if size == 16 else 1          # the empty border
    right, bottom = size - 1 - m - (1 if size == 16 else 0), (11 if size == 16 else 16)
    left, top = m + (1 if size == 16 else 0), m
    c.fill_rect(left, top, right, bottom, 'b')
    c.rect(left, top, right, bottom, 'k')
    c.line(left + 1, top + 1, right - 1, top + 1, 'a')
    c.line(left + 1, top + 1, left + 1, bottom - 1, 'a')
    c.line(left + 2, bottom - 1, right - 1, bottom - 1, 'n')
    c.line(right - 1, top + 2, right - 1, bottom - 1, 'n')
    tail = 3 if size == 16 else 4      # how far the tail reaches below
    tx = left + (3 if size == 16 else 4)
    c.polygon([(tx, bottom), (tx, bottom + tail), (tx + tail + 1, bottom)], 'b')
    c.line(tx, bottom, tx, bottom + tail, 'k')
    c.line(tx, bottom + tail, tx + tail, bottom, 'k')
    c.line(tx + 1, bottom, tx + tail - 1, bottom, 'b')
    c.set(tx + tail + 1, bottom, 'k')  # the fill ran over the window's edge
    if size == 16:
        zed(c, left + 3, top + 2, 6, 7, 1, 'y')
    else:
        zed(c, left + 4, top + 3, 9, 11, 2, 'y')
    return c


def desktop_icons():
    """The program's icon in the sizes of the desktop's icon theme."""
    s16, s24, s32 = small_main_icon(16), small_main_icon(24), main_icon()
    return {16: s16, 22: s24.cropped(1), 24: s24, 32: s32, 48: s24.scaled(2),
            64: s32.scaled(2), 128: s32.scaled(4), 256: s32.scaled(8)}


def about_picture():
    c = Canvas(128, 128, 's')
    # A globe on a stand of speech bubbles.
    cx, cy, r = 64, 58, 40
    c.disk(cx, cy, r + 1, 'k')
    c.disk(cx, cy, r, 'b')
    # Continents: a few blobs, clipped to the globe.
    blobs = [(50, 40, 12), (44, 52, 9), (56, 72, 10), (80, 50, 11), (86, 66, 8), (72, 32, 6),
             (62, 86, 7)]
    for bx, by, br in blobs:
        for y in range(by - br, by + br + 1):
            for x in range(bx - br, bx + br + 1):
                inside = (x - bx) ** 2 * 1.3 + (y - by) ** 2 <= br * br
                if inside and (x - cx) ** 2 + (y - cy) ** 2 < (r - 1) ** 2:
                    c.set(x, y, 'g')
    for bx, by, br in blobs[:4]:
        c.disk(bx + 2, by - 2, br / 3, 'l')
    # Meridians and parallels.
    for k in (-0.6, 0.0, 0.6):
        for t in range(0, 360, 2):
            y = cy + r * math.sin(math.radians(t))
            x = cx + k * r * math.cos(math.radians(t))
            if c.get(int(x), int(y)) in 'bgl':
                c.set(int(x), int(y), 'a')
    for k in (-0.5, 0.0, 0.5):
        y = int(cy + k * r)
        half = int(math.sqrt(max(0, r * r - (k * r) ** 2)))
        for x in range(cx - half + 1, cx + half):
            if c.get(x, y) in 'bgl':
                c.set(x, y, 'a')
    c.ring(cx, cy, r + 1, 'k')
    # A shine on the top left.
    for k in range(6):
        c.set(cx - 24 + k, cy - 26 + k // 2, 'w')
    # Bubbles around it.
    c.bubble(2, 2, 46, 22, 'w', 'k', 34, tail_left=False)
    c.text(8, 6, 'IRC', 'm', scale=2)
    c.bubble(88, 10, 124, 30, 'y', 'k', 96, tail_left=True)
    c.text(94, 14, '#', 'n', scale=2)
    c.text(106, 14, '#', 'n', scale=2)
    # The base: a desk with a keyboard.
    c.fill_rect(10, 104, 117, 124, 'o')
    c.rect(10, 104, 117, 124, 'k')
    c.line(11, 105, 116, 105, 'y')
    for row in range(3):
        for key in range(14):
            x = 16 + key * 7
            y = 108 + row * 5
            c.fill_rect(x, y, x + 5, y + 3, 'w')
            c.rect(x, y, x + 5, y + 3, 'd')
    c.rect(0, 0, 127, 127, 'd')
    return c


def ok_glyph():
    c = Canvas(16, 16)
    for k, (x, y) in enumerate([(2, 8), (3, 9), (4, 10), (5, 11), (6, 12)]):
        c.line(x, y - 2, x, y, 'g')
    for x in range(6, 14):
        y = 12 - (x - 6) * 10 // 7
        c.line(x, y - 2, x, y, 'g')
    return c


def cancel_glyph():
    c = Canvas(16, 16)
    for k in range(3, 13):
        for w in (-1, 0, 1):
            c.set(k + w, k, 'r')
            c.set(15 - k + w, k, 'r')
    return c


if __name__ == '__main__':
    server_icon().save('icons/servericon.xpm', 'servericon')
    channel_icon().save('icons/channelicon.xpm', 'channelicon')
    dcc_icon().save('icons/dccicon.xpm', 'dccicon')
    private_icon().save('icons/privateicon.xpm', 'privateicon')
    main_icon().save('icons/amainicon.xpm', 'amainicon')
    about_picture().save('about/1101.xpm', 'about1101')
    ok_glyph().save('glyphs/ok.xpm', 'okglyph')
    cancel_glyph().save('glyphs/cancel.xpm', 'cancelglyph')
    os.makedirs(os.path.join(HERE, 'desktop/icons'), exist_ok=True)
    for size, icon in desktop_icons().items():
        icon.save_png('desktop/icons/zelko-%d.png' % size)
