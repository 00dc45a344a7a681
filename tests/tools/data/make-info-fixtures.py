#!/usr/bin/env python3
"""Writes the icon set files whose `info --json` reports are kept beside them (see README.md)."""
import struct


def short(text):
    data = text.encode("ascii")
    return bytes([len(data)]) + data


def integer(value):
    return b"\x04" + struct.pack("<i", value)


def record(name, entries):
    body = b"".join(short(key) + value for key, value in entries)
    return b"TPF0" + short("TImageList") + short(name) + body + b"\x00\x00"


def binary(payload):
    return b"\x0a" + struct.pack("<I", len(payload)) + payload


def bitmap_file(width, height, bits, palette, pixels, core=False):
    """A bitmap file: file header, core or 40-byte info header, colour table, pixels."""
    if core:
        header = struct.pack("<IHHHH", 12, width, height, 1, bits)
        table = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in palette)
    else:
        header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 0, 0,
                             len(palette), 0)
        table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + len(header) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + table + pixels


def current_layout():
    """Three 2 x 2 images, capacity 6, growth step -2, flags 0x9021, a top-down 24-bit strip."""
    header = b"IL" + struct.pack("<HhhhhhIH4h", 0x0101, 3, 6, -2, 2, 2, 0x00123456, 0x9021,
                                 -1, -1, -1, -1)
    # 4 cells a row, 2 cell rows: strips of 8 x 4 pixels.
    image_pixels = bytes((17 * i) % 256 for i in range(24 * 4))
    image = bytearray(bitmap_file(8, 4, 24, [], image_pixels))
    struct.pack_into("<i", image, 22, -4)  # top-down
    mask = bitmap_file(8, 4, 1, [(0, 0, 0), (255, 255, 255)],
                       bytes([0x90, 0, 0, 0, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0]))
    payload = header + bytes(image) + mask + bytes(22)
    return record("CurrentLayout", [("AllocBy", integer(2)), ("Height", integer(2)),
                                    ("Width", integer(2)), ("Bitmap", binary(payload))])


def older_layout(core):
    """Two 4 x 4 images of an 8 x 4 strip: 4 bits a pixel (info header) or 24 (core header)."""
    if core:
        strip = bitmap_file(8, 4, 24, [], bytes((29 * i) % 256 for i in range(24 * 4)), core=True)
    else:
        palette = [(16 * i, 255 - 16 * i, (40 * i) % 256) for i in range(16)]
        strip = bitmap_file(8, 4, 4, palette, bytes((0x1F * i) % 256 for i in range(4 * 4)))
    mask = bitmap_file(8, 4, 1, [(0, 0, 0), (255, 255, 255)],
                       bytes([0xF0, 0, 0, 0, 0x0C, 0, 0, 0, 0x81, 0, 0, 0, 0, 0, 0, 0]))
    payload = struct.pack("<ii", len(strip), 2) + strip + mask
    name = "OlderCoreHeader" if core else "OlderLayout"
    return record(name, [("Height", integer(4)), ("Width", integer(4)),
                         ("Bitmap", binary(payload))])


def without_bitmap():
    """Attributes only: no images, so no payload."""
    return record("NoBitmap", [("Tag", integer(7)), ("BkColor", b"\x07" + short("clRed")),
                               ("Masked", b"\x08")])


for name, data in [("current-layout.cmp", current_layout()),
                   ("older-layout.cmp", older_layout(False)),
                   ("older-layout-core-header.cmp", older_layout(True)),
                   ("without-bitmap.cmp", without_bitmap())]:
    with open(name, "wb") as out:
        out.write(data)
