/*
 * Compares the built-in text presets with a hand-written table. A row holds the identifying
 * strings, the font and a function that edits a default TextStyle; the result is compared with the
 * real style through StyleCompare, so a preset may not differ from the defaults in a compared
 * field that its row leaves out. Rows are matched by position, so the table order must follow
 * textPresets(). The remaining tests cover unique ids, the shared list object and lookup by id,
 * which hands out pointers into that same list.
 */
#include "model/TextPreset.h"

#include "AllocationCounter.h"
#include "StyleCompare.h"

#include <QtTest>

using namespace ornik;

// QtTest runs the private slots in the order they are declared and calls presets_data() first to
// get the rows for presets().
class TestTextPresets : public QObject
{
    Q_OBJECT

private slots:
    void presets_data();
    void presets();
    void listShape();
    void lookup();
};

namespace {

// Each expected preset: a default style changed only in the fields its row lists.
struct ExpectedPreset
{
    const char* id;
    const char* label;
    const char* fontFamily;
    int pixelSize;
    int fontWeight;
    // A plain function pointer: the lambdas below convert to it only while they capture nothing.
    void (*change)(TextStyle&);
};

const QColor kWhite(255, 255, 255);

// Adding a preset means a row at the same position here and a new count in listShape().
const ExpectedPreset kExpected[] = {
    {"title", "Title", "Montserrat", 96, 800,
     [](TextStyle& s) {
         s.outlineWidth = 2;
         // Only the kind is set, so the entrance keeps the default 400000 microseconds and
         // EaseOut.
         s.animIn.kind = TextAnimKind::Fade;
     }},
    {"subtitle", "Subtitle", "Inter", 40, 500,
     [](TextStyle& s) {
         s.valign = TextVAlign::Bottom;
         s.boxEnabled = true;
         s.boxColor = QColor(0, 0, 0, 140);
         s.boxPadding = 10;
         s.boxRadius = 6;
     }},
    {"lower-third", "Lower third", "Poppins", 48, 700,
     [](TextStyle& s) {
         s.align = TextAlign::Left;
         s.valign = TextVAlign::Bottom;
         s.boxEnabled = true;
         s.boxColor = QColor(0, 0, 0, 160);
         s.boxPadding = 12;
         s.animIn.kind = TextAnimKind::SlideRight;
         s.animIn.durationUs = 500000;
         s.animOut.kind = TextAnimKind::SlideLeft;
         // The exit sets no duration, so it keeps the default 400000 microseconds against 500000
         // for the entrance.
         s.animOut.ease = TextEase::EaseInOut;
     }},
    {"caption", "Caption", "Oswald", 44, 600,
     [](TextStyle& s) {
         s.valign = TextVAlign::Bottom;
         s.outlineWidth = 3;
         // Switching the shadow on is enough: offset 4, blur 8 and opacity 0.6 come from the
         // defaults.
         s.shadowEnabled = true;
     }},
    {"quote", "Quote", "Playfair Display", 64, 500,
     [](TextStyle& s) {
         s.italic = true;
         s.lineHeight = 1.4;
         s.animIn.kind = TextAnimKind::Blur;
         s.animIn.durationUs = 700000;
     }},
    {"impact", "Impact", "Anton", 120, 400,
     [](TextStyle& s) {
         s.letterSpacing = 2;
         s.outlineWidth = 6;
         s.shadowEnabled = true;
         s.shadowOffsetY = 6;
         s.shadowBlur = 12;
         s.animIn.kind = TextAnimKind::Pop;
         s.animIn.durationUs = 350000;
         s.animIn.ease = TextEase::Back;
     }},
    {"pop", "Pop", "Fredoka", 80, 600,
     [](TextStyle& s) {
         s.color = QColor(0xFF, 0xD6, 0x40);
         s.outlineWidth = 5;
         s.animIn.kind = TextAnimKind::Pop;
         s.animIn.durationUs = 450000;
         s.animIn.ease = TextEase::Back;
         s.animOut.kind = TextAnimKind::Pop;
         s.animOut.durationUs = 300000;
         s.animOut.ease = TextEase::EaseInOut;
     }},
    {"neon", "Neon", "Bebas Neue", 110, 400,
     [](TextStyle& s) {
         s.color = QColor(0x78, 0xFF, 0xF5);
         s.letterSpacing = 4;
         s.outlineWidth = 2;
         s.outlineColor = QColor(0x00, 0x5A, 0x78);
         s.shadowEnabled = true;
         // The horizontal offset is 0 by default, so the shadow sits straight behind the text and
         // its blur spreads evenly around it. The separate glow stays off.
         s.shadowOffsetY = 0;
         s.shadowBlur = 24;
         s.shadowOpacity = 0.9;
         s.shadowColor = QColor(0x00, 0xDC, 0xFF);
     }},
    {"handwritten", "Handwritten", "Pacifico", 72, 400,
     [](TextStyle& s) {
         s.lineHeight = 1.35;
         s.shadowEnabled = true;
         s.shadowBlur = 6;
         s.animIn.kind = TextAnimKind::SlideUp;
         s.animIn.durationUs = 550000;
     }},
    {"punchline", "Punchline", "Anton", 96, 400,
     [](TextStyle& s) {
         s.outlineWidth = 5;
         s.shadowEnabled = true;
         s.shadowOffsetY = 6;
         s.shadowBlur = 10;
         s.accent.rule = WordAccentRule::FirstWord;
         s.accent.colorEnabled = true;
         s.accent.color = QColor(0xFF, 0x2D, 0x2D);
     }},
    {"one-word-color", "One word colour", "Montserrat", 84, 800,
     [](TextStyle& s) {
         s.outlineWidth = 3;
         s.shadowEnabled = true;
         s.accent.rule = WordAccentRule::EveryNth;
         s.accent.n = 3;
         s.accent.colorEnabled = true;
         s.accent.color = QColor(0xFF, 0x3B, 0x30);
     }},
    {"word-background", "Word background", "Inter", 80, 800,
     [](TextStyle& s) {
         s.outlineWidth = 2;
         s.accent.rule = WordAccentRule::EveryOther;
         s.accent.highlight.enabled = true;
         s.accent.highlight.padding = 8;
         s.accent.highlight.radius = 6;
     }},
    {"sentence-background", "Sentence background", "Montserrat", 76, 800,
     [](TextStyle& s) {
         s.color = QColor(0x14, 0x14, 0x14);
         s.boxEnabled = true;
         s.boxColor = QColor(0xFF, 0xC4, 0x00);
         s.boxPadding = 14;
         s.boxRadius = 10;
     }},
    {"karaoke-pop", "Karaoke pop", "League Spartan", 88, 900,
     [](TextStyle& s) {
         s.outlineWidth = 4;
         s.shadowEnabled = true;
         s.accent.rule = WordAccentRule::Karaoke;
         s.accent.colorEnabled = true;
         s.accent.color = QColor(0xFF, 0xD4, 0x00);
         s.accent.sizeScale = 1.12;
     }},
    {"karaoke-highlight", "Karaoke highlight", "Inter", 78, 800,
     [](TextStyle& s) {
         s.outlineWidth = 2;
         s.accent.rule = WordAccentRule::Karaoke;
         s.accent.highlight.enabled = true;
         s.accent.highlight.color = QColor(0x22, 0xC5, 0x5E);
         s.accent.highlight.padding = 8;
         s.accent.highlight.radius = 8;
     }},
    {"mirage", "Mirage", "Montserrat", 76, 800,
     [](TextStyle& s) {
         s.italic = true;
         s.glowEnabled = true;
         s.glowRadius = 20;
         s.glowOpacity = 0.9;
     }},
    {"underline", "Underline", "Archivo Black", 80, 400,
     [](TextStyle& s) {
         s.outlineWidth = 2;
         s.underlineEnabled = true;
         s.underlineWidth = 8;
         s.underlineOffset = 8;
     }},
    {"bulky", "Bulky", "Archivo Black", 78, 400,
     [](TextStyle& s) {
         s.align = TextAlign::Left;
         // This is the style's own highlight, a different member from accent.highlight, which
         // stays disabled here.
         s.wordHighlight.enabled = true;
         s.wordHighlight.color = QColor(0, 0, 0, 235);
         s.wordHighlight.padding = 8;
         s.wordHighlight.radius = 2;
         s.accent.rule = WordAccentRule::FirstWord;
         s.accent.sizeScale = 1.35;
     }},
    {"word-outline", "Word outline", "Montserrat", 82, 900,
     [](TextStyle& s) {
         // Alpha 0 makes the base colour fully transparent; the outline and the accent colour use
         // opaque white instead.
         s.color = QColor(255, 255, 255, 0);
         s.outlineWidth = 3;
         s.outlineColor = kWhite;
         s.accent.rule = WordAccentRule::EveryOther;
         s.accent.colorEnabled = true;
         s.accent.color = kWhite;
     }},
};

} // namespace

void TestTextPresets::presets_data()
{
    QTest::addColumn<int>("index");
    // The row carries just an index; its name is the id, so a failed run names the preset.
    for (int i = 0; i < int(std::size(kExpected)); ++i)
        QTest::newRow(kExpected[i].id) << i;
}

void TestTextPresets::presets()
{
    QFETCH(int, index);
    const ExpectedPreset& expected = kExpected[index];
    const QList<TextPreset>& list = textPresets();
    // Ends the row here if the list is shorter than the table, as at() must not get an index past
    // the end.
    QVERIFY(index < list.size());
    const TextPreset& actual = list.at(index);

    QCOMPARE(actual.id, QString::fromLatin1(expected.id));
    QCOMPARE(actual.label, QString::fromLatin1(expected.label));

    TextStyle style;
    style.fontFamily = QString::fromLatin1(expected.fontFamily);
    style.pixelSize = expected.pixelSize;
    style.fontWeight = expected.fontWeight;
    expected.change(style);
    // Collecting the differences first lets one failure list them together instead of stopping at
    // the first unequal field.
    const QStringList diff = StyleCompare::differences(actual.style, style);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join("; ")));
}

void TestTextPresets::listShape()
{
    const QList<TextPreset>& list = textPresets();
    // presets() walks the table, so it cannot notice an additional preset at the end of the list;
    // this count does.
    QCOMPARE(list.size(), 19);
    QSet<QString> ids;
    for (const TextPreset& p : list) {
        QVERIFY2(!ids.contains(p.id), qPrintable(p.id));
        ids.insert(p.id);
        QVERIFY(p.style.packId.isEmpty());
    }
    // Both calls must give the same object, as a list rebuilt per call would leave earlier style
    // pointers dangling.
    QCOMPARE(&textPresets(), &list);
}

void TestTextPresets::lookup()
{
    // Ids match exactly: a capital letter or a trailing space is a miss, reported as a null
    // pointer.
    QVERIFY(!textStyleForPresetId(QStringLiteral("Title")));
    QVERIFY(!textStyleForPresetId(QStringLiteral("title ")));
    QVERIFY(!textStyleForPresetId(QString()));
    QVERIFY(!textStyleForPresetId(QStringLiteral("")));

    const TextStyle* subtitle = textStyleForPresetId(QStringLiteral("subtitle"));
    QVERIFY(subtitle);
    QCOMPARE(textStyleForPresetId(QStringLiteral("subtitle")), subtitle);
    // The result points at the style inside the list, not at a copy; "subtitle" is the second
    // entry, index 1.
    QCOMPARE(subtitle, &textPresets().at(1).style);
    QCOMPARE(subtitle->fontFamily, QStringLiteral("Inter"));
    QCOMPARE(subtitle->pixelSize, 40);
    QCOMPARE(subtitle->fontWeight, 500);
    QCOMPARE(subtitle->valign, TextVAlign::Bottom);
    QVERIFY(subtitle->boxEnabled);
    QCOMPARE(subtitle->boxColor.alpha(), 140);
    QCOMPARE(subtitle->boxPadding, 10.0);
    QCOMPARE(subtitle->boxRadius, 6.0);

    // Every id finds its own preset, the last one included.
    for (const TextPreset& p : textPresets())
        QCOMPARE(textStyleForPresetId(p.id), &p.style);

    // Once built, a lookup is a scan that allocates nothing, hit or miss.
    const QString last = QStringLiteral("word-outline");
    // One letter longer than the last id, so a comparison that stops at the shorter length would
    // take it for a match.
    const QString missing = QStringLiteral("word-outlines");
    const AllocationCounter::Scope scope;
    // Both calls run before the first check, since the check macros may allocate by themselves.
    // The loop above has already built the list, so its allocations fall outside the count.
    const TextStyle* found = textStyleForPresetId(last);
    const TextStyle* notFound = textStyleForPresetId(missing);
    QCOMPARE(scope.allocations(), std::size_t(0));
    QCOMPARE(found, &textPresets().constLast().style);
    QVERIFY(!notFound);
}

QTEST_GUILESS_MAIN(TestTextPresets)
#include "tst_textpresets.moc"
