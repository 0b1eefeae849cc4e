/*
 * Turns styled text into premultiplied pictures, either one for the whole text or a list of spans
 * that can move separately. Both ways build a hash key, look in their own mutex-guarded cache and,
 * on a miss, lay the text out into glyph paths, paint these into padded transparent images and
 * store the result. Layout runs at scale 1 and its geometry is scaled afterwards, while style
 * lengths are multiplied by the scale as they are painted. Positions stay out of the keys, so text
 * that merely moves is served from the cache.
 */
#include "render/TextRaster.h"

#include "addons/FontCatalog.h"
#include "render/TextIndexHash.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

namespace ornik {

namespace detail {
namespace {

constexpr QChar kLineSeparator(0x2028);

// With rule None accentFlags marks no word, so bounds and fonts must ignore the other accent
// settings, whatever they hold.
bool hasAccentRule(const TextStyle& style)
{
    return style.accent.rule != WordAccentRule::None;
}

// The outline width of a word in style units.
double outlineWidthFor(const StyledWord& word, const TextStyle& style)
{
    // An enabled accent outline replaces the normal one even at width 0, which leaves the accented
    // word without an outline.
    if (word.accented && style.accent.outlineEnabled)
        return style.accent.outlineWidth;
    return style.outlineWidth;
}

// The highlight box behind a word, or null.
const TextHighlight* highlightFor(const StyledWord& word, const TextStyle& style)
{
    if (word.accented && style.accent.highlight.enabled)
        return &style.accent.highlight;
    if (style.wordHighlight.enabled)
        return &style.wordHighlight;
    return nullptr;
}

QRectF grown(const QRectF& rect, double by)
{
    return rect.adjusted(-by, -by, by, by);
}

// False for a NaN size too, since comparisons with NaN fail.
bool hasArea(const QRectF& rect)
{
    return rect.width() > 0.0 && rect.height() > 0.0;
}

// floor(n / d) for the sums of one box window; a multiply and shift while that is exact
// (n <= 255 d and 255 d^2 < 2^32), a division beyond.
class WindowDivider
{
public:
    // The window must not be 0; callers pass 2r + 1. For a window of 3 the multiplier is
    // 1431655766, and a sum of 764 gives 254, the same as the division.
    explicit WindowDivider(std::uint64_t window)
        : d_(window), m_((std::uint64_t(1) << 32) / window + 1), fast_(window < 4096)
    {
    }
    std::uint32_t operator()(std::uint64_t n) const { return std::uint32_t(fast_ ? (n * m_) >> 32 : n / d_); }

private:
    std::uint64_t d_;
    std::uint64_t m_;
    bool fast_;
};

// The sums hold alpha, red, green and blue in that order. `times` counts one pixel repeatedly,
// which stands in for the positions beyond an image edge.
inline void addPixel(std::uint64_t* sums, std::uint32_t p, std::uint64_t times = 1)
{
    sums[0] += times * (p >> 24);
    sums[1] += times * ((p >> 16) & 0xFF);
    sums[2] += times * ((p >> 8) & 0xFF);
    sums[3] += times * (p & 0xFF);
}

inline void subPixel(std::uint64_t* sums, std::uint32_t p)
{
    sums[0] -= p >> 24;
    sums[1] -= (p >> 16) & 0xFF;
    sums[2] -= (p >> 8) & 0xFF;
    sums[3] -= p & 0xFF;
}

// All four channels are rounded down by the same divisor, so a premultiplied colour never ends up
// larger than its alpha.
inline std::uint32_t meanPixel(const std::uint64_t* sums, const WindowDivider& div)
{
    return (div(sums[0]) << 24) | (div(sums[1]) << 16) | (div(sums[2]) << 8) | div(sums[3]);
}

// One horizontal box pass of window 2r + 1 from `src` into `dst` (same size and format).
void boxBlurRows(const QImage& src, QImage& dst, int r)
{
    // `src` and `dst` must be different images: the running sum still needs source pixels up to r
    // places behind the one being written.
    const int w = src.width();
    const WindowDivider div(2 * std::uint64_t(r) + 1);
    const auto clampX = [w](qint64 x) { return int(std::clamp<qint64>(x, 0, w - 1)); };
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(src.constScanLine(y));
        auto* out = reinterpret_cast<std::uint32_t*>(dst.scanLine(y));
        // Window of x = 0: r copies of the first pixel, the pixels 0..r, and the last pixel for the
        // positions past the row's end.
        std::uint64_t sums[4] = {};
        addPixel(sums, in[0], std::uint64_t(r));
        const int inside = std::min(r, w - 1);
        for (int x = 0; x <= inside; ++x)
            addPixel(sums, in[x]);
        // Keeps the number of samples at exactly 2r + 1 in rows shorter than the radius. For w = 3
        // and r = 5 that is 5 copies of the first pixel, 3 real pixels and 3 more of the last, 11
        // in all.
        if (r > w - 1)
            addPixel(sums, in[w - 1], std::uint64_t(r - (w - 1)));
        for (int x = 0; x < w; ++x) {
            out[x] = meanPixel(sums, div);
            // Slides the window from x to x + 1. Both indexes are clamped to the row, so edge
            // pixels repeat outwards, and they are 64-bit because x + r + 1 can pass the int
            // range.
            addPixel(sums, in[clampX(qint64(x) + r + 1)]);
            subPixel(sums, in[clampX(qint64(x) - r)]);
        }
    }
}

// One vertical box pass, row by row with one running sum per column and channel.
void boxBlurColumns(const QImage& src, QImage& dst, int r)
{
    const int w = src.width();
    const int h = src.height();
    const WindowDivider div(2 * std::uint64_t(r) + 1);
    const auto row = [&src, h](qint64 y) {
        return reinterpret_cast<const std::uint32_t*>(src.constScanLine(int(std::clamp<qint64>(y, 0, h - 1))));
    };
    // Walking row by row with a sum for each column reads memory in order, which is much kinder to
    // the cache than walking down one column at a time.
    std::vector<std::uint64_t> sums(std::size_t(w) * 4, 0);
    const auto addRow = [&sums, w](const std::uint32_t* in, std::uint64_t times) {
        for (int x = 0; x < w; ++x)
            addPixel(&sums[std::size_t(x) * 4], in[x], times);
    };
    addRow(row(0), std::uint64_t(r));
    const int inside = std::min(r, h - 1);
    for (int y = 0; y <= inside; ++y)
        addRow(row(y), 1);
    // Fills up the window in images lower than the radius, as in the horizontal pass.
    if (r > h - 1)
        addRow(row(h - 1), std::uint64_t(r - (h - 1)));
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(dst.scanLine(y));
        const std::uint32_t* entering = row(qint64(y) + r + 1);
        const std::uint32_t* leaving = row(qint64(y) - r);
        for (int x = 0; x < w; ++x) {
            std::uint64_t* s = &sums[std::size_t(x) * 4];
            out[x] = meanPixel(s, div);
            addPixel(s, entering[x]);
            subPixel(s, leaving[x]);
        }
    }
}

// Which steps of paintStyledWords to paint: the under layer (highlights, shadow, glow, outlines), the
// over layer (fills, underlines) or both, under first.
enum class PaintLayers { Both, Under, Over };

// Whether the style paints anything beneath the fills that can reach past a unit's own glyphs.
bool paintsUnderFills(const TextStyle& style)
{
    const bool accentRule = hasAccentRule(style);
    return style.outlineWidth > 0.0 || (accentRule && style.accent.outlineEnabled && style.accent.outlineWidth > 0.0)
        || (style.shadowEnabled && style.shadowOpacity > 0.0) || (style.glowEnabled && style.glowOpacity > 0.0)
        || style.wordHighlight.enabled || (accentRule && style.accent.highlight.enabled);
}

// Highlights, shadow, glow, outlines, fills, underlines: each step over all words in list order, so no
// word's outline covers the fill of another.
void paintStyledWords(QPainter& painter, const QList<StyledWord>& words, const TextStyle& style, double scale,
                      const QSize& size, PaintLayers layers = PaintLayers::Both)
{
    // Without a pen the rounded rectangles of highlights and underlines get no border line of
    // their own.
    painter.setPen(Qt::NoPen);

    if (layers != PaintLayers::Over) {
        for (const StyledWord& word : words) {
            if (const TextHighlight* highlight = highlightFor(word, style)) {
                painter.setBrush(highlight->color);
                const double radius = highlight->radius * scale;
                painter.drawRoundedRect(grown(word.cell, highlight->padding * scale), radius, radius,
                                        Qt::AbsoluteSize);
            }
        }

        // One shape for each word, at the same index, because the outline step below looks them up
        // by i. Shadow and glow use them too, so both follow the outlined silhouette and not the
        // bare glyphs.
        QList<QPainterPath> shapes;
        shapes.reserve(words.size());
        for (const StyledWord& word : words)
            shapes.append(outlineShape(word.path, outlineWidthFor(word, style), scale));

        if (style.shadowEnabled && style.shadowOpacity > 0.0) {
            const QImage layer = blurredShapeLayer(shapes, size, style.shadowColor, scale * style.shadowBlur);
            // The opacity is applied once to the finished layer and must go back to 1 afterwards,
            // because the same painter draws the following steps.
            painter.setOpacity(std::min(style.shadowOpacity, 1.0));
            painter.drawImage(QPointF(scale * style.shadowOffsetX, scale * style.shadowOffsetY), layer);
            painter.setOpacity(1.0);
        }
        if (style.glowEnabled && style.glowOpacity > 0.0) {
            const QImage layer = blurredShapeLayer(shapes, size, style.glowColor, scale * style.glowRadius);
            painter.setOpacity(std::min(style.glowOpacity, 1.0));
            painter.drawImage(QPointF(0, 0), layer);
            painter.setOpacity(1.0);
        }

        for (qsizetype i = 0; i < words.size(); ++i) {
            const StyledWord& word = words.at(i);
            const bool accentOutline = word.accented && style.accent.outlineEnabled;
            // Picks the width by the same rule as outlineWidthFor. A word with no outline still
            // has a shape in the list, its plain path, but that must not be filled with the
            // outline colour.
            if (!(accentOutline ? style.accent.outlineWidth > 0.0 : style.outlineWidth > 0.0))
                continue;
            // An opaque fill covers the outline's inner half; under a see-through fill only the ring
            // outside the glyphs is the outline, so the fill shows what lies beneath.
            const bool accentColor = word.accented && style.accent.colorEnabled;
            const bool opaqueFill = (accentColor ? style.accent.color : style.color).alpha() == 255;
            painter.fillPath(opaqueFill ? shapes.at(i) : shapes.at(i).subtracted(word.path),
                             accentOutline ? style.accent.outlineColor : style.outlineColor);
        }
    }
    if (layers == PaintLayers::Under)
        return;

    // Fills come after every outline of the list, and the colour is chosen for each word
    // separately.
    for (const StyledWord& word : words) {
        const bool accentColor = word.accented && style.accent.colorEnabled;
        painter.fillPath(word.path, accentColor ? style.accent.color : style.color);
    }

    if (style.underlineEnabled && style.underlineWidth > 0.0) {
        const double thickness = style.underlineWidth * scale;
        // The bars of one line are united into a single bar, so the underline also runs through
        // the gaps between words. A new map entry is a null rectangle, which a union ignores. When
        // the list holds a single unit, the bar spans just that unit.
        QMap<int, QRectF> lines;
        for (const StyledWord& word : words) {
            const QRectF bar(word.cell.x(), word.baseline + style.underlineOffset * scale, word.cell.width(),
                             thickness);
            QRectF& line = lines[word.lineIndex];
            line = line | bar;
        }
        painter.setBrush(style.underlineColor);
        // Half the thickness as radius gives the bar fully round ends.
        const double radius = 0.5 * thickness;
        for (const QRectF& line : std::as_const(lines))
            painter.drawRoundedRect(line, radius, radius);
    }
}

QImage transparentImage(int width, int height)
{
    // Callers take a null image as nothing to draw, so an oversized picture is dropped before
    // memory is requested for it.
    if (width > kMaxTextPictureSide || height > kMaxTextPictureSide)
        return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // The allocation can fail as well, and a new QImage holds undefined pixels until it is filled.
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

void setTextHints(QPainter& painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

// --- caches ---

// Qt's qHashMulti combination, one value at a time, starting from seed 0.
class KeyHasher
{
public:
    // The result depends on the order of the values, so swapping two fields in a hash below
    // changes the keys.
    template<typename T>
    KeyHasher& operator<<(const T& value)
    {
        seed_ ^= qHash(value, 0) + 0x9E3779B9u + (seed_ << 6) + (seed_ >> 2);
        return *this;
    }
    KeyHasher& operator<<(bool value) { return *this << int(value); }
    // Colours enter as their 8-bit channels with alpha, so two that differ only below that
    // precision share a key.
    KeyHasher& operator<<(const QColor& color) { return *this << color.rgba(); }
    quint64 value() const { return quint64(seed_); }

private:
    size_t seed_ = 0;
};

quint64 highlightHash(const TextHighlight& highlight)
{
    KeyHasher h;
    h << highlight.enabled << highlight.color << highlight.padding << highlight.radius;
    return h.value();
}

quint64 accentHash(const WordAccent& accent)
{
    KeyHasher h;
    h << int(accent.rule) << accent.n << accent.phase << accent.colorEnabled << accent.color << accent.sizeScale
      << accent.outlineEnabled << accent.outlineWidth << accent.outlineColor << highlightHash(accent.highlight);
    return h.value();
}

// Everything that changes the picture; packId and the animations do not (the blur animation's bleed
// changes the image size, which the keys hold).
quint64 styleHash(const TextStyle& s)
{
    // A new style field that affects the painted picture has to be added here, otherwise changing
    // it would keep returning the cached picture with the old look.
    KeyHasher h;
    h << s.fontFamily << s.pixelSize << s.fontWeight << s.italic << s.color << int(s.align) << int(s.valign)
      << s.wordWrap << s.lineHeight << s.letterSpacing << s.outlineWidth << s.outlineColor << s.shadowEnabled
      << s.shadowOffsetX << s.shadowOffsetY << s.shadowBlur << s.shadowOpacity << s.shadowColor << s.glowEnabled
      << s.glowColor << s.glowRadius << s.glowOpacity << s.boxEnabled << s.boxColor << s.boxPadding << s.boxRadius
      << highlightHash(s.wordHighlight) << s.underlineEnabled << s.underlineColor << s.underlineWidth
      << s.underlineOffset << accentHash(s.accent);
    return h.value();
}

// Scales that agree to the nearest thousandth share a picture: 1.0004 gives 1000 and 1.0006 gives
// 1001.
qint64 scaleKey(double scale)
{
    return qRound64(scale * 1000.0);
}

// Emptied wholesale once they hold more than these many entries.
constexpr qsizetype kMaxCachedImages = 255;
// Much lower than the image limit, because each entry here is a whole list with at least one
// picture for each painted unit.
constexpr qsizetype kMaxCachedSpanLists = 15;

// No function here holds both mutexes at once, so there is no lock order to respect.
std::mutex g_cacheMutex;
QHash<quint64, QImage> g_cache; // guarded by g_cacheMutex
std::mutex g_spanCacheMutex;
QHash<quint64, QList<TextSpanRaster>> g_spanCache; // guarded by g_spanCacheMutex; rects relative to the box

// Works on a copy, since the cached list must stay relative to the text box. The images in the
// copy share their pixels, so this costs little.
QList<TextSpanRaster> offsetSpans(const QList<TextSpanRaster>& spans, const QPointF& offset)
{
    QList<TextSpanRaster> moved = spans;
    for (TextSpanRaster& span : moved)
        span.rect.translate(offset);
    return moved;
}

// Padding of a picture around what it shows, in output pixels; within kMaxTextPictureSide, whatever
// the style's outline, shadow or box sizes add up to (a file may hold any of them).
int padFor(const TextStyle& style, double scale)
{
    // The clamp comes before the conversion to int, as an infinite or huge value has no int
    // equivalent. The extra 2 pixels leave room for antialiased edges: a bleed of 1.3 at scale 1.5
    // is 1.95, which rounds up to 2 and gives 4.
    const double bleed = bleedFor(style) * scale;
    const double limit = kMaxTextPictureSide;
    return int(std::ceil(std::isnan(bleed) ? 0.0 : std::clamp(bleed, -limit, limit))) + 2;
}

// A font size in whole pixels: at most the largest picture's side, so that a file's size of 2^31 - 1 or a
// size scale of 1e300 never rounds a number no integer holds; NaN gives 1.
int fontPixels(double pixels)
{
    return std::isnan(pixels) ? 1 : qRound(std::clamp(pixels, 1.0, double(kMaxTextPictureSide)));
}

} // namespace

// Returns the base font and the accent font. They are equal unless an accent rule is set with a
// size scale other than 1, and layoutStyledText compares their pixel sizes to see whether lines
// need individual heights.
std::pair<QFont, QFont> fontsForStyle(const TextStyle& style, double scale)
{
    QFont base = fontForStyle(style, fontPixels(style.pixelSize * scale));
    // Absolute spacing is in pixels, so it has to follow the scale just as the font size does.
    if (std::abs(style.letterSpacing) > 1e-12)
        base.setLetterSpacing(QFont::AbsoluteSpacing,
                              std::clamp(style.letterSpacing * scale, -double(kMaxTextPictureSide),
                                         double(kMaxTextPictureSide)));
    QFont accent = base;
    const double sizeScale = style.accent.sizeScale;
    // Computed from the unrounded size, so the rounding of the base font is not multiplied. The
    // letter spacing is inherited from the base font unchanged.
    if (hasAccentRule(style) && sizeScale > 0.0 && !qFuzzyCompare(sizeScale, 1.0))
        accent.setPixelSize(fontPixels(sizeScale * style.pixelSize * scale));
    return { base, accent };
}

// Splits at any run of whitespace, line breaks included, and never yields an empty word: "Hi  you"
// with two spaces gives (0, 2) and (4, 3). Positions and lengths count UTF-16 units.
QList<WordRange> wordRanges(const QString& text)
{
    QList<WordRange> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !text.at(i).isSpace())
            ++i;
        if (i > start)
            words.append({ int(start), int(i - start) });
    }
    return words;
}

// Returns one flag for each word, in the same order. The index counts words over the whole text,
// not within a line.
QList<bool> accentFlags(const QList<WordRange>& words, const WordAccent& accent, int activeWordIndex)
{
    const int count = int(words.size());
    QList<bool> flags(count, false);
    int longest = -1;
    if (accent.rule == WordAccentRule::LongestWord) {
        for (int i = 0; i < count; ++i) {
            // The strict comparison lets the first of several equally long words win.
            if (longest < 0 || words.at(i).length > words.at(longest).length)
                longest = i;
        }
    }
    for (int i = 0; i < count; ++i) {
        bool on = false;
        switch (accent.rule) {
        case WordAccentRule::None:
            break;
        case WordAccentRule::FirstWord:
            on = i == 0;
            break;
        case WordAccentRule::LastWord:
            on = i == count - 1;
            break;
        case WordAccentRule::EveryOther:
            // With phase 1 the words 1, 3, 5 and so on are accented. The subtraction is 64-bit so
            // that an extreme negative phase cannot overflow.
            on = i >= accent.phase && (qint64(i) - accent.phase) % 2 == 0;
            break;
        case WordAccentRule::EveryNth:
            // With n = 3 and phase 1 this picks the words 1, 4, 7 and so on. The test for n below
            // 2 comes first and also keeps a zero away from the modulo; such an n accents every
            // word from the phase on.
            on = i >= accent.phase && (accent.n < 2 || (qint64(i) - accent.phase) % accent.n == 0);
            break;
        case WordAccentRule::LongestWord:
            on = i == longest;
            break;
        case WordAccentRule::RandomStable:
            // 21845 of the 65536 possible hash values pass, so about one word in three. Only the
            // index counts, so editing a word's letters does not change which words are accented.
            on = ornik::textIndexHash(i) <= 21844;
            break;
        case WordAccentRule::Karaoke:
            // An index outside the word list, such as -1, accents nothing.
            on = i == activeWordIndex;
            break;
        }
        flags[i] = on;
    }
    return flags;
}

// Lays the text out in a box whose top left corner is the origin and returns one entry for each
// word or character with ink, line by line from the top. A word that is broken over two lines
// yields one entry for each part.
QList<StyledWord> layoutStyledText(const QString& text, const TextStyle& style, const QFont& baseFont,
                                   const QFont& accentFont, double boxWidth, double boxHeight, int activeWordIndex,
                                   WordSplit split)
{
    const QList<WordRange> words = wordRanges(text);
    if (words.isEmpty())
        return {};
    QString laid = text;
    // QTextLayout breaks lines at this separator. It replaces one character by one, so the word
    // positions found in the original text remain valid.
    laid.replace(QChar(0x0A), kLineSeparator);

    const QList<bool> accented = accentFlags(words, style.accent, activeWordIndex);
    // Without a visible size difference all lines share the base font's metrics, and the layout
    // needs no format ranges.
    const bool accentSizing = accentFont.pixelSize() != baseFont.pixelSize() && accented.contains(true);

    QTextLayout layout(laid, baseFont);
    QTextOption option;
    option.setWrapMode(style.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    if (accentSizing) {
        // The layout has to know the accent size, since a larger word takes more width and can
        // move the line breaks.
        QList<QTextLayout::FormatRange> formats;
        for (qsizetype j = 0; j < words.size(); ++j) {
            if (!accented.at(j))
                continue;
            QTextLayout::FormatRange range;
            range.start = words.at(j).start;
            range.length = words.at(j).length;
            range.format.setFont(accentFont, QTextCharFormat::FontPropertiesAll);
            formats.append(range);
        }
        layout.setFormats(formats);
    }

    // Without wrapping only the line separators end a line.
    const double lineWidth = style.wordWrap ? std::max(boxWidth, 1.0) : std::numeric_limits<double>::max();
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
    }
    layout.endLayout();

    const QFontMetricsF baseMetrics(baseFont);
    const QFontMetricsF accentMetrics(accentFont);
    // The lower limit keeps lines from collapsing onto each other or running upwards for a zero or
    // negative line height.
    const double lineFactor = std::max(0.1, style.lineHeight);
    const int lineCount = layout.lineCount();
    QList<double> advances(lineCount);
    double total = 0.0;
    for (int k = 0; k < lineCount; ++k) {
        // With mixed sizes each line is as high as its own tallest font, so a line without an
        // accented word keeps the smaller advance.
        advances[k] = lineFactor * (accentSizing ? layout.lineAt(k).height() : baseMetrics.lineSpacing());
        total += advances.at(k);
    }
    // For a box of 100 and a total of 60, Middle gives 20 and Bottom 40. Text taller than the box
    // gives a negative offset and rises above its top edge.
    double offsetY = 0.0;
    if (style.valign == ornik::TextVAlign::Middle)
        offsetY = (boxHeight - total) / 2.0;
    else if (style.valign == ornik::TextVAlign::Bottom)
        offsetY = boxHeight - total;

    QList<StyledWord> result;
    const auto append = [&result](const QFont& font, const QFontMetricsF& metrics, const QString& part, double x0,
                                  double x1, double baseline, int lineIndex, bool isAccented) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addText(QPointF(x0, baseline), font, part);
        if (!hasArea(path.boundingRect()))
            return; // a glyph without ink
        // In right-to-left text the end of a word lies left of its start, hence the minimum and
        // the absolute width. The height comes from the font and not from the glyphs, so
        // highlights on one line match for words of one font.
        const QRectF cell(std::min(x0, x1), baseline - metrics.ascent(), std::abs(x1 - x0), metrics.height());
        result.append({ path, cell, baseline, lineIndex, isAccented });
    };

    double top = 0.0;
    qsizetype firstWord = 0;
    for (int k = 0; k < lineCount; ++k) {
        const QTextLine line = layout.lineAt(k);
        const double lineTop = top;
        // Advanced before the test for an empty line, so a line without text still takes up its
        // height.
        top += advances.at(k);
        if (line.textLength() == 0)
            continue;
        double offsetX = 0.0;
        if (style.align == ornik::TextAlign::Center)
            offsetX = (boxWidth - line.naturalTextWidth()) / 2.0;
        else if (style.align == ornik::TextAlign::Right)
            offsetX = boxWidth - line.naturalTextWidth();
        const double ascent = accentSizing ? line.ascent() : baseMetrics.ascent();
        const double baseline = lineTop + offsetY + ascent;
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        const auto xAt = [&line, offsetX](int position) {
            return line.cursorToX(position, QTextLine::Leading) + offsetX;
        };

        // Skips the words that ended before this line. A word broken across the line start ends
        // later than that, so it is kept and its remainder is drawn here.
        while (firstWord < words.size() && words.at(firstWord).start + words.at(firstWord).length <= lineStart)
            ++firstWord;
        for (qsizetype j = firstWord; j < words.size() && words.at(j).start < lineEnd; ++j) {
            // Cuts the word to this line: a word at 10 to 20 on a line covering 15 to 30 leaves 15
            // to 20.
            const int s = std::max(lineStart, words.at(j).start);
            const int e = std::min(lineEnd, words.at(j).start + words.at(j).length);
            if (s >= e)
                continue;
            const bool isAccented = accented.at(j);
            const QFont& font = isAccented ? accentFont : baseFont;
            const QFontMetricsF& metrics = isAccented ? accentMetrics : baseMetrics;
            if (split == WordSplit::PerWord) {
                QString part = laid.mid(s, e - s);
                part.remove(kLineSeparator);
                if (part.trimmed().isEmpty())
                    continue;
                append(font, metrics, part, xAt(s), xAt(e), baseline, k, isAccented);
            } else {
                // Each piece takes its x from the layout of the full line, so characters painted
                // separately stand where the layout put them.
                for (int c = s; c < e; ++c)
                    append(font, metrics, laid.mid(c, 1), xAt(c), xAt(c + 1), baseline, k, isAccented);
            }
        }
    }
    return result;
}

// Gives the margin in style units; padFor applies the scale. The larger outline and the larger
// highlight count once each, and the other effects add up: outline 2 with a shadow of blur 4 and
// offset (3, 5) gives 2 + 8 + 5 = 15.
double bleedFor(const TextStyle& style)
{
    const bool rule = hasAccentRule(style);
    const WordAccent& accent = style.accent;
    double bleed = std::max(style.outlineWidth, rule && accent.outlineEnabled ? accent.outlineWidth : 0.0);
    if (style.shadowEnabled)
        bleed += 2.0 * style.shadowBlur + std::max(std::abs(style.shadowOffsetX), std::abs(style.shadowOffsetY));
    if (style.glowEnabled)
        bleed += 2.0 * style.glowRadius;
    if (style.boxEnabled)
        bleed += style.boxPadding + style.boxRadius;
    const double accentHighlight =
            rule && accent.highlight.enabled ? accent.highlight.padding + accent.highlight.radius : 0.0;
    const double wordHighlight =
            style.wordHighlight.enabled ? style.wordHighlight.padding + style.wordHighlight.radius : 0.0;
    bleed += std::max(accentHighlight, wordHighlight);
    if (style.underlineEnabled)
        bleed += style.underlineOffset + style.underlineWidth;
    // An accent size scale of 1.5 on 40-pixel text adds 20, the amount by which the accent font is
    // larger.
    if (rule && accent.sizeScale > 1.0)
        bleed += (accent.sizeScale - 1.0) * style.pixelSize;
    if (style.animIn.kind == ornik::TextAnimKind::Blur || style.animOut.kind == ornik::TextAnimKind::Blur)
        bleed += 24.0;
    return bleed;
}

// The stroke is centred on the glyph edge, so it needs twice the width for the wanted part to lie
// outside: width 3 at scale 2 is stroked at 12 and reaches 6 pixels out. Uniting it with the path
// fills the inside as well.
QPainterPath outlineShape(const QPainterPath& path, double width, double scale)
{
    if (width <= 0.0)
        return path;
    QPainterPathStroker stroker;
    stroker.setWidth(2.0 * width * scale);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath shape = stroker.createStroke(path).united(path);
    shape.setFillRule(Qt::WindingFill);
    return shape;
}

// Covers glyphs, outlines and highlights, but not shadow, glow or underline, whose room comes from
// padFor. An empty list gives a null rectangle, which callers reject with hasArea.
QRectF paintedBounds(const QList<StyledWord>& words, const TextStyle& style, double scale)
{
    QRectF bounds;
    for (const StyledWord& word : words) {
        bounds = bounds | outlineShape(word.path, outlineWidthFor(word, style), scale).boundingRect();
        if (const TextHighlight* highlight = highlightFor(word, style))
            bounds = bounds | grown(word.cell, highlight->padding * scale);
    }
    return bounds;
}

// Path, cell and baseline have to move together, because highlights use the cell and underlines
// the baseline.
QList<StyledWord> translatedWords(const QList<StyledWord>& words, double dx, double dy)
{
    QList<StyledWord> moved = words;
    for (StyledWord& word : moved) {
        word.path.translate(dx, dy);
        word.cell.translate(dx, dy);
        word.baseline += dy;
    }
    return moved;
}

QImage blurredShapeLayer(const QList<QPainterPath>& paths, const QSize& size, const QColor& color, double radius)
{
    QImage layer = transparentImage(size.width(), size.height());
    if (layer.isNull())
        return layer;
    {
        // The painter's block ends before the blur, so painting is finished when the pixels are
        // read and written directly.
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        const QBrush brush(color);
        for (const QPainterPath& path : paths)
            painter.fillPath(path, brush);
    }
    // The finite test and the clamp come before rounding, so the conversion stays in range. A
    // radius below 0.5 becomes 0 and returns the sharp layer.
    const qint64 r = std::isfinite(radius)
        ? qRound64(std::clamp(radius, 0.0, double(std::numeric_limits<int>::max())))
        : 0;
    if (r <= 0)
        return layer;
    // Its pixels need no clearing, because the first row pass writes all of them before they are
    // read. If the allocation fails, the layer is returned unblurred.
    QImage between(layer.size(), QImage::Format_ARGB32_Premultiplied);
    if (between.isNull())
        return layer;
    // Three box passes in a row come close to a Gaussian blur, at a cost for each pixel that does
    // not grow with the radius. Every pass ends in `layer`, ready for the next.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurRows(layer, between, int(r));
        boxBlurColumns(between, layer, int(r));
    }
    return layer;
}

QList<TextSpanRaster> spansForWords(const QList<StyledWord>& words, const TextStyle& style, double scale,
                                    TextAnimUnit unit)
{
    QList<QList<StyledWord>> units;
    for (const StyledWord& word : words) {
        // Comparing with the last unit alone is enough because the words arrive in line order. For
        // words and characters each entry becomes a unit of its own.
        if (unit == TextAnimUnit::Line && !units.isEmpty() && units.last().last().lineIndex == word.lineIndex)
            units.last().append(word);
        else
            units.append({ word });
    }
    // Counts all units, including any skipped below for having no picture, so the remaining ones
    // keep their index and their place in the stagger.
    const int count = int(units.size());

    QList<TextSpanRaster> spans;
    // The box belongs to no unit and gets index -1. It comes first in the list, beneath all units,
    // and its size follows the ink of the whole text rather than the layout rectangle.
    if (style.boxEnabled) {
        const QRectF b = paintedBounds(words, style, scale);
        if (hasArea(b)) {
            const double p = style.boxPadding * scale;
            const int w = std::max(1, int(std::ceil(b.width() + 2.0 * p)));
            const int h = std::max(1, int(std::ceil(b.height() + 2.0 * p)));
            QImage image = transparentImage(w, h);
            if (!image.isNull()) {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(style.boxColor);
                const double radius = style.boxRadius * scale;
                painter.drawRoundedRect(QRectF(0, 0, w, h), radius, radius);
                painter.end();
                spans.append({ image, QRectF(b.x() - p, b.y() - p, w, h), -1, count });
            }
        }
    }

    // A style that paints beneath the fills gives each unit two spans of one rect, its under layer and
    // its over layer, and every under span comes before every over span: a unit's outline or shadow
    // never covers the letters of its neighbour, as in the whole-text picture.
    const bool split = paintsUnderFills(style);
    const QList<PaintLayers> passes = split ? QList<PaintLayers> { PaintLayers::Under, PaintLayers::Over }
                                            : QList<PaintLayers> { PaintLayers::Both };
    const int pad = padFor(style, scale);
    for (const PaintLayers layers : passes) {
        for (int i = 0; i < count; ++i) {
            const QList<StyledWord>& unitWords = units.at(i);
            // Measured the same way in both passes, so a unit's under and over spans line up
            // exactly.
            const QRectF b = paintedBounds(unitWords, style, scale);
            if (!hasArea(b))
                continue;
            const int w = std::max(1, int(std::ceil(b.width() + 2.0 * pad)));
            const int h = std::max(1, int(std::ceil(b.height() + 2.0 * pad)));
            QImage image = transparentImage(w, h);
            if (image.isNull())
                continue;
            QPainter painter(&image);
            setTextHints(painter);
            // Moves the unit so that its bounds start exactly at the padding. The span's rectangle
            // keeps the fractional position and has the size of the image, so it can be drawn
            // without scaling.
            paintStyledWords(painter, translatedWords(unitWords, pad - b.x(), pad - b.y()), style, scale,
                             image.size(), layers);
            // Painting ends before the image is put into the list, since copying a QImage with an
            // active painter makes a deep copy.
            painter.end();
            spans.append({ image, QRectF(b.x() - pad, b.y() - pad, w, h), i, count });
        }
    }
    return spans;
}

int textCacheSize()
{
    const std::lock_guard<std::mutex> lock(g_cacheMutex);
    return int(g_cache.size());
}

int spanCacheSize()
{
    const std::lock_guard<std::mutex> lock(g_spanCacheMutex);
    return int(g_spanCache.size());
}

// The first lock is released before the second is taken, so a picture may enter the first cache
// while the second is being emptied.
void clearTextCaches()
{
    {
        const std::lock_guard<std::mutex> lock(g_cacheMutex);
        g_cache.clear();
    }
    const std::lock_guard<std::mutex> lock(g_spanCacheMutex);
    g_spanCache.clear();
}

// Lays out at scale 1 and scales the finished geometry, so lines break at the same words at every
// render scale. A box 960 pixels wide at scale 0.5 is laid out 1920 units wide, then halved.
QList<StyledWord> layoutAtScale(const QString& text, const TextStyle& style, double scale, double boxWidth,
                                double boxHeight, int activeWordIndex, WordSplit split)
{
    // A zero, negative or non-finite scale counts as 1, which also keeps the divisions below
    // valid.
    const double s = scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
    const auto [baseFont, accentFont] = fontsForStyle(style, 1.0);
    QList<StyledWord> words =
            layoutStyledText(text, style, baseFont, accentFont, boxWidth / s, boxHeight / s, activeWordIndex, split);
    if (s == 1.0)
        return words;
    const QTransform shrink = QTransform::fromScale(s, s);
    for (StyledWord& word : words) {
        word.path = shrink.map(word.path);
        word.cell = shrink.mapRect(word.cell);
        word.baseline *= s;
    }
    return words;
}

} // namespace detail

using namespace ornik::detail;

TextRaster rasterizeText(const ornik::Clip& clip, const QString& text, const QRectF& rect, double scale,
                         int activeWordIndex)
{
    // Written as a negated comparison so that a NaN size is rejected too.
    if (text.isEmpty() || !(rect.width() >= 1.0) || !(rect.height() >= 1.0))
        return {};
    const TextStyle& style = clip.textStyle;
    const int pad = padFor(style, scale);
    const int width = std::max(1, qRound(rect.width() + 2.0 * pad));
    const int height = std::max(1, qRound(rect.height() + 2.0 * pad));
    // The rounded size serves both the image and its place, so the picture is drawn pixel for
    // pixel: a rectangle 100.4 wide with a padding of 5 gives 110.
    const QRectF placed(rect.x() - pad, rect.y() - pad, width, height);

    KeyHasher keyHash;
    // The active word is part of the key because a karaoke accent changes the picture with it.
    keyHash << text << styleHash(style) << width << height << scaleKey(scale) << activeWordIndex;
    const quint64 key = keyHash.value();
    {
        // The lock covers the lookup alone. Two threads that miss the same key both render it, and
        // the later insert replaces an equal picture.
        const std::lock_guard<std::mutex> lock(g_cacheMutex);
        const auto hit = g_cache.constFind(key);
        if (hit != g_cache.constEnd())
            return { hit.value(), placed };
    }

    // The layout uses the unpadded rectangle, so the padding does not affect wrapping or
    // alignment; the words are then moved into the padded image.
    const QList<StyledWord> words = translatedWords(
            layoutAtScale(text, style, scale, rect.width(), rect.height(), activeWordIndex, WordSplit::PerWord), pad,
            pad);
    // Reached for text of whitespace or of glyphs without ink. Nothing is cached for it.
    if (words.isEmpty())
        return {};

    QImage image = transparentImage(width, height);
    if (image.isNull())
        return {};
    {
        QPainter painter(&image);
        setTextHints(painter);
        // The box is painted first, so highlights, shadows and letters all lie on top of it.
        if (style.boxEnabled) {
            const QRectF b = paintedBounds(words, style, scale);
            const double p = style.boxPadding * scale;
            const double radius = style.boxRadius * scale;
            painter.setPen(Qt::NoPen);
            painter.setBrush(style.boxColor);
            painter.drawRoundedRect(grown(b, p), radius, radius);
        }
        paintStyledWords(painter, words, style, scale, image.size());
    }

    {
        const std::lock_guard<std::mutex> lock(g_cacheMutex);
        // Tested before the insert, so the cache can reach 256 pictures; the next new one empties
        // it and is then stored alone.
        if (g_cache.size() > kMaxCachedImages)
            g_cache.clear();
        g_cache.insert(key, image);
    }
    return { image, placed };
}

// A clip without text shows its name instead. If both are empty, the call above returns an empty
// raster.
TextRaster rasterizeText(const ornik::Clip& clip, const QRectF& rect, double scale, int activeWordIndex)
{
    return rasterizeText(clip, clip.textContent.isEmpty() ? clip.name : clip.textContent, rect, scale,
                         activeWordIndex);
}

QList<TextSpanRaster> rasterizeTextSpans(const ornik::Clip& clip, const QString& text, const QRectF& rect,
                                         double scale, TextAnimUnit unit, int activeWordIndex)
{
    // A Block animation moves the text as one piece and has no units to split, so it gives an
    // empty list.
    if (text.isEmpty() || !(rect.width() >= 1.0) || !(rect.height() >= 1.0) || unit == TextAnimUnit::Block)
        return {};
    const TextStyle& style = clip.textStyle;

    KeyHasher keyHash;
    // The unit is part of the key because the same text is cut differently for words, characters
    // and lines.
    keyHash << text << styleHash(style) << qRound64(rect.width()) << qRound64(rect.height()) << scaleKey(scale)
            << int(unit) << activeWordIndex;
    const quint64 key = keyHash.value();
    {
        const std::lock_guard<std::mutex> lock(g_spanCacheMutex);
        const auto hit = g_spanCache.constFind(key);
        if (hit != g_spanCache.constEnd())
            return offsetSpans(hit.value(), rect.topLeft());
    }

    // Line units also start from whole words; spansForWords joins them by their line index.
    const QList<StyledWord> words =
            layoutAtScale(text, style, scale, rect.width(), rect.height(), activeWordIndex,
                          unit == TextAnimUnit::Character ? WordSplit::PerCharacter : WordSplit::PerWord);
    if (words.isEmpty())
        return {};
    const QList<TextSpanRaster> spans = spansForWords(words, style, scale, unit);

    {
        const std::lock_guard<std::mutex> lock(g_spanCacheMutex);
        if (g_spanCache.size() > kMaxCachedSpanLists)
            g_spanCache.clear();
        // Stores the spans relative to the box, as they were laid out. Each return adds the
        // current top left corner instead.
        g_spanCache.insert(key, spans);
    }
    return offsetSpans(spans, rect.topLeft());
}

} // namespace ornik
