#!/usr/bin/env python3
"""Draws the program icon, a gold coin with a navy percent sign.

    make_icon.py             prints the 32 x 32 and 16 x 16 pixel maps as C++
                             string rows for res/icon128.cpp
    make_icon.py --png DIR   writes DIR/zalvimo-{16,32,48,256}.png for the
                             desktop's icon theme: 16 and 32 are the very maps
                             of the window icon, 48 and 256 are drawn from the
                             same shapes with smooth edges
    make_icon.py --ico FILE  writes the Windows icon (ICON 128 of Zalvimo.exe)
                             with the same four sizes: 16, 32 and 48 as 32-bit
                             DIBs with an AND mask, 256 as PNG

Needs nothing but Python's standard library."""
import math, struct, sys, zlib

# The four colours of the maps, from the 16 standard colours (RGB).
PALETTE = {
    "O": (0x80, 0x80, 0x00),  # dark yellow rim
    "Y": (0xFF, 0xFF, 0x00),  # yellow face
    "L": (0xFF, 0xFF, 0xFF),  # white highlight
    "K": (0x00, 0x00, 0x80),  # navy percent sign
}


def draw(n):
    rows = []
    c = (n - 1) / 2.0
    r_out = n / 2.0 - 0.5
    rim = max(1.0, n / 16.0)
    for y in range(n):
        row = ""
        for x in range(n):
            d = math.hypot(x - c, y - c)
            ch = "."
            if d <= r_out:
                ch = "O" if d > r_out - rim else "Y"
                if d <= r_out - rim and (x - c) + (y - c) < -n / 4.0 and d > r_out - 2 * rim:
                    ch = "L"  # highlight
            # percent sign: two rings and a slash
            s = n / 32.0
            for (px, py) in ((c - 5.5 * s, c - 5.5 * s), (c + 5.5 * s, c + 5.5 * s)):
                dd = math.hypot(x - px, y - py)
                if 2.0 * s - 0.6 <= dd <= 3.6 * s + 0.2 and d <= r_out - rim:
                    ch = "K"
            if d <= r_out - rim and abs((x - c) + (y - c)) <= 1.0 * s + 0.5 and abs(x - c) <= 7 * s:
                ch = "K"
            row += ch
        rows.append(row)
    return rows


def shape_at(u, v):
    """The motif at a point of the unit square (0..1, centre 0.5), in the
    proportions of draw() measured on its 32-pixel grid: "." outside."""
    dx, dy = (u - 0.5) * 32.0, (v - 0.5) * 32.0
    d = math.hypot(dx, dy)
    r_out, rim = 16.0, 2.0
    if d > r_out:
        return "."
    if d > r_out - rim:
        return "O"
    for (px, py) in ((-5.5, -5.5), (5.5, 5.5)):
        if 1.4 <= math.hypot(dx - px, dy - py) <= 3.8:
            return "K"
    if abs(dx + dy) <= 1.5 and abs(dx) <= 7.0:
        return "K"
    if dx + dy < -8.0 and d > r_out - 2 * rim:
        return "L"
    return "Y"


def render_smooth(n, samples=4):
    """RGBA rows of the motif at n x n pixels, each pixel the average of
    samples x samples points; alpha is premultiplied back out."""
    out = []
    for y in range(n):
        row = []
        for x in range(n):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    ch = shape_at((x + (sx + 0.5) / samples) / n, (y + (sy + 0.5) / samples) / n)
                    if ch != ".":
                        cr, cg, cb = PALETTE[ch]
                        r, g, b, a = r + cr, g + cg, b + cb, a + 1
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / samples**2)))
        out.append(row)
    return out


def render_map(rows):
    return [[PALETTE[ch] + (255,) if ch in PALETTE else (0, 0, 0, 0) for ch in row] for row in rows]


def png_bytes(pixels):
    """A non-interlaced 8-bit RGBA PNG of the given rows of (r, g, b, a)."""
    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def icon_pixels(n):
    """The icon at n x n pixels: the window icon's own maps at 16 and 32,
    the smooth drawing at the larger sizes."""
    return render_map(draw(n)) if n in (16, 32) else render_smooth(n)


def dib_bytes(pixels):
    """An icon image as .ico files hold it: a BITMAPINFOHEADER of twice the
    height, 32-bit BGRA rows bottom-up, then the AND mask (1 bit a pixel,
    rows padded to 4 bytes, set where the pixel is transparent)."""
    h, w = len(pixels), len(pixels[0])
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    stride = ((w + 31) // 32) * 4
    mask = b""
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + xor + mask


def ico_bytes(sizes=(16, 32, 48, 256)):
    """A .ico file of the given sizes, smallest first; 256 is stored as PNG."""
    images = [png_bytes(icon_pixels(n)) if n >= 256 else dib_bytes(icon_pixels(n)) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main(argv):
    if len(argv) == 3 and argv[1] == "--png":
        for n in (16, 32, 48, 256):
            with open(f"{argv[2]}/zalvimo-{n}.png", "wb") as f:
                f.write(png_bytes(icon_pixels(n)))
        return 0
    if len(argv) == 3 and argv[1] == "--ico":
        with open(argv[2], "wb") as f:
            f.write(ico_bytes())
        return 0
    if len(argv) != 1:
        sys.stderr.write(__doc__)
        return 2
    for n in (32, 16):
        print(f"// {n} x {n}")
        for r in draw(n):
            print(f'    "{r}",')
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
