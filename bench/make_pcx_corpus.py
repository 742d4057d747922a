#!/usr/bin/python3
"""bench/make_pcx_corpus.py -- makes the pictures that the F3 and PCX benchmarks read.

Usage: make_pcx_corpus.py DIR

Each kind of picture is drawn here (the same every run) as an indexed picture, then written as
PCX by ImageMagick's convert (NAME.im.pcx) and by Pillow (NAME.pil.pcx), and as PNG by Pillow
(NAME.png). NAME.idx holds the same picture for the project's own writer, which the benchmark
runs: width and height as 32-bit little-endian numbers, the 256 x 3 palette bytes, then one index
a pixel.
"""
import os
import random
import shutil
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFilter


def photo(w, h, seed):
    """A landscape: graded sky, a sun, textured hills, soft noise, cut to 256 colours."""
    rng = random.Random(seed)
    sky = Image.linear_gradient("L").resize((w, h))
    r = sky.point(lambda v: 40 + v // 2)
    g = sky.point(lambda v: 90 + v // 3)
    b = sky.point(lambda v: 250 - v // 3)
    picture = Image.merge("RGB", (r, g, b))
    draw = ImageDraw.Draw(picture)
    draw.ellipse((w * 0.7, h * 0.1, w * 0.85, h * 0.1 + w * 0.15), fill=(255, 230, 150))
    for layer in range(4):
        top = int(h * (0.45 + 0.12 * layer))
        points = [(0, h)]
        for x in range(0, w + 40, max(w // 30, 4)):
            points.append((x, top + rng.randint(-h // 12, h // 12)))
        points.append((w, h))
        shade = 60 + 40 * layer
        draw.polygon(points, fill=(shade // 3, shade, shade // 4))
    texture = Image.effect_noise((w, h), 40).filter(ImageFilter.GaussianBlur(1.2))
    picture = Image.blend(picture, Image.merge("RGB", (texture,) * 3), 0.25)
    grain = Image.effect_noise((w, h), 12)
    picture = Image.blend(picture, Image.merge("RGB", (grain,) * 3), 0.08)
    return picture.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)


def noise(w, h, seed):
    """Every pixel any of the 256 indices, at random."""
    picture = Image.frombytes("P", (w, h), random.Random(seed).randbytes(w * h))
    picture.putpalette(random.Random(seed + 1).randbytes(768))
    return picture


def flat(w, h, seed):
    """Large areas of one colour each: a diagram or a cartoon background."""
    rng = random.Random(seed)
    picture = Image.new("P", (w, h), 3)
    draw = ImageDraw.Draw(picture)
    for _ in range(24):
        x, y = rng.randrange(w), rng.randrange(h)
        draw.rectangle((x, y, x + rng.randrange(w // 2), y + rng.randrange(h // 2)),
                       fill=rng.randrange(256))
    picture.putpalette(random.Random(seed + 1).randbytes(768))
    return picture


def pixel_art(w, h, seed):
    """Sprites of 16 x 16 in a 32-colour palette with dark outlines, on a plain ground."""
    rng = random.Random(seed)
    tiles = []
    for _ in range(8):
        tile = Image.new("P", (16, 16), 0)
        pixels = tile.load()
        base = rng.randrange(1, 28)
        for y in range(16):
            for x in range(8):
                if rng.random() < 0.55 and 2 <= y < 15:
                    v = base + rng.randrange(4)
                    pixels[x + 4, y] = pixels[11 - x, y] = v if x < 4 else base
        tiles.append(tile)
    picture = Image.new("P", (w, h), 200)
    for y in range(0, h, 20):
        for x in range(0, w, 20):
            if rng.random() < 0.6:
                picture.paste(rng.choice(tiles), (x + 2, y + 2))
    palette = bytearray(random.Random(seed + 1).randbytes(768))
    palette[0:3] = b"\x10\x10\x10"
    picture.putpalette(bytes(palette))
    return picture


KINDS = {
    # name: (drawing, width, height)
    "photo": (photo, 320, 200),
    "noise": (noise, 320, 200),
    "flat": (flat, 320, 200),
    "pixelart": (pixel_art, 320, 200),
    "odd-317x197": (photo, 317, 197),
    "photo-640x480": (photo, 640, 480),
    "noise-640x480": (noise, 640, 480),
    "flat-640x480": (flat, 640, 480),
    "photo-4000x3000": (photo, 4000, 3000),
    "noise-4000x3000": (noise, 4000, 3000),
    "flat-4000x3000": (flat, 4000, 3000),
    "pixelart-4000x3000": (pixel_art, 4000, 3000),
}


def write_idx(picture, path):
    palette = (picture.getpalette() or []) + [0] * 768
    with open(path, "wb") as out:
        out.write(picture.width.to_bytes(4, "little") + picture.height.to_bytes(4, "little"))
        out.write(bytes(palette[:768]))
        out.write(picture.tobytes())


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_pcx_corpus.py DIR")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    convert = shutil.which("convert-im6.q16") or shutil.which("convert")
    if convert is None:
        sys.exit("make_pcx_corpus.py: ImageMagick's convert is missing")
    for index, (name, (draw, w, h)) in enumerate(KINDS.items()):
        picture = draw(w, h, 1000 + index)
        base = os.path.join(folder, name)
        picture.save(base + ".png")
        picture.save(base + ".pil.pcx")
        subprocess.run([convert, base + ".png", "-type", "Palette", base + ".im.pcx"], check=True)
        write_idx(picture, base + ".idx")


if __name__ == "__main__":
    main()
