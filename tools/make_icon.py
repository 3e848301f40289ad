#!/usr/bin/env python3
"""Draws the program icon (a coin with a percent sign) as 16-colour pixel
maps and prints them as C++ string rows for res/icon128.cpp."""
import math, sys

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

for n in (32, 16):
    print(f"// {n} x {n}")
    for r in draw(n):
        print(f'    "{r}",')
