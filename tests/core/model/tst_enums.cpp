/*
 * Pins the texts that stand for the model's enums and the fallbacks used when a text or a number
 * is unknown. Values go to text and back first, then a table sends the same word through the six
 * parsers, and a last table converts numbers outside the enums. Changing a text, an enumerator's
 * position or a fallback makes a row fail here.
 */
#include "model/Enums.h"

#include <QtTest>

using namespace ornik;

class TestEnums : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void fromText_data();
    void fromText();
    void outOfRange_data();
    void outOfRange();
};

// Walks the values 0 to count - 1, so the enumerators must be numbered from 0 without gaps. Two
// values sharing a text fail, because that text can lead back to just one of them. A failed
// QCOMPARE leaves this helper but not the calling test, so the enums after it are still checked.
template <typename E>
static void checkRoundTrip(int count, QString (*toText)(E), E (*fromText)(const QString&))
{
    for (int v = 0; v < count; ++v) {
        const E value = static_cast<E>(v);
        QCOMPARE(int(fromText(toText(value))), v);
    }
}

void TestEnums::roundTrip()
{
    // The counts are written out by hand; an enumerator added at the end stays untested until its
    // count is raised.
    checkRoundTrip<MediaKind>(4, mediaKindToString, mediaKindFromString);
    checkRoundTrip<ClipType>(6, clipTypeToString, clipTypeFromString);
    checkRoundTrip<TrackType>(5, trackTypeToString, trackTypeFromString);
    checkRoundTrip<BlendMode>(7, blendModeToString, blendModeFromString);
    checkRoundTrip<FadeCurve>(3, fadeCurveToString, fadeCurveFromString);
    checkRoundTrip<MaskShape>(8, maskShapeToString, maskShapeFromString);
    // A round trip passes with any set of distinct texts, so a few are also compared with their
    // literal spelling.
    QCOMPARE(fadeCurveToString(FadeCurve::EqualPower), QStringLiteral("equalPower"));
    QCOMPARE(trackTypeToString(TrackType::Shape), QStringLiteral("shape"));
    QCOMPARE(clipTypeToString(ClipType::Shape), QStringLiteral("shape"));
}

// Each row reads one text through all six from-text functions.
void TestEnums::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mediaKind");
    QTest::addColumn<int>("clipType");
    QTest::addColumn<int>("trackType");
    QTest::addColumn<int>("blendMode");
    QTest::addColumn<int>("fadeCurve");
    QTest::addColumn<int>("maskShape");

    // Matching is exact in case and blanks. A miss gives the fallbacks 3, 0, 0, 0, 1, 0 in column
    // order, and the rows below differ from these just where a parser knows the word.
    QTest::newRow("capital V") << "Video" << 3 << 0 << 0 << 0 << 1 << 0;
    QTest::newRow("upper case") << "AUDIO" << 3 << 0 << 0 << 0 << 1 << 0;
    QTest::newRow("leading blank") << " audio" << 3 << 0 << 0 << 0 << 1 << 0;
    QTest::newRow("trailing blank") << "image " << 3 << 0 << 0 << 0 << 1 << 0;
    QTest::newRow("empty") << "" << 3 << 0 << 0 << 0 << 1 << 0;
    QTest::newRow("audio") << "audio" << 1 << 1 << 1 << 0 << 1 << 0;
    // There is no image track, so the track column stays at its fallback 0 while the media and
    // clip columns read 2.
    QTest::newRow("image") << "image" << 2 << 2 << 0 << 0 << 1 << 0;
    QTest::newRow("text") << "text" << 3 << 3 << 2 << 0 << 1 << 0;
    // The same word has different numbers in different enums, here clip type 4 but track type 3,
    // so casting one enum to another would be wrong.
    QTest::newRow("subtitle") << "subtitle" << 3 << 4 << 3 << 0 << 1 << 0;
    QTest::newRow("shape") << "shape" << 3 << 5 << 4 << 0 << 1 << 0;
    QTest::newRow("equalpower lower p") << "equalpower" << 3 << 0 << 0 << 0 << 1 << 0;
    // The capital P decides: this spelling gives 2, while the all-lower-case row above falls back
    // to 1.
    QTest::newRow("equalPower") << "equalPower" << 3 << 0 << 0 << 0 << 2 << 0;
    QTest::newRow("linear") << "linear" << 3 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("lighten") << "lighten" << 3 << 0 << 0 << 6 << 1 << 0;
    QTest::newRow("matte") << "matte" << 3 << 0 << 0 << 0 << 1 << 7;
    QTest::newRow("Rectangle") << "Rectangle" << 3 << 0 << 0 << 0 << 1 << 0;
}

void TestEnums::fromText()
{
    QFETCH(QString, text);
    QFETCH(int, mediaKind);
    QFETCH(int, clipType);
    QFETCH(int, trackType);
    QFETCH(int, blendMode);
    QFETCH(int, fadeCurve);
    QFETCH(int, maskShape);
    QCOMPARE(int(mediaKindFromString(text)), mediaKind);
    QCOMPARE(int(clipTypeFromString(text)), clipType);
    QCOMPARE(int(trackTypeFromString(text)), trackType);
    QCOMPARE(int(blendModeFromString(text)), blendMode);
    QCOMPARE(int(fadeCurveFromString(text)), fadeCurve);
    QCOMPARE(int(maskShapeFromString(text)), maskShape);
}

void TestEnums::outOfRange_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // The conversion runs while the table is built, so a row carries two finished texts and one
    // test function serves all the enums.
    QTest::newRow("MediaKind 7") << mediaKindToString(MediaKind(7)) << "other";
    QTest::newRow("MediaKind -1") << mediaKindToString(MediaKind(-1)) << "other";
    QTest::newRow("ClipType 6") << clipTypeToString(ClipType(6)) << "video";
    QTest::newRow("ClipType -1") << clipTypeToString(ClipType(-1)) << "video";
    QTest::newRow("TrackType 5") << trackTypeToString(TrackType(5)) << "video";
    // 7 is the first number past the seven blend modes, the place where a lookup with a bound off
    // by one would read too far.
    QTest::newRow("BlendMode 7") << blendModeToString(BlendMode(7)) << "normal";
    QTest::newRow("FadeCurve 3") << fadeCurveToString(FadeCurve(3)) << "smooth";
    QTest::newRow("MaskShape 8") << maskShapeToString(MaskShape(8)) << "none";
}

void TestEnums::outOfRange()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(TestEnums)
#include "tst_enums.moc"
