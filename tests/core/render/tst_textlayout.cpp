/*
 * Checks how styled text becomes positioned words: word ranges, accent flags, fonts, line
 * breaking, alignment, and the extra space that effects need around glyphs. Most cases go through
 * layOut(), which derives the base and accent fonts from a style and passes both with that style
 * to layoutStyledText(), so fonts and layout cannot disagree. The small list helpers reduce the
 * resulting words to line numbers, flags or line tops that compare easily. Expected positions are
 * computed from QFontMetricsF of the same font, while some widths and counts rely on Inter, which
 * initTestCase() registers before the other tests run.
 */
#include "render/TextRaster.h"

#include "TestFonts.h"

#include <QFontMetricsF>
#include <QtTest>

using namespace ornik;
using namespace ornik::detail;

// Both types travel through QTest data columns, which store values as QVariant and so need them
// known to the meta-type system.
Q_DECLARE_METATYPE(TextStyle)
Q_DECLARE_METATYPE(QList<WordRange>)

namespace {

// The scale reaches only the fonts; the box is passed on as given, so a caller using another scale
// must size the box to match. An active index of -1 means that no word is being spoken.
QList<StyledWord> layOut(const QString& text, const TextStyle& style, double boxWidth = 1000, double boxHeight = 400,
                         int activeWordIndex = -1, WordSplit split = WordSplit::PerWord, double scale = 1.0)
{
    const auto [base, accent] = fontsForStyle(style, scale);
    return layoutStyledText(text, style, base, accent, boxWidth, boxHeight, activeWordIndex, split);
}

// Keeps the order of the words, so a line without words shows up as a jump: "ab\n\ncd" gives 0, 2.
QList<int> lineIndices(const QList<StyledWord>& words)
{
    QList<int> lines;
    for (const StyledWord& w : words)
        lines.append(w.lineIndex);
    return lines;
}

// Turns flags into positions, so a failed comparison deals with { 1, 4, 7 } and not with a row of
// booleans.
QList<int> accentedIndices(const QList<bool>& flags)
{
    QList<int> on;
    for (qsizetype i = 0; i < flags.size(); ++i) {
        if (flags.at(i))
            on.append(int(i));
    }
    return on;
}

// wordsText(3) gives "w0 w1 w2". The number in a word is its index, which lets expected accent
// lists be read directly against the text.
QString wordsText(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(QStringLiteral("w%1").arg(i));
    return words.join(QLatin1Char(' '));
}

// Line top (baseline minus the used font's ascent) of every line, in order.
QList<double> lineTops(const QList<StyledWord>& words)
{
    QList<double> tops;
    for (const StyledWord& w : words) {
        // The first word of a line is the one whose index equals the number of tops collected so
        // far. This needs line numbers that start at 0 and have no gaps: after an empty line (0,
        // 2) the count stays at 1 and no later line would match. Use it only on text whose lines
        // all hold a word.
        if (w.lineIndex == tops.size())
            tops.append(w.cell.top());
    }
    return tops;
}

} // namespace

class TestTextLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wordRangesOfText_data();
    void wordRangesOfText();
    void accentRules_data();
    void accentRules();
    void fonts();
    void noWords_data();
    void noWords();
    void lineBreaks();
    void wrapWidth();
    void lineHeightFloor();
    void alignment();
    void perCharacter();
    void accentSizing();
    void bleed_data();
    void bleed();
    void boundsAndTranslation();
};

void TestTextLayout::initTestCase()
{
    // Sends QStandardPaths to its test locations, so the run does not touch the user's own
    // settings or data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(TestFonts::registerInter(), "Inter (fonts-inter) must be installed");
}

void TestTextLayout::wordRangesOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<WordRange>>("ranges");

    // Each range is { start, length } in QChar units, with the separator belonging to neither
    // word.
    QTest::newRow("plain") << QStringLiteral("ab cd") << QList<WordRange> { { 0, 2 }, { 3, 2 } };
    QTest::newRow("line feed") << QStringLiteral("ab\ncd") << QList<WordRange> { { 0, 2 }, { 3, 2 } };
    QTest::newRow("runs of blanks") << QStringLiteral("\t ab \r\n\u00A0cd\u2028") << QList<WordRange> { { 2, 2 }, { 8, 2 } };
    // The comma sticks to its word: ten characters of "well-known" plus one make 11, the space is
    // at 11, and "ok" starts at 12.
    QTest::newRow("punctuation is a word part") << QStringLiteral("well-known, ok") << QList<WordRange> { { 0, 11 }, { 12, 2 } };
    QTest::newRow("ideographic space") << QStringLiteral("a\u3000b\u0085c") << QList<WordRange> { { 0, 1 }, { 2, 1 }, { 4, 1 } };
}

void TestTextLayout::wordRangesOfText()
{
    QFETCH(QString, text);
    QFETCH(QList<WordRange>, ranges);
    QCOMPARE(wordRanges(text), ranges);
}

void TestTextLayout::accentRules_data()
{
    QTest::addColumn<QString>("text");
    // The rule is carried as an int and cast back in the test, which lets a row also hold a number
    // that belongs to no rule.
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("active");
    QTest::addColumn<QList<int>>("accented");

    const QString ten = wordsText(10);
    // An active word is given here on purpose: without a rule it must not be accented.
    QTest::newRow("none") << ten << int(WordAccentRule::None) << 2 << 0 << 3 << QList<int> {};
    QTest::newRow("firstWord") << ten << int(WordAccentRule::FirstWord) << 2 << 0 << -1 << QList<int> { 0 };
    QTest::newRow("lastWord") << ten << int(WordAccentRule::LastWord) << 2 << 0 << -1 << QList<int> { 9 };
    QTest::newRow("everyOther phase 2") << ten << int(WordAccentRule::EveryOther) << 2 << 2 << -1 << QList<int> { 2, 4, 6, 8 };
    QTest::newRow("everyNth 3 phase 1") << ten << int(WordAccentRule::EveryNth) << 3 << 1 << -1 << QList<int> { 1, 4, 7 };
    // The phase is a start index and is not reduced modulo n. 6 % 1 would be 0 and would accent
    // all ten words, while the expected result starts at word 6.
    QTest::newRow("everyNth 1 phase 6") << ten << int(WordAccentRule::EveryNth) << 1 << 6 << -1 << QList<int> { 6, 7, 8, 9 };
    // A step of 0 acts like a step of 1, so the words from the phase onwards are accented: 8 and
    // 9.
    QTest::newRow("everyNth 0 phase 8") << ten << int(WordAccentRule::EveryNth) << 0 << 8 << -1 << QList<int> { 8, 9 };
    // "abc" and "xyz" both have three characters; the earlier one, index 1, wins.
    QTest::newRow("longestWord earliest of ties") << QStringLiteral("ab abc xyz") << int(WordAccentRule::LongestWord) << 2 << 0 << -1 << QList<int> { 1 };
    // The list pins the exact choice, so a change to the selection formula fails here even if it
    // is still repeatable.
    QTest::newRow("randomStable") << wordsText(30) << int(WordAccentRule::RandomStable) << 2 << 0 << -1
                                  << QList<int> { 1, 6, 10, 12, 14, 17, 26, 29 };
    // Same indices as the row above with entirely different words: the choice depends on a word's
    // position, not its text. The trailing blank left by repeated() adds no 31st word.
    QTest::newRow("randomStable other words") << QStringLiteral("x ").repeated(30) << int(WordAccentRule::RandomStable) << 2 << 0 << -1
                                              << QList<int> { 1, 6, 10, 12, 14, 17, 26, 29 };
    QTest::newRow("karaoke active 3") << ten << int(WordAccentRule::Karaoke) << 2 << 0 << 3 << QList<int> { 3 };
    QTest::newRow("karaoke none active") << ten << int(WordAccentRule::Karaoke) << 2 << 0 << -1 << QList<int> {};
    QTest::newRow("unknown rule") << ten << 42 << 2 << 0 << 3 << QList<int> {};
}

void TestTextLayout::accentRules()
{
    QFETCH(QString, text);
    QFETCH(int, rule);
    QFETCH(int, n);
    QFETCH(int, phase);
    QFETCH(int, active);
    QFETCH(QList<int>, accented);

    WordAccent accent;
    accent.rule = WordAccentRule(rule);
    accent.n = n;
    accent.phase = phase;
    QCOMPARE(accentedIndices(accentFlags(wordRanges(text), accent, active)), accented);

    // The layout carries the same flags on its words.
    TextStyle style;
    style.accent = accent;
    // The very wide box leaves no reason to wrap, so each word stays in one part and the layout
    // can be compared one to one with the ranges. A word broken over two lines would yield two
    // entries.
    const QList<StyledWord> words = layOut(text, style, 100000, 400, active);
    QCOMPARE(words.size(), wordRanges(text).size());
    QList<bool> laidFlags;
    for (const StyledWord& w : words)
        laidFlags.append(w.accented);
    QCOMPARE(accentedIndices(laidFlags), accented);
}

void TestTextLayout::fonts()
{
    TextStyle style;
    auto [base, accent] = fontsForStyle(style, 0.5);
    QCOMPARE(base.family(), QStringLiteral("Inter"));
    // The default size is 64, halved by the scale. With no accent rule the accent font is the base
    // font itself.
    QCOMPARE(base.pixelSize(), 32);
    QCOMPARE(accent, base);

    style.accent.rule = WordAccentRule::FirstWord;
    style.accent.sizeScale = 1.5;
    style.letterSpacing = 4;
    // std::tie assigns to the existing bindings, since a second structured binding with the same
    // names would not compile in this scope.
    std::tie(base, accent) = fontsForStyle(style, 0.5);
    // 64 * 0.5 * 1.5 = 48.
    QCOMPARE(accent.pixelSize(), 48);
    QCOMPARE(base.letterSpacingType(), QFont::AbsoluteSpacing);
    QCOMPARE(base.letterSpacing(), 2.0);
    // Letter spacing follows the scale (4 * 0.5 = 2) but not the accent's size scale, which would
    // have made it 3.
    QCOMPARE(accent.letterSpacing(), 2.0);
    QCOMPARE(accent.family(), base.family());

    // A size scale of (fuzzily) 1, of 0, or without a rule changes nothing.
    for (const double sizeScale : { 1.0 + 1e-14, 0.0 }) {
        style.accent.sizeScale = sizeScale;
        std::tie(base, accent) = fontsForStyle(style, 0.5);
        QCOMPARE(accent.pixelSize(), base.pixelSize());
    }
    style.accent.sizeScale = 1.5;
    style.accent.rule = WordAccentRule::None;
    std::tie(base, accent) = fontsForStyle(style, 0.5);
    QCOMPARE(accent.pixelSize(), base.pixelSize());

    // A tiny accent keeps one pixel; the base font keeps the catalog's minimum of four.
    style.accent.rule = WordAccentRule::FirstWord;
    // 6 * 0.001 would round to 0, a size QFont does not accept, hence the floor of one pixel.
    style.accent.sizeScale = 0.001;
    std::tie(base, accent) = fontsForStyle(style, 0.1);
    QCOMPARE(base.pixelSize(), 6);
    QCOMPARE(accent.pixelSize(), 1);
    style.pixelSize = 10;
    std::tie(base, accent) = fontsForStyle(style, 0.1);
    // 10 * 0.1 would be a single pixel; the minimum raises it to 4.
    QCOMPARE(base.pixelSize(), 4);
}

void TestTextLayout::noWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << QStringLiteral("   ");
    QTest::newRow("mixed white space") << QStringLiteral("\t\n \u00A0\u2028\r\n");
}

// Text without words must give an empty list in both split modes, not an entry with an empty path,
// so code that takes first() of a layout has to check for this.
void TestTextLayout::noWords()
{
    QFETCH(QString, text);
    for (const WordSplit split : { WordSplit::PerWord, WordSplit::PerCharacter })
        QVERIFY(layOut(text, TextStyle(), 500, 200, -1, split).isEmpty());
}

void TestTextLayout::lineBreaks()
{
    TextStyle style;
    // At a width of 1000 both words would fit on one line, so the break comes from the line feed
    // alone and must happen with wrapping off as well.
    for (const bool wrap : { false, true }) {
        style.wordWrap = wrap;
        const QList<StyledWord> words = layOut(QStringLiteral("ab\ncd"), style);
        QCOMPARE(lineIndices(words), (QList<int> { 0, 1 }));
        QVERIFY(words.at(1).baseline > words.at(0).baseline);
    }

    // An empty line between two line feeds still takes its height.
    style.valign = TextVAlign::Top;
    const QList<StyledWord> gap = layOut(QStringLiteral("ab\n\ncd"), style);
    QCOMPARE(lineIndices(gap), (QList<int> { 0, 2 }));
    const double spacing = QFontMetricsF(fontsForStyle(style, 1.0).first).lineSpacing();
    QVERIFY(qFuzzyCompare(gap.at(1).baseline - gap.at(0).baseline, 2 * 1.2 * spacing));
}

void TestTextLayout::wrapWidth()
{
    const QString text = QStringLiteral("one two three four five six seven eight");
    TextStyle style;
    style.wordWrap = false;
    // Without wrapping the text runs past its box on a single line. The round brackets matter:
    // QList<int>(8, 0) is eight zeros, braces would make the two values 8 and 0.
    for (const double width : { 1.0, 50.0, 300.0 })
        QCOMPARE(lineIndices(layOut(text, style, width)), QList<int>(8, 0));

    style.wordWrap = true;
    const QList<int> one = lineIndices(layOut(text, style, 1));
    // When nothing fits, each word still gets a line of its own and is not cut between letters.
    // Widths below 1, negative ones included, give the same result.
    QCOMPARE(one, (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
    QCOMPARE(lineIndices(layOut(text, style, 0.5)), one);
    QCOMPARE(lineIndices(layOut(text, style, -20)), one);

    // A box that holds a few words per line.
    const QList<int> some = lineIndices(layOut(text, style, 300));
    // The exact breaks depend on the font, so this asks only for a layout between the extremes:
    // more than one line, but fewer than one line per word.
    QVERIFY(some.last() > 0 && some.last() < 7);

    // A word may break where the line-breaking rules allow it (after a hyphen): two parts.
    const QList<StyledWord> parts = layOut(QStringLiteral("well-known"), style, 1);
    // wordRanges() would count "well-known" as one word, yet the layout returns two entries. Code
    // that pairs layout entries with ranges by index has to allow for that.
    QCOMPARE(lineIndices(parts), (QList<int> { 0, 1 }));
}

// Line heights of 0 and -3 must lay out exactly like 0.1. Unclamped, 0 would put all lines on top
// of each other and a negative factor would stack them upwards. Top alignment keeps the height of
// the whole block from shifting the first baseline.
void TestTextLayout::lineHeightFloor()
{
    TextStyle style;
    style.valign = TextVAlign::Top;
    const QString text = QStringLiteral("a\nb\nc");
    style.lineHeight = 0.1;
    const QList<StyledWord> floor = layOut(text, style);
    style.lineHeight = 0.0;
    const QList<StyledWord> zero = layOut(text, style);
    style.lineHeight = -3.0;
    const QList<StyledWord> negative = layOut(text, style);
    // Checked before the loop, because at() asserts on an index out of range.
    QCOMPARE(zero.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(zero.at(i).baseline, floor.at(i).baseline);
        QCOMPARE(negative.at(i).baseline, floor.at(i).baseline);
    }
    const double spacing = QFontMetricsF(fontsForStyle(style, 1.0).first).lineSpacing();
    QVERIFY(qFuzzyCompare(zero.at(2).baseline - zero.at(0).baseline, 2 * 0.1 * spacing));
}

void TestTextLayout::alignment()
{
    TextStyle style;
    const QFont base = fontsForStyle(style, 1.0).first;
    const QFontMetricsF metrics(base);
    const double boxW = 600;
    const double boxH = 300;

    style.align = TextAlign::Left;
    style.valign = TextVAlign::Top;
    // first() refers into a temporary list, so the word is copied out before that list is
    // destroyed at the end of the statement.
    const StyledWord left = layOut(QStringLiteral("ab"), style, boxW, boxH).first();
    QCOMPARE(left.cell.left(), 0.0);
    // The first baseline lies one ascent below the top edge, so the extra 0.2 of the line height
    // goes below the text and not above it.
    QVERIFY(qFuzzyCompare(left.baseline, metrics.ascent()));
    QVERIFY(qFuzzyCompare(left.cell.height(), metrics.height()));
    // An absolute tolerance is needed because qFuzzyCompare is relative and of no use when the
    // expected value is 0.
    QVERIFY(qAbs(left.cell.top()) < 1e-9);

    style.align = TextAlign::Right;
    style.valign = TextVAlign::Bottom;
    const StyledWord right = layOut(QStringLiteral("ab"), style, boxW, boxH).first();
    QVERIFY(qAbs(right.cell.right() - boxW) < 1e-6);
    // The whole line of 1.2 * spacing is placed against the bottom edge, not just the glyphs, so
    // the space below the text stays inside the box.
    QVERIFY(qFuzzyCompare(right.baseline, boxH - 1.2 * metrics.lineSpacing() + metrics.ascent()));

    style.align = TextAlign::Center;
    style.valign = TextVAlign::Middle;
    const StyledWord centre = layOut(QStringLiteral("ab"), style, boxW, boxH).first();
    QVERIFY(qAbs(centre.cell.center().x() - boxW / 2) < 1e-6);
    QVERIFY(qFuzzyCompare(centre.baseline, (boxH - 1.2 * metrics.lineSpacing()) / 2 + metrics.ascent()));

    // A bottom-aligned text taller than its box starts above it; nothing is dropped.
    style.valign = TextVAlign::Bottom;
    const QList<StyledWord> tall = layOut(QStringLiteral("a\nb\nc\nd"), style, boxW, 20);
    // The first baseline is at 20 - 4 * 1.2 * spacing + ascent, which is negative at this font
    // size. The layout neither clips nor moves the text back into the box.
    QCOMPARE(tall.size(), 4);
    QVERIFY(tall.first().baseline < 0);

    // The glyph path sits on the baseline within its cell.
    QVERIFY(centre.path.boundingRect().bottom() <= centre.baseline + 1);
    QVERIFY(centre.path.boundingRect().top() >= centre.cell.top());
    // Winding fill keeps overlapping contours solid; the odd-even rule would cut holes where they
    // cross.
    QCOMPARE(centre.path.fillRule(), Qt::WindingFill);
}

void TestTextLayout::perCharacter()
{
    TextStyle style;
    style.accent.rule = WordAccentRule::FirstWord;
    const QList<StyledWord> chars = layOut(QStringLiteral("ab cd"), style, 1000, 400, -1, WordSplit::PerCharacter);
    // The space gets no entry, so "ab cd" gives four characters, not five.
    QCOMPARE(chars.size(), 4);
    QList<bool> flags;
    for (const StyledWord& c : chars)
        flags.append(c.accented);
    // Characters inherit the flag of the word they belong to: FirstWord accents both a and b.
    QCOMPARE(flags, (QList<bool> { true, true, false, false }));
    // Cells follow each other within a word; the space lies between b and c.
    QVERIFY(qAbs(chars.at(0).cell.right() - chars.at(1).cell.left()) < 1e-6);
    QVERIFY(chars.at(2).cell.left() > chars.at(1).cell.right() + 1);

    // The word parts cover the same advance as their characters.
    const QList<StyledWord> words = layOut(QStringLiteral("ab cd"), style);
    QCOMPARE(words.size(), 2);
    // The accent rule changes only the flags here, since the size scale is left alone. Both splits
    // therefore use equally large fonts and their outer edges must meet.
    QVERIFY(qAbs(words.at(0).cell.left() - chars.at(0).cell.left()) < 1e-6);
    QVERIFY(qAbs(words.at(1).cell.right() - chars.at(3).cell.right()) < 1e-6);
}

// Karaoke accents just the active word, so the same text and style can be laid out with no accent
// (-1) or with the first word accented (0), and the line tops compared.
void TestTextLayout::accentSizing()
{
    TextStyle style;
    style.valign = TextVAlign::Top;
    style.accent.rule = WordAccentRule::Karaoke;
    style.accent.sizeScale = 1.5;
    const QString text = QStringLiteral("bb bb bb");
    const double narrow = 1; // one word per line
    const auto [base, accent] = fontsForStyle(style, 1.0);
    const double spacing = QFontMetricsF(base).lineSpacing();

    // No accented word: every line advances by the base font's line spacing.
    const QList<double> plain = lineTops(layOut(text, style, narrow, 400, -1));
    QCOMPARE(plain.size(), 3);
    for (int k = 0; k < 3; ++k)
        QVERIFY(qAbs(plain.at(k) - k * 1.2 * spacing) < 1e-6);

    // The spoken word enlarges its line only.
    const QList<StyledWord> spoken = layOut(text, style, narrow, 400, 0);
    QCOMPARE(spoken.first().cell.height(), QFontMetricsF(accent).height());
    // Both words are "bb", so their path heights differ by the size scale alone. Asking for 1.3
    // and not the full 1.5 leaves room for glyph rounding.
    QVERIFY(spoken.first().path.boundingRect().height() > spoken.at(1).path.boundingRect().height() * 1.3);
    const QList<double> tops = lineTops(spoken);
    // The first line starts at the top, so tops.at(1) is the advance of the enlarged line. The
    // next check shows that the line after it advances by less again.
    QVERIFY(tops.at(1) > 1.2 * spacing * 1.3);
    QVERIFY(tops.at(2) - tops.at(1) < tops.at(1));

    // A size scale of 1 uses the base font and metrics whatever is accented.
    style.accent.sizeScale = 1.0;
    const QList<double> unscaled = lineTops(layOut(text, style, narrow, 400, 0));
    for (int k = 0; k < 3; ++k)
        QVERIFY(qAbs(unscaled.at(k) - k * 1.2 * spacing) < 1e-6);
}

// Each block starts from a fresh copy of the default style, while the rows inside a block build on
// each other. A new row in the middle of a block therefore changes the input of those after it.
void TestTextLayout::bleed_data()
{
    QTest::addColumn<TextStyle>("style");
    QTest::addColumn<double>("bleed");

    TextStyle s;
    QTest::newRow("default") << s << 0.0;
    {
        TextStyle t = s;
        t.animIn.kind = TextAnimKind::Blur;
        QTest::newRow("blur in") << t << 24.0;
        t.animOut.kind = TextAnimKind::Blur;
        // Blur in both animations still needs 24: the two do not add up.
        QTest::newRow("blur in and out") << t << 24.0;
    }
    {
        TextStyle t = s;
        t.shadowEnabled = true;
        // Twice the blur plus the larger offset by absolute value: 2 * 8 + 4 = 20, and with an x
        // offset of -9 it is 16 + 9 = 25.
        QTest::newRow("shadow blur 8 offset (0, 4)") << t << 20.0;
        t.shadowOffsetX = -9;
        QTest::newRow("shadow larger x offset") << t << 25.0;
    }
    {
        TextStyle t = s;
        t.outlineWidth = 3;
        QTest::newRow("outline") << t << 3.0;
        t.accent.outlineEnabled = true;
        t.accent.outlineWidth = 7;
        // Accent settings count only once a rule is set. After that the wider outline decides, so
        // 3 and 7 give 7, not 10.
        QTest::newRow("accent outline without rule") << t << 3.0;
        t.accent.rule = WordAccentRule::LastWord;
        QTest::newRow("accent outline wider") << t << 7.0;
    }
    {
        TextStyle t = s;
        t.glowEnabled = true;
        t.boxEnabled = true;
        t.boxRadius = 5;
        // Glow and box are summed, unlike the two outlines; the last 5 is the box radius set
        // above.
        QTest::newRow("glow and box") << t << 36.0 + 8.0 + 5.0;
    }
    {
        TextStyle t = s;
        t.wordHighlight.enabled = true;
        QTest::newRow("word highlight") << t << 10.0;
        t.accent.rule = WordAccentRule::FirstWord;
        t.accent.highlight.enabled = true;
        t.accent.highlight.padding = 12;
        // A highlight needs its padding plus 4, and the larger one counts: 12 + 4 = 16 here. With
        // a padding of 1 the accent needs only 5, so the word highlight's 10 stands.
        QTest::newRow("larger accent highlight") << t << 16.0;
        t.accent.highlight.padding = 1;
        QTest::newRow("smaller accent highlight") << t << 10.0;
    }
    {
        TextStyle t = s;
        t.underlineEnabled = true;
        QTest::newRow("underline") << t << 10.0;
    }
    {
        TextStyle t = s;
        t.accent.sizeScale = 1.5;
        QTest::newRow("size scale without rule") << t << 0.0;
        t.accent.rule = WordAccentRule::EveryOther;
        // Matches the growth of the 64 pixel font: 64 * (1.5 - 1) = 32. A scale of 0.5 shrinks the
        // word and needs no extra space.
        QTest::newRow("size scale 1.5") << t << 32.0;
        t.accent.sizeScale = 0.5;
        QTest::newRow("size scale 0.5") << t << 0.0;
    }
}

void TestTextLayout::bleed()
{
    QFETCH(TextStyle, style);
    QFETCH(double, bleed);
    QCOMPARE(bleedFor(style), bleed);
}

void TestTextLayout::boundsAndTranslation()
{
    TextStyle style;
    // No words give a null rectangle, which a caller can tell apart from real bounds.
    QVERIFY(paintedBounds({}, style, 1.0).isNull());

    const QList<StyledWord> words = layOut(QStringLiteral("ab cd"), style);
    const QRectF glyphs = words.at(0).path.boundingRect() | words.at(1).path.boundingRect();
    // Without decorations the bounds follow the glyph paths, not the larger cells.
    QCOMPARE(paintedBounds(words, style, 1.0), glyphs);

    // An outline grows the bounds by its width times the scale on every side (round caps and joins).
    style.outlineWidth = 4;
    const QRectF outlined = paintedBounds(words, style, 0.5);
    // 4 * 0.5 = 2 pixels on each side. The tolerance covers the approximated curves of the stroked
    // shape.
    QVERIFY(qAbs(outlined.left() - (glyphs.left() - 2)) < 0.05);
    QVERIFY(qAbs(outlined.bottom() - (glyphs.bottom() + 2)) < 0.05);
    // A width of 0 must return the path unchanged and not a stroke of some minimal width.
    QCOMPARE(outlineShape(words.at(0).path, 0, 1.0), words.at(0).path);
    QCOMPARE(outlineShape(words.at(0).path, 4, 0.5).fillRule(), Qt::WindingFill);

    // A highlight covers the word's cell plus its padding.
    style.outlineWidth = 0;
    style.wordHighlight.enabled = true;
    const QRectF highlighted = paintedBounds(words, style, 0.5);
    // The 3 is the default padding of 6 at a scale of 0.5. The outline was set back to 0 above so
    // that the highlight alone determines the bounds.
    QCOMPARE(highlighted, (words.at(0).cell | words.at(1).cell).adjusted(-3, -3, 3, 3));

    // Cell, baseline and path have to move together, otherwise highlights and underlines would
    // part from their glyphs. The line index is no position and stays as it is.
    const QList<StyledWord> moved = translatedWords(words, 10.5, -7);
    QCOMPARE(moved.size(), 2);
    QCOMPARE(moved.at(1).cell, words.at(1).cell.translated(10.5, -7));
    QCOMPARE(moved.at(1).baseline, words.at(1).baseline - 7);
    QCOMPARE(moved.at(1).path.boundingRect(), words.at(1).path.boundingRect().translated(10.5, -7));
    QCOMPARE(moved.at(1).lineIndex, words.at(1).lineIndex);
}

// QFont and its metrics need a GUI application object, which this main creates before the tests
// run.
QTEST_MAIN(TestTextLayout)
#include "tst_textlayout.moc"
