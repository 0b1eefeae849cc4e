#pragma once

#include "model/Clip.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <utility>

namespace ornik {

// Styled text drawn into premultiplied ARGB pictures for the compositor and the text-style cards.
// Any thread: laying out and painting run on the caller's thread; the two process-wide raster caches
// are locked only to look up and to store. Lengths of a TextStyle are pixels at scale 1; `rect` and
// every result are in output pixels.

// Largest side of a text picture in output pixels: a larger one is not drawn (a box of 30000 pixels would
// cost gigabytes, and none is shown by a texture of that size).
inline constexpr int kMaxTextPictureSide = 8192;

// One picture of a whole text. Null image and zero rect when there is nothing to draw.
struct TextRaster
{
    QImage image; // Format_ARGB32_Premultiplied
    QRectF rect;  // where the image goes; its size equals the image size
};

// One picture of an animation unit (word, character or line), or of the background box.
struct TextSpanRaster
{
    QImage image; // Format_ARGB32_Premultiplied
    QRectF rect;  // where the image goes; its size equals the image size
    int index = 0; // unit number 0..count - 1 in text order; -1 for the background box
    int count = 0; // number of units of the text, the same in every span of one result
};

// `text` with the clip's textStyle laid out in `rect` at `scale` (output pixels per style unit).
// `activeWordIndex` is the word the "karaoke" accent rule picks, -1 for none. Cached without the
// rect's position: the same text moved on screen returns the same image in a moved rect.
TextRaster rasterizeText(const ornik::Clip& clip, const QString& text, const QRectF& rect, double scale,
                         int activeWordIndex);
// The same with the clip's textContent, or its name when textContent is empty.
TextRaster rasterizeText(const ornik::Clip& clip, const QRectF& rect, double scale, int activeWordIndex);

// One picture per unit of `text` (word, character or line; "block" gives an empty list), preceded by
// the background box (index -1) when the style has one; with an outline, shadow, glow or highlight,
// two pictures per unit (see spansForWords). Cached as rasterizeText is.
QList<TextSpanRaster> rasterizeTextSpans(const ornik::Clip& clip, const QString& text, const QRectF& rect,
                                         double scale, ornik::TextAnimUnit unit, int activeWordIndex);

// The rasterizer's stages, exposed for its tests.
namespace detail {

// One whitespace-delimited word: UTF-16 offset and length.
struct WordRange
{
    int start = 0;
    int length = 0;

    bool operator==(const WordRange&) const = default;
};

enum class WordSplit { PerWord = 0, PerCharacter = 1 };

// One laid-out word part (the part of a word on one line) or character, in layout coordinates: the
// origin is the layout box's top-left corner, y downwards, output pixels.
struct StyledWord
{
    QPainterPath path; // glyph outlines, winding fill
    QRectF cell;       // advance box: cursor span by the used font's ascent-to-descent height
    double baseline = 0.0;
    int lineIndex = 0;
    bool accented = false;
};

// (base font, accent font) of a style at a render scale; they differ in pixel size at most.
std::pair<QFont, QFont> fontsForStyle(const ornik::TextStyle& style, double scale);

// Maximal runs of non-white-space UTF-16 units (line feeds, U+2028 and every QChar::isSpace are white).
QList<WordRange> wordRanges(const QString& text);

// Which of `words` the style's accent rule picks; `activeWordIndex` serves the "karaoke" rule.
QList<bool> accentFlags(const QList<WordRange>& words, const ornik::WordAccent& accent, int activeWordIndex);

// Lays `text` out in a box of boxWidth x boxHeight output pixels; words in text order, line by line.
// Line feeds always break lines; nothing is clipped (a text taller than its box starts above it).
QList<StyledWord> layoutStyledText(const QString& text, const ornik::TextStyle& style, const QFont& baseFont,
                                   const QFont& accentFont, double boxWidth, double boxHeight,
                                   int activeWordIndex, WordSplit split);

// The words of `text` in a box of boxWidth x boxHeight output pixels at `scale`, as the rasterizer
// draws them: laid out with the style's own font sizes in the box at project size, then scaled, so that
// a reduced render breaks its lines, places its words and shapes its glyphs as the full-size frame does
// (a font rounded to the reduced size, with its hinted advances, sets a wider or narrower text).
QList<StyledWord> layoutAtScale(const QString& text, const ornik::TextStyle& style, double scale, double boxWidth,
                                double boxHeight, int activeWordIndex, WordSplit split);

// How far, in style units, painting may reach outside the layout box.
double bleedFor(const ornik::TextStyle& style);

// The glyph path grown by an outline `width` style units wide (the path itself for width <= 0).
QPainterPath outlineShape(const QPainterPath& path, double width, double scale);

// The area covered by the words' outlines and highlight boxes; null for no words.
QRectF paintedBounds(const QList<StyledWord>& words, const ornik::TextStyle& style, double scale);

// A copy with every word moved by (dx, dy).
QList<StyledWord> translatedWords(const QList<StyledWord>& words, double dx, double dy);

// `paths` filled with `color` into a transparent premultiplied picture of `size`, then three
// horizontal-then-vertical box blurs of window 2 round(radius) + 1 (floor of the mean, edges clamped).
QImage blurredShapeLayer(const QList<QPainterPath>& paths, const QSize& size, const QColor& color, double radius);

// Span pictures of laid-out words grouped into units of `unit` ("line" joins the words of a line),
// rects relative to the layout box; the background box span first when the style has one. A unit
// that paints nothing gets no span, and its index is skipped. A style with an outline, shadow, glow or
// highlight gives each unit two spans of one rect, the under layer of every unit first, then the
// fills and underlines of every unit.
QList<TextSpanRaster> spansForWords(const QList<StyledWord>& words, const ornik::TextStyle& style, double scale,
                                    ornik::TextAnimUnit unit);

// Entries of the whole-text and span caches; emptying both.
int textCacheSize();
int spanCacheSize();
void clearTextCaches();

} // namespace detail

} // namespace ornik
