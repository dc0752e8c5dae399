#!/usr/bin/env python3
"""Writes the pictures the pixspec benchmarks test.

  pixspec_make_gifs.py big DIR       one GIF of 64 MiB with 400 frames: DIR/BIG.GIF
  pixspec_make_gifs.py small DIR N   N pictures of 10 KiB each: DIR/Pnnnn.GIF
"""
import os
import struct
import sys


def subblocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def picture(frames, frame_bytes, seed):
    table = bytes(range(256)) * 3
    head = b'GIF89a' + struct.pack('<HHBBB', 640, 480, 0xF7, 0, 0) + table
    loop = b'!\xff' + subblocks(b'NETSCAPE2.0') [:-1] + b'\x03\x01\x00\x00\x00'
    out = bytearray(head + loop)
    data = bytes((i * 131 + seed) & 0xFF for i in range(frame_bytes))
    frame_data = subblocks(data)
    for f in range(frames):
        out += b'!\xf9' + subblocks(b'\x04\x00\x0a\x00')
        out += b',' + struct.pack('<HHHHB', 0, 0, 640, 480, 0) + b'\x08' + frame_data
    out += b';'
    return bytes(out)


def main():
    kind, directory = sys.argv[1], sys.argv[2]
    os.makedirs(directory, exist_ok=True)
    if kind == 'big':
        frames = 400
        frame_bytes = (64 * 1024 * 1024) // frames - 1000
        with open(os.path.join(directory, 'BIG.GIF'), 'wb') as f:
            f.write(picture(frames, frame_bytes, 7))
    else:
        count = int(sys.argv[3])
        for n in range(count):
            gif = picture(1, 10 * 1024 - 850, n)
            with open(os.path.join(directory, 'P%04d.GIF' % n), 'wb') as f:
                f.write(gif)


if __name__ == '__main__':
    main()
