"""Writes a Windows icon (.ico) that holds the given PNG pictures as they are.

Usage: make_icon.py OUT.ico IN.png...  (each PNG square, 256 pixels at most)
"""
import struct
import sys


def PngSize(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("make_icon: not a PNG picture")
    return struct.unpack(">II", data[16:24])


def WriteIcon(out, pictures):
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries = b""
    for data in pictures:
        width, height = PngSize(data)
        if width != height or width > 256:
            raise SystemExit("make_icon: an icon picture must be square, 256 pixels at most")
        size = width % 256  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as file:
        file.write(header + entries + b"".join(pictures))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    WriteIcon(sys.argv[1], [open(name, "rb").read() for name in sys.argv[2:]])
