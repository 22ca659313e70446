#!/usr/bin/python3
"""Draws the sample pictures: the night harbour of the sample movie at the
installer window's 350 x 150 pixels, as the installers show it.

    picture/installer.bmp   a 24-bit Windows bitmap: the scene as drawn
    jpeg/installer.jpg      a JPEG: the same scene softened and grained
                            like a photograph, where JPEG does well

The bitmap also travels with the saver as "about.bmp", the picture of its
settings dialog. Pillow (Debian's python3-pil) draws and encodes them. Run
it again only to change them:
    /usr/bin/python3 examples/common/make_pictures.py
"""
import os
import random

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.dirname(HERE)
WIDTH, HEIGHT = 350, 150


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def scene():
    image = Image.new("RGB", (WIDTH, HEIGHT))
    draw = ImageDraw.Draw(image)
    # Sky: the movie's background colour at the top, lighter at the horizon.
    for y in range(104):
        draw.line([(0, y), (WIDTH, y)], fill=mix((0x0B, 0x1A, 0x3A), (0x2A, 0x3C, 0x6A), y / 104))
    rng = random.Random(15)
    for _ in range(40):
        x, y = rng.randrange(WIDTH), rng.randrange(80)
        draw.point((x, y), fill=(0xD8, 0xDC, 0xF0))
    draw.ellipse([267, 21, 297, 51], fill=(0xF4, 0xE9, 0xC1))
    # Water, with the moon's and the lights' reflections.
    for y in range(104, HEIGHT):
        draw.line([(0, y), (WIDTH, y)], fill=mix((0x14, 0x30, 0x5A), (0x08, 0x14, 0x2A), (y - 104) / 46))
    for i, y in enumerate(range(108, HEIGHT, 5)):
        half = 10 - i
        if half > 0:
            draw.line([(282 - half, y), (282 + half, y)], fill=(0xB8, 0xB0, 0x90))
    # The quay with its lights, and a boat.
    draw.rectangle([0, 92, 150, 112], fill=(0x3A, 0x3A, 0x44))
    for x in (20, 60, 100, 140):
        draw.rectangle([x, 84, x + 4, 92], fill=(0xFF, 0xD3, 0x5A))
        draw.line([(x + 2, 114), (x + 2, 124)], fill=(0x9A, 0x84, 0x40))
    draw.polygon([(200, 108), (262, 108), (252, 120), (210, 120)], fill=(0x5A, 0x3A, 0x22))
    draw.polygon([(230, 60), (254, 104), (230, 104)], fill=(0xE8, 0xE4, 0xD8))
    draw.line([(230, 56), (230, 108)], fill=(0x2A, 0x20, 0x18), width=2)
    return image


def photograph(image):
    soft = image.filter(ImageFilter.GaussianBlur(0.8))
    rng = random.Random(7)
    pixels = soft.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            n = rng.randint(-6, 6)
            pixels[x, y] = tuple(max(0, min(255, c + n)) for c in pixels[x, y])
    return soft


def main():
    picture = scene()
    picture.save(os.path.join(EXAMPLES, "picture", "installer.bmp"), format="BMP")
    photograph(picture).save(os.path.join(EXAMPLES, "jpeg", "installer.jpg"), format="JPEG", quality=85,
                             optimize=False, progressive=False)


if __name__ == "__main__":
    main()
