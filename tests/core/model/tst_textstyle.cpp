/*
 * Pins the default TextStyle, its copying and the conversion of its enumerations to and from text.
 * The converters have different types, so conversions() wraps them by enumeration name into
 * functions on int, and the round trip and the two table-driven tests work through that map. The
 * round trip covers the values from 0 to count - 1; the tables add unknown text and out-of-range
 * numbers, which fall back to the same values that defaults() expects.
 */
#include "model/TextStyle.h"

#include "StyleCompare.h"

#include <QtTest>

#include <functional>

using namespace ornik;

class TestTextStyle : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void copyIsIndependent();
    void roundTrip();
    void fromText_data();
    void fromText();
    void toText_data();
    void toText();
};

namespace {

// Hides the enumeration type behind int so that different enumerations fit in one map. The values
// must run from 0 to count - 1 without gaps.
struct Conversion
{
    int count;
    std::function<QString(int)> toText;
    std::function<int(const QString&)> fromText;
};

// E is deduced from both function pointers, so a pair taken from different enumerations does not
// compile.
template <typename E>
Conversion conversion(int count, QString (*toText)(E), E (*fromText)(const QString&))
{
    return {count, [toText](int v) { return toText(static_cast<E>(v)); },
            [fromText](const QString& text) { return static_cast<int>(fromText(text)); }};
}

const QMap<QString, Conversion>& conversions()
{
    // Built on the first call and then shared. A new enumerator needs a higher count here, or
    // roundTrip() does not reach it.
    static const QMap<QString, Conversion> map{
        {"TextAlign", conversion(3, textAlignToString, textAlignFromString)},
        {"TextVAlign", conversion(3, textVAlignToString, textVAlignFromString)},
        {"TextAnimKind", conversion(12, textAnimKindToString, textAnimKindFromString)},
        {"TextEase", conversion(4, textEaseToString, textEaseFromString)},
        {"TextAnimUnit", conversion(4, textAnimUnitToString, textAnimUnitFromString)},
        {"TextAnimOrder", conversion(4, textAnimOrderToString, textAnimOrderFromString)},
        {"WordAccentRule", conversion(8, wordAccentRuleToString, wordAccentRuleFromString)},
    };
    return map;
}

// On failure QCOMPARE returns from this helper only, so defaults() goes on with its further
// checks; the test still counts as failed.
void checkAnimationDefaults(const TextAnimation& a)
{
    QCOMPARE(a.kind, TextAnimKind::None);
    QCOMPARE(a.durationUs, TimeUs(400000));
    QCOMPARE(a.ease, TextEase::EaseOut);
    QCOMPARE(a.unit, TextAnimUnit::Block);
    QCOMPARE(a.staggerUs, TimeUs(60000));
    QCOMPARE(a.order, TextAnimOrder::Forward);
}

void checkHighlightDefaults(const TextHighlight& h)
{
    QCOMPARE(h.enabled, false);
    QCOMPARE(h.color, QColor(0xE6, 0x28, 0x28));
    QCOMPARE(h.padding, 6.0);
    QCOMPARE(h.radius, 4.0);
}

} // namespace

void TestTextStyle::defaults()
{
    const TextStyle s;
    QVERIFY(s.packId.isEmpty());
    QCOMPARE(s.fontFamily, QStringLiteral("Inter"));
    QCOMPARE(s.pixelSize, 64);
    QCOMPARE(s.fontWeight, 700);
    QCOMPARE(s.italic, false);
    QCOMPARE(s.color, QColor(255, 255, 255));
    QCOMPARE(s.color.spec(), QColor::Rgb);
    QCOMPARE(s.align, TextAlign::Center);
    QCOMPARE(s.valign, TextVAlign::Middle);
    QCOMPARE(s.wordWrap, true);
    // QCOMPARE compares floating-point values with a small relative tolerance, so 1.2 need not
    // match to the last bit; an expected 0.0 must match exactly.
    QCOMPARE(s.lineHeight, 1.2);
    QCOMPARE(s.letterSpacing, 0.0);
    QCOMPARE(s.outlineWidth, 0.0);
    QCOMPARE(s.outlineColor, QColor(0, 0, 0));
    QCOMPARE(s.shadowEnabled, false);
    QCOMPARE(s.shadowOffsetX, 0.0);
    QCOMPARE(s.shadowOffsetY, 4.0);
    QCOMPARE(s.shadowBlur, 8.0);
    QCOMPARE(s.shadowOpacity, 0.6);
    QCOMPARE(s.shadowColor, QColor(0, 0, 0));
    QCOMPARE(s.glowEnabled, false);
    QCOMPARE(s.glowColor, QColor(255, 255, 255));
    QCOMPARE(s.glowRadius, 18.0);
    QCOMPARE(s.glowOpacity, 0.8);
    QCOMPARE(s.boxEnabled, false);
    // A part that is off still has its colours and sizes, so a style that just switches the box on
    // gets black at alpha 128.
    QCOMPARE(s.boxColor, QColor(0, 0, 0, 128));
    QCOMPARE(s.boxPadding, 8.0);
    QCOMPARE(s.boxRadius, 0.0);
    checkHighlightDefaults(s.wordHighlight);
    QCOMPARE(s.underlineEnabled, false);
    QCOMPARE(s.underlineColor, QColor(0xE6, 0x28, 0x28));
    QCOMPARE(s.underlineWidth, 6.0);
    QCOMPARE(s.underlineOffset, 4.0);
    QCOMPARE(s.accent.rule, WordAccentRule::None);
    QCOMPARE(s.accent.n, 2);
    QCOMPARE(s.accent.phase, 0);
    QCOMPARE(s.accent.colorEnabled, false);
    QCOMPARE(s.accent.color, QColor(0xFF, 0xD6, 0x40));
    QCOMPARE(s.accent.sizeScale, 1.0);
    QCOMPARE(s.accent.outlineEnabled, false);
    QCOMPARE(s.accent.outlineWidth, 0.0);
    QCOMPARE(s.accent.outlineColor, QColor(0, 0, 0));
    checkHighlightDefaults(s.accent.highlight);
    checkAnimationDefaults(s.animIn);
    checkAnimationDefaults(s.animOut);
}

void TestTextStyle::copyIsIndependent()
{
    TextStyle source;
    // Moves a string, a field of the nested accent and one of a nested animation away from their
    // defaults, so that a copy leaving one out shows a difference.
    source.packId = QStringLiteral("title");
    source.accent.rule = WordAccentRule::Karaoke;
    source.animOut.kind = TextAnimKind::Wave;

    TextStyle copy(source);
    QVERIFY(StyleCompare::differences(copy, source).isEmpty());
    copy.fontFamily = QStringLiteral("Anton");
    QCOMPARE(source.fontFamily, QStringLiteral("Inter"));
    // Exactly one difference also proves that differences() notices a changed field, which gives
    // the empty results around it their meaning.
    QCOMPARE(StyleCompare::differences(copy, source).size(), 1);

    TextStyle assigned;
    assigned = source;
    QVERIFY2(StyleCompare::differences(assigned, source).isEmpty(),
             qPrintable(StyleCompare::differences(assigned, source).join("; ")));
}

void TestTextStyle::roundTrip()
{
    for (auto it = conversions().cbegin(); it != conversions().cend(); ++it) {
        QSet<QString> texts;
        for (int v = 0; v < it->count; ++v) {
            const QString text = it->toText(v);
            // Two values with the same text could not both convert back, so a duplicate is
            // reported first, with the enumeration and the text.
            QVERIFY2(!texts.contains(text), qPrintable(it.key() + ": duplicate " + text));
            texts.insert(text);
            QCOMPARE(it->fromText(text), v);
        }
    }
    // The loop above accepts any distinct texts, so these lines pin the exact spelling of a few.
    QCOMPARE(textAnimKindToString(TextAnimKind::SlideRight), QStringLiteral("slideRight"));
    QCOMPARE(textAnimOrderToString(TextAnimOrder::CenterOut), QStringLiteral("centerOut"));
    QCOMPARE(wordAccentRuleToString(WordAccentRule::RandomStable), QStringLiteral("randomStable"));
    QCOMPARE(textEaseToString(TextEase::EaseInOut), QStringLiteral("easeInOut"));
}

void TestTextStyle::fromText_data()
{
    QTest::addColumn<QString>("enumeration");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // Matching is exact: a capital letter, a leading space or another spelling is not corrected
    // but gives the fallback, here Center.
    QTest::newRow("align Left") << "TextAlign" << "Left" << int(TextAlign::Center);
    QTest::newRow("align empty") << "TextAlign" << "" << int(TextAlign::Center);
    QTest::newRow("align centre") << "TextAlign" << "centre" << int(TextAlign::Center);
    // A valid text among the rows: a converter that always gave the fallback would fail here.
    QTest::newRow("align right") << "TextAlign" << "right" << int(TextAlign::Right);
    QTest::newRow("valign blank") << "TextVAlign" << " top" << int(TextVAlign::Middle);
    QTest::newRow("valign empty") << "TextVAlign" << "" << int(TextVAlign::Middle);
    QTest::newRow("kind none") << "TextAnimKind" << "none" << int(TextAnimKind::None);
    QTest::newRow("kind slideup") << "TextAnimKind" << "slideup" << int(TextAnimKind::None);
    QTest::newRow("kind empty") << "TextAnimKind" << "" << int(TextAnimKind::None);
    QTest::newRow("ease ease") << "TextEase" << "ease" << int(TextEase::EaseOut);
    QTest::newRow("ease empty") << "TextEase" << "" << int(TextEase::EaseOut);
    QTest::newRow("ease linear") << "TextEase" << "linear" << int(TextEase::Linear);
    QTest::newRow("unit words") << "TextAnimUnit" << "words" << int(TextAnimUnit::Block);
    QTest::newRow("order Random") << "TextAnimOrder" << "Random" << int(TextAnimOrder::Forward);
    QTest::newRow("order empty") << "TextAnimOrder" << "" << int(TextAnimOrder::Forward);
    QTest::newRow("rule Karaoke") << "WordAccentRule" << "Karaoke" << int(WordAccentRule::None);
    QTest::newRow("rule empty") << "WordAccentRule" << "" << int(WordAccentRule::None);
}

void TestTextStyle::fromText()
{
    QFETCH(QString, enumeration);
    QFETCH(QString, text);
    QFETCH(int, expected);
    // value() returns a default Conversion for a missing key, and calling its empty function would
    // throw, so a misspelt enumeration name must stop here.
    QVERIFY(conversions().contains(enumeration));
    QCOMPARE(conversions().value(enumeration).fromText(text), expected);
}

void TestTextStyle::toText_data()
{
    QTest::addColumn<QString>("enumeration");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("align 7") << "TextAlign" << 7 << "center";
    QTest::newRow("align -1") << "TextAlign" << -1 << "center";
    // 3 is the first number past the valid values 0 to 2, where an off-by-one range check would
    // show; the kind, ease, unit and rule rows do the same with 12, 4, 4 and 8.
    QTest::newRow("valign 3") << "TextVAlign" << 3 << "middle";
    QTest::newRow("kind 12") << "TextAnimKind" << 12 << "none";
    // Negative numbers need their own rows, as a check against the upper bound alone would let
    // them through.
    QTest::newRow("kind -1") << "TextAnimKind" << -1 << "none";
    QTest::newRow("ease 4") << "TextEase" << 4 << "easeOut";
    QTest::newRow("unit 4") << "TextAnimUnit" << 4 << "block";
    QTest::newRow("order -5") << "TextAnimOrder" << -5 << "forward";
    QTest::newRow("rule 8") << "WordAccentRule" << 8 << "none";
}

void TestTextStyle::toText()
{
    QFETCH(QString, enumeration);
    QFETCH(int, value);
    QFETCH(QString, expected);
    QVERIFY(conversions().contains(enumeration));
    QCOMPARE(conversions().value(enumeration).toText(value), expected);
}

// Runs with a QCoreApplication, so no display is needed; QColor is a plain value and works without
// a GUI application.
QTEST_GUILESS_MAIN(TestTextStyle)
#include "tst_textstyle.moc"
