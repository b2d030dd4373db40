#!/usr/bin/env python3
"""Draws the demo pictures of the lab instruments (histograms and scatter plots) as GIF files
and prints them as SQL blob literals for database/demo/160_lab_images.sql."""
import math
import random
import sys

W, H = 180, 110
PALETTE = [(255, 255, 255), (0, 0, 0), (200, 0, 0), (0, 90, 200), (0, 140, 60), (170, 170, 170), (230, 140, 0), (120, 0, 160)]


def lzw_encode(pixels, min_code_size):
    clear = 1 << min_code_size
    end = clear + 1
    out_bits = []
    code_size = min_code_size + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code = end + 1
    codes = [(clear, code_size)]
    w = b""
    for p in pixels:
        wc = w + bytes([p])
        if wc in table:
            w = wc
            continue
        codes.append((table[w], code_size))
        if next_code < 4096:
            table[wc] = next_code
            next_code += 1
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            codes.append((clear, code_size))
            table = {bytes([i]): i for i in range(clear)}
            next_code = end + 1
            code_size = min_code_size + 1
        w = bytes([p])
    if w:
        codes.append((table[w], code_size))
    codes.append((end, code_size))
    acc, nbits, data = 0, 0, bytearray()
    for code, size in codes:
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    if nbits:
        data.append(acc & 0xFF)
    return bytes(data)


def gif(pixels):
    out = bytearray(b"GIF89a")
    out += W.to_bytes(2, "little") + H.to_bytes(2, "little")
    out += bytes([0xF2, 0, 0])  # global colour table of 8
    for r, g, b in PALETTE:
        out += bytes([r, g, b])
    out += b"\x2c" + (0).to_bytes(2, "little") * 2 + W.to_bytes(2, "little") + H.to_bytes(2, "little") + b"\x00"
    data = lzw_encode(pixels, 3)
    out += bytes([3])
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    out += b"\x00\x3b"
    return bytes(out)


def canvas():
    px = [0] * (W * H)
    for x in range(10, W - 5):
        px[(H - 12) * W + x] = 1
    for y in range(5, H - 11):
        px[y * W + 10] = 1
    for x in range(10, W - 5, 20):
        for y in range(H - 12, H - 9):
            px[y * W + x] = 1
    return px


def histogram(peaks, colour):
    px = canvas()
    for x in range(11, W - 5):
        t = (x - 11) / (W - 16)
        v = sum(a * math.exp(-((t - m) ** 2) / (2 * s * s)) for m, s, a in peaks)
        top = int((H - 13) - v * (H - 25))
        for y in range(max(6, top), H - 12):
            px[y * W + x] = colour if y > top + 1 else 1
    return px


def scatter(clusters, seed):
    rnd = random.Random(seed)
    px = canvas()
    for cx, cy, sx, sy, n, colour in clusters:
        for _ in range(n):
            x = int(11 + (cx + rnd.gauss(0, sx)) * (W - 16))
            y = int((H - 13) - (cy + rnd.gauss(0, sy)) * (H - 20))
            if 11 <= x < W - 5 and 6 <= y < H - 12:
                px[y * W + x] = colour
    return px


PICTURES = {
    # sample prefix, item: picture
    ("XE", 999999): histogram([(0.18, 0.07, 0.9)], 7),                      # HPLT
    ("XE", 999998): histogram([(0.45, 0.09, 0.95)], 2),                     # HRBC
    ("XE", 999997): scatter([(0.3, 0.3, 0.06, 0.05, 500, 3), (0.7, 0.65, 0.04, 0.05, 60, 6)], 7),  # SBASO
    ("XE", 999996): scatter([(0.25, 0.25, 0.05, 0.05, 350, 3), (0.55, 0.45, 0.06, 0.05, 500, 4),
                             (0.7, 0.7, 0.04, 0.04, 120, 2), (0.4, 0.75, 0.03, 0.03, 60, 7)], 11),   # SDIFF
    ("XE", 999995): scatter([(0.2, 0.2, 0.05, 0.04, 600, 2), (0.55, 0.45, 0.08, 0.06, 90, 6)], 5),     # SRET
    ("UF", 999999): histogram([(0.3, 0.08, 0.7), (0.55, 0.06, 0.25)], 3),     # HWBC
    ("UF", 999998): histogram([(0.35, 0.1, 0.5)], 2),                        # HRBC
    ("UF", 999997): scatter([(0.3, 0.35, 0.08, 0.07, 400, 2), (0.6, 0.6, 0.05, 0.05, 150, 3)], 3),    # SF1
    ("UF", 999996): scatter([(0.45, 0.3, 0.1, 0.05, 300, 4), (0.2, 0.7, 0.04, 0.05, 80, 6)], 9),      # SF12
    ("UF", 999995): scatter([(0.25, 0.25, 0.07, 0.06, 300, 7), (0.65, 0.5, 0.06, 0.08, 200, 3)], 13), # SFL
}

if __name__ == "__main__":
    for (prefix, item), px in PICTURES.items():
        data = gif(px)
        if len(sys.argv) > 1:
            open(f"{sys.argv[1]}/{prefix}{item}.gif", "wb").write(data)
        print(f"('{prefix}', {item}, X'{data.hex().upper()}'),")
