#!/usr/bin/python3
"""The blur external's blur and mask, computed independently with numpy.

    blur_judge.py PIXELS WIDTH HEIGHT RADIUS BLURRED [MASK FADE LEFT TOP RIGHT BOTTOM]
writes the blurred pixels and, when asked, the mask (flags as 1 or 0, the fade already limited).
"""
import math
import sys

import numpy as np


def kernel(r):
    weights = [c * c + 1 for c in range(r)]
    return np.array(weights + [r * r] + weights[::-1], dtype=np.int64)


def blur_axis(channels, weights, axis):
    r = len(weights) // 2
    pad = [(0, 0)] * channels.ndim
    pad[axis] = (r, r)
    padded = np.pad(channels, pad, mode="edge")
    # np.convolve flips the kernel; it is symmetric, so that is the same.
    summed = np.apply_along_axis(lambda line: np.convolve(line, weights, mode="valid"), axis, padded)
    return summed // weights.sum()


def blur(data, width, height, radius):
    pixels = np.frombuffer(data, dtype=np.uint8).reshape(height, width, 4).astype(np.int64)
    weights = kernel(min(max(radius, 1), 248))
    out = blur_axis(blur_axis(pixels[:, :, 1:], weights, 1), weights, 0)
    result = np.zeros((height, width, 4), dtype=np.uint8)
    result[:, :, 1:] = out
    return result.tobytes()


def opacity(u, v, w, h, g, left, top, right, bottom):
    corner = lambda dx, dy: max(0.0, (g - math.sqrt(dx * dx + dy * dy)) / g)
    if top and v <= g and left and u <= g:
        return corner(g - u - 1, g - v - 1)
    if top and v <= g and right and u > w - g:
        return corner(g - (w - u), g - v)
    if top and v <= g:
        return v / g
    if bottom and v > h - g and left and u <= g:
        return corner(g - u, g - (h - v))
    if bottom and v > h - g and right and u > w - g:
        return corner(g - (w - u), g - (h - v))
    if bottom and v > h - g:
        return (h - v) / g
    if left and u <= g:
        return u / g
    if right and u > w - g:
        return (w - u) / g
    return 1.0


def mask(w, h, g, flags):
    if g <= 0:
        return bytes([255]) * (w * h)
    return bytes(int(opacity(u, v, w, h, g, *flags) * 255) for v in range(1, h + 1) for u in range(1, w + 1))


def main(source, width, height, radius, target, *rest):
    width, height = int(width), int(height)
    with open(source, "rb") as f:
        data = f.read()
    with open(target, "wb") as f:
        f.write(blur(data, width, height, int(radius)))
    if rest:
        flags = [flag == "1" for flag in rest[2:6]]
        with open(rest[0], "wb") as f:
            f.write(mask(width, height, int(rest[1]), flags))


main(*sys.argv[1:])
