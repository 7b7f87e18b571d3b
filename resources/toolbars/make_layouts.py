#!/usr/bin/env python3
"""Writes the three toolbar layouts in their ToolBarData form.

A layout is N, a 16-bit count of entries, then N entries of two 16-bit words
(least significant byte first): the picture's bitmap id, or 0 for a gap, and
the command id, or for a gap its extent in pixels. The program reads these
files at run time; run this script again after changing a table below.
"""
import os
import struct

GAP = 0

LAYOUTS = {
    "ServerBar": [
        (501, 101), (502, 102), (504, 103), (529, 105), (GAP, 18),
        (505, 106), (506, 107), (GAP, 18),
        (521, 121), (522, 122), (524, 124), (GAP, 18),
        (509, 108), (508, 109), (510, 110), (GAP, 18),
        (530, 130), (GAP, 0),
    ],
    "ChannelBar": [
        (507, 123), (GAP, 17),
        (511, 111), (514, 114), (528, 128), (515, 115), (527, 127),
        (525, 125), (526, 126), (516, 116), (517, 117), (GAP, 17),
        (512, 112), (513, 113), (GAP, 17),
        (519, 119), (518, 118),
    ],
    "QueryBar": [
        (521, 121), (522, 122), (524, 124), (GAP, 7),
        (509, 108), (508, 109), (510, 110),
    ],
}


def encode(entries):
    data = struct.pack("<H", len(entries))
    for picture, second in entries:
        data += struct.pack("<HH", picture, second)
    return data


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, entries in LAYOUTS.items():
        with open(os.path.join(here, name + ".bin"), "wb") as f:
            f.write(encode(entries))


if __name__ == "__main__":
    main()
