/*
 * Checks the conversion of a text style to and from JSON in both directions. A table of small JSON
 * objects fixes what the reader accepts, limits or ignores; further tests fix the keys and value
 * formats of the writer. A last test sends seeded random styles and the built-in presets through
 * the writer, JSON text and the reader. Styles are compared with StyleCompare, which returns a
 * list of differences, so a failure says what changed.
 */
#include "model/ProjectJsonInternal.h"
#include "model/TextPreset.h"

#include "StyleCompare.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

using namespace ornik;
using namespace ornik::detail;

namespace {

// Text that doesn't parse to a JSON object gives an empty object, so a typo in a test's literal
// reads as a default style instead of stopping here.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// The channels are whole numbers from 0 to 255, alpha included, which the eight hex digits of the
// written colour hold exactly. The result is a valid colour; an invalid one would not survive the
// round trip, see invalidColorWritten.
QColor randomColor(QRandomGenerator& rng)
{
    return QColor(int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256)));
}

TextHighlight randomHighlight(QRandomGenerator& rng)
{
    return TextHighlight{rng.bounded(2) == 1, randomColor(rng), rng.generateDouble() * 20, rng.generateDouble() * 9};
}

// A field not set here keeps its default, and the round trip would then pass even if the writer
// dropped it, because the reader also falls back to the default. A new style field therefore needs
// a line here.
TextStyle randomStyle(QRandomGenerator& rng)
{
    TextStyle s;
    s.packId = QString::number(rng.generate());
    s.fontFamily = QStringLiteral("Family %1").arg(rng.bounded(100));
    // Gives -20 to 379. Negative sizes are included because the reader takes them as they are.
    s.pixelSize = int(rng.bounded(400)) - 20;
    // Stays on the hundreds from 100 to 900. The reader limits weights to that range, so a value
    // outside it would come back changed.
    s.fontWeight = 100 + 100 * int(rng.bounded(9));
    s.italic = rng.bounded(2) == 1;
    s.color = randomColor(rng);
    s.align = TextAlign(rng.bounded(3));
    s.valign = TextVAlign(rng.bounded(3));
    s.wordWrap = rng.bounded(2) == 1;
    s.lineHeight = rng.generateDouble() * 3;
    s.letterSpacing = rng.generateDouble() * 10 - 5;
    s.outlineWidth = rng.generateDouble() * 8;
    s.outlineColor = randomColor(rng);
    s.shadowEnabled = rng.bounded(2) == 1;
    s.shadowOffsetX = rng.generateDouble() * 10;
    // Zero or negative, while the x offset is zero or positive, so both signs are exercised.
    s.shadowOffsetY = -rng.generateDouble() * 10;
    s.shadowBlur = rng.generateDouble() * 30;
    s.shadowOpacity = rng.generateDouble();
    s.shadowColor = randomColor(rng);
    s.glowEnabled = rng.bounded(2) == 1;
    s.glowColor = randomColor(rng);
    s.glowRadius = rng.generateDouble() * 40;
    s.glowOpacity = rng.generateDouble();
    s.boxEnabled = rng.bounded(2) == 1;
    s.boxColor = randomColor(rng);
    s.boxPadding = rng.generateDouble() * 20;
    s.boxRadius = rng.generateDouble() * 20;
    s.wordHighlight = randomHighlight(rng);
    s.underlineEnabled = rng.bounded(2) == 1;
    s.underlineColor = randomColor(rng);
    s.underlineWidth = rng.generateDouble() * 10;
    s.underlineOffset = rng.generateDouble() * 10 - 5;
    s.accent.rule = WordAccentRule(rng.bounded(8));
    s.accent.n = int(rng.bounded(10)) - 2;
    s.accent.phase = int(rng.bounded(5));
    s.accent.colorEnabled = rng.bounded(2) == 1;
    s.accent.color = randomColor(rng);
    s.accent.sizeScale = rng.generateDouble() * 3;
    s.accent.outlineEnabled = rng.bounded(2) == 1;
    s.accent.outlineWidth = rng.generateDouble() * 5;
    s.accent.outlineColor = randomColor(rng);
    s.accent.highlight = randomHighlight(rng);
    // The loop goes over pointers so that the draws land in s itself, not in copies of its two
    // animations.
    for (TextAnimation* a : {&s.animIn, &s.animOut}) {
        a->kind = TextAnimKind(rng.bounded(12));
        a->durationUs = TimeUs(rng.bounded(5000000));
        a->ease = TextEase(rng.bounded(4));
        a->unit = TextAnimUnit(rng.bounded(4));
        a->staggerUs = TimeUs(rng.bounded(300000));
        a->order = TextAnimOrder(rng.bounded(4));
    }
    return s;
}

} // namespace

class TestTextStyleJson : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void writerKeys();
    void invalidColorWritten();
    void roundTrips();
};

// Each expected style is the default or the default with one field changed, so a row also proves
// that its JSON leaves the other fields alone.
void TestTextStyleJson::reading_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<TextStyle>("expected");

    const TextStyle d;
    const auto with = [&](auto change) {
        TextStyle s = d;
        change(s);
        return s;
    };
    QTest::newRow("empty") << QByteArray("{}") << d;
    // Whole weights outside 100 to 900 are moved to the nearer limit: 1000 becomes 900 and 50
    // becomes 100.
    QTest::newRow("weight 1000") << QByteArray(R"({"fontWeight":1000})") << with([](TextStyle& s) { s.fontWeight = 900; });
    QTest::newRow("weight 50") << QByteArray(R"({"fontWeight":50})") << with([](TextStyle& s) { s.fontWeight = 100; });
    // A fractional weight is ignored, neither rounded nor cut, and the default stays.
    QTest::newRow("weight 650.5") << QByteArray(R"({"fontWeight":650.5})") << d;
    // Without fontWeight, bold false means 400. A value that isn't a boolean has no effect.
    QTest::newRow("bold false") << QByteArray(R"({"bold":false})") << with([](TextStyle& s) { s.fontWeight = 400; });
    QTest::newRow("bold true") << QByteArray(R"({"bold":true})") << d;
    QTest::newRow("bold string") << QByteArray(R"({"bold":"no"})") << d;
    // fontWeight wins when both keys are there: 300, not the 400 that bold false would give.
    QTest::newRow("weight decides") << QByteArray(R"({"bold":false,"fontWeight":300})")
                                    << with([](TextStyle& s) { s.fontWeight = 300; });
    QTest::newRow("pixelSize 64.5") << QByteArray(R"({"pixelSize":64.5})") << d;
    QTest::newRow("pixelSize -10") << QByteArray(R"({"pixelSize":-10})") << with([](TextStyle& s) { s.pixelSize = -10; });
    QTest::newRow("align Left") << QByteArray(R"({"align":"Left"})") << d;
    QTest::newRow("align right") << QByteArray(R"({"align":"right"})") << with([](TextStyle& s) { s.align = TextAlign::Right; });
    QTest::newRow("animInKind number") << QByteArray(R"({"animInKind":3})") << d;
    QTest::newRow("color red") << QByteArray(R"({"color":"red"})") << with([](TextStyle& s) { s.color = QColor(255, 0, 0); });
    // A colour that isn't a string keeps the default, unlike an unreadable string, which replaces
    // it with an invalid colour.
    QTest::newRow("color number") << QByteArray(R"({"color":5})") << d;
    QTest::newRow("color empty") << QByteArray(R"({"color":""})") << with([](TextStyle& s) { s.color = QColor(); });
    // A nested object may be partial: the accent fields it doesn't name keep their defaults.
    QTest::newRow("accent everyNth") << QByteArray(R"({"accent":{"rule":"everyNth"}})")
                                     << with([](TextStyle& s) { s.accent.rule = WordAccentRule::EveryNth; });
    QTest::newRow("accent number") << QByteArray(R"({"accent":5})") << d;
    QTest::newRow("highlight enabled") << QByteArray(R"({"wordHighlight":{"enabled":true}})")
                                       << with([](TextStyle& s) { s.wordHighlight.enabled = true; });
    QTest::newRow("only packId") << QByteArray(R"({"packId":"neon"})") << with([](TextStyle& s) { s.packId = "neon"; });
    // Times must be whole microseconds: 250000 is taken, while 1.5 is dropped and leaves the
    // default stagger.
    QTest::newRow("times") << QByteArray(R"({"animInDurationUs":250000,"animOutStaggerUs":1.5})")
                           << with([](TextStyle& s) { s.animIn.durationUs = 250000; });
}

// The difference list is checked first because its message is more useful; the equality test after
// it also catches a field that only operator== compares.
void TestTextStyleJson::reading()
{
    QFETCH(QByteArray, json);
    QFETCH(TextStyle, expected);
    const TextStyle actual = textStyleFromJson(QJsonDocument::fromJson(json).object());
    const QStringList diff = StyleCompare::differences(actual, expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join("; ")));
    QVERIFY(actual == expected);
}

// A default style is written in full, defaults included. The counts catch a key that is lost or
// added, so they must change along with the format; accent and wordHighlight count as one key each
// in the 45.
void TestTextStyleJson::writerKeys()
{
    const QJsonObject o = textStyleToJson(TextStyle{});
    QCOMPARE(o.size(), 45);
    QCOMPARE(o.value("accent").toObject().size(), 10);
    QCOMPARE(o.value("wordHighlight").toObject().size(), 4);
    QCOMPARE(o.value("accent").toObject().value("highlight").toObject().size(), 4);
    QCOMPARE(o.value("color").toString(), QStringLiteral("#ffffffff"));
    // Alpha comes first in the text: 80 is an alpha of 128 over black.
    QCOMPARE(o.value("boxColor").toString(), QStringLiteral("#80000000"));
    QCOMPARE(o.value("animInDurationUs"), QJsonValue(400000));
    QCOMPARE(o.value("animOutEase").toString(), QStringLiteral("easeOut"));
    // The reader understands bold, but the writer expresses weight through fontWeight alone.
    QVERIFY(!o.contains("bold"));
}

// An invalid colour is written as opaque black, so after a save and load it is a valid colour and
// no longer marked as invalid.
void TestTextStyleJson::invalidColorWritten()
{
    const TextStyle read = textStyleFromJson(parse(R"({"color":"not a colour"})"));
    QVERIFY(!read.color.isValid());
    QCOMPARE(textStyleToJson(read).value("color").toString(), QStringLiteral("#ff000000"));
}

void TestTextStyleJson::roundTrips()
{
    // The fixed seed repeats the same sequence of draws on each run, so a failure can be
    // reproduced.
    QRandomGenerator rng(42);
    QList<TextStyle> styles;
    for (int i = 0; i < 200; ++i)
        styles << randomStyle(rng);
    for (const TextPreset& preset : textPresets())
        styles << preset.style;
    for (const TextStyle& style : styles) {
        // Going through text, not just a QJsonObject, also tests that the fractional numbers
        // survive being printed and parsed.
        const QByteArray text = QJsonDocument(textStyleToJson(style)).toJson(QJsonDocument::Compact);
        const TextStyle back = textStyleFromJson(QJsonDocument::fromJson(text).object());
        const QStringList diff = StyleCompare::differences(back, style);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join("; ")));
    }
}

QTEST_GUILESS_MAIN(TestTextStyleJson)
#include "tst_textstylejson.moc"
