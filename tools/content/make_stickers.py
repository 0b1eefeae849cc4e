#!/usr/bin/python3
"""Writes the sticker pack that comes with the program: pictures of emoji taken from Debian's colour
bitmap emoji font (fonts-noto-color-emoji, SIL Open Font License 1.1), its "pack.json" and the font's
licence. The font's bitmaps are PNG pictures already (CBDT), copied as they are.

    /usr/bin/python3 tools/content/make_stickers.py resources/content/stickers/emoji-stickers
"""
import json
import os
import shutil
import sys

from fontTools.ttLib import TTFont

FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
LICENCE = "/usr/share/doc/fonts-noto-color-emoji/copyright"

CATEGORIES = [("faces", "Faces"), ("love", "Love"), ("party", "Party"), ("animals", "Animals"),
              ("food", "Food"), ("signs", "Signs")]

# (sticker id, label, category, code point)
STICKERS = [
    ("grinning", "Grinning", "faces", 0x1F600), ("joy", "Tears of Joy", "faces", 0x1F602),
    ("heart_eyes", "Heart Eyes", "faces", 0x1F60D), ("cool", "Cool", "faces", 0x1F60E),
    ("wink", "Wink", "faces", 0x1F609), ("thinking", "Thinking", "faces", 0x1F914),
    ("mind_blown", "Mind Blown", "faces", 0x1F92F), ("party_face", "Party Face", "faces", 0x1F973),
    ("red_heart", "Red Heart", "love", 0x1F496), ("two_hearts", "Two Hearts", "love", 0x1F495),
    ("kiss", "Kiss", "love", 0x1F48B), ("rose", "Rose", "love", 0x1F339),
    ("party_popper", "Party Popper", "party", 0x1F389), ("balloon", "Balloon", "party", 0x1F388),
    ("gift", "Gift", "party", 0x1F381), ("confetti", "Confetti", "party", 0x1F38A),
    ("cat", "Cat", "animals", 0x1F431), ("dog", "Dog", "animals", 0x1F436),
    ("unicorn", "Unicorn", "animals", 0x1F984), ("panda", "Panda", "animals", 0x1F43C),
    ("pizza", "Pizza", "food", 0x1F355), ("donut", "Doughnut", "food", 0x1F369),
    ("ice_cream", "Ice Cream", "food", 0x1F366), ("avocado", "Avocado", "food", 0x1F951),
    ("fire", "Fire", "signs", 0x1F525), ("sparkles", "Sparkles", "signs", 0x2728),
    ("hundred", "Hundred", "signs", 0x1F4AF), ("star", "Glowing Star", "signs", 0x1F31F),
    ("rocket", "Rocket", "signs", 0x1F680), ("thumbs_up", "Thumbs Up", "signs", 0x1F44D),
]


def main(folder):
    font = TTFont(FONT)
    cmap = font.getBestCmap()
    strike = font["CBDT"].strikeData[0]
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    stickers = []
    for sticker_id, label, category, code in STICKERS:
        glyph = strike[cmap[code]]
        glyph.decompile()
        file_name = sticker_id + ".png"
        with open(os.path.join(folder, file_name), "wb") as out:
            out.write(glyph.imageData)
        stickers.append({"id": sticker_id, "label": label, "category": category, "file": file_name})
    manifest = {"id": "emoji-stickers", "name": "Emoji Stickers",
                "license": "SIL Open Font License 1.1 (pictures of Noto Color Emoji, see copyright)",
                "order": 0, "categories": [{"id": i, "label": l} for i, l in CATEGORIES], "stickers": stickers}
    with open(os.path.join(folder, "pack.json"), "w", encoding="utf-8") as out:
        json.dump(manifest, out, indent=2)
        out.write("\n")
    shutil.copyfile(LICENCE, os.path.join(folder, "copyright"))


if __name__ == "__main__":
    main(sys.argv[1])
