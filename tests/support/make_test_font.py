#!/usr/bin/env python3
"""Writes a small TrueType test font: make_test_font.py OUT FAMILY HEX[,HEX...]

Each listed code point maps to one glyph, a filled square in the middle of its 1000-unit em; the
character map holds exactly those code points."""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((100, -100))
    pen.lineTo((100, 700))
    pen.lineTo((900, 700))
    pen.lineTo((900, -100))
    pen.closePath()
    return pen.glyph()


def main():
    out, family, codes = sys.argv[1], sys.argv[2], sys.argv[3]
    code_points = [int(code, 16) for code in codes.split(",") if code]
    names = [".notdef"] + ["u%04X" % cp for cp in code_points]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({cp: "u%04X" % cp for cp in code_points})
    empty = TTGlyphPen(None).glyph()
    builder.setupGlyf({name: (empty if name == ".notdef" else square()) for name in names})
    builder.setupHorizontalMetrics({name: (1000, 0 if name == ".notdef" else 100) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(out)


if __name__ == "__main__":
    main()
