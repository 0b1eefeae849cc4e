/*
 * Compares the shape catalog with a table written out here and checks the conversions between the
 * shape enums and their texts. entries_data makes one row per expected entry, and entries looks up
 * the catalog item at the same position, so the order of the table is itself part of the check.
 * The other tests take the default style, the list as a whole, the categories, and the conversions
 * in both directions, including unknown text and out-of-range values, which end at rectangle or
 * solid.
 */
#include "model/ShapeCatalog.h"

#include "StyleCompare.h"

#include <QtTest>

using namespace ornik;

class TestShapeCatalog : public QObject
{
    Q_OBJECT

private slots:
    void defaultStyle();
    void entries_data();
    void entries();
    void catalogShape();
    void categories();
    void kindText_data();
    void kindText();
    void kindFromValue_data();
    void kindFromValue();
    void fillAndStroke();
};

void TestShapeCatalog::defaultStyle()
{
    // These defaults reach further than this test: entries builds its expectation from a fresh
    // ShapeStyle and sets just the kind and two colors, so a catalog entry is compared against the
    // remaining defaults as well.
    const ShapeStyle s;
    QCOMPARE(s.kind, ShapeKind::Rectangle);
    QCOMPARE(s.fillKind, ShapeFillKind::Solid);
    QCOMPARE(s.fill, QColor(0x00, 0xB4, 0xFF));
    QCOMPARE(s.fillSecondary, QColor(0x7A, 0x00, 0xFF));
    QCOMPARE(s.gradientAngle, 90.0);
    QCOMPARE(s.stroke, QColor(255, 255, 255));
    QCOMPARE(s.strokeWidth, 4.0);
    QCOMPARE(s.strokeStyle, ShapeStrokeStyle::Solid);
    QCOMPARE(s.cornerRadius, 0.0);
    QCOMPARE(s.points, 5);
    QCOMPARE(s.innerRatio, 0.5);
    QCOMPARE(s.headSize, 0.4);
    QCOMPARE(s.thickness, 0.4);
    QCOMPARE(s.tailX, 0.25);
    QCOMPARE(s.tailSize, 0.2);
    // The stroke styles are handed to a pen as Qt pen styles.
    QCOMPARE(int(ShapeStrokeStyle::None), int(Qt::NoPen));
    QCOMPARE(int(ShapeStrokeStyle::Solid), int(Qt::SolidLine));
    QCOMPARE(int(ShapeStrokeStyle::Dash), int(Qt::DashLine));
    QCOMPARE(int(ShapeStrokeStyle::Dot), int(Qt::DotLine));
    QCOMPARE(int(ShapeStrokeStyle::DashDot), int(Qt::DashDotLine));
}

void TestShapeCatalog::entries_data()
{
    // A row's values are streamed by position and must follow this column order. Kinds travel as
    // int, and colors as text that entries turns into QColor.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("category");
    QTest::addColumn<double>("aspect");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("fillSecondary");

    struct Row
    {
        const char* id;
        const char* label;
        const char* category;
        double aspect;
        ShapeKind kind;
        const char* fill;
        const char* fillSecondary;
    };
    // The position in this array is the expected position in the catalog, so an entry added or
    // moved there needs the same change here. The 29 rows cover 28 kinds, since "ellipse" and
    // "circle" share ShapeKind::Ellipse and differ in aspect, 1.6 against 1.0.
    const Row rows[] = {
        {"rectangle", "Rectangle", "basic", 1.6, ShapeKind::Rectangle, "#00b4ff", "#005cdc"},
        {"rounded-rectangle", "Rounded rectangle", "basic", 1.6, ShapeKind::RoundedRectangle, "#00b4ff", "#005cdc"},
        {"square", "Square", "basic", 1.0, ShapeKind::Square, "#ff7840", "#dc3c28"},
        {"ellipse", "Ellipse", "basic", 1.6, ShapeKind::Ellipse, "#ffd60a", "#f08c00"},
        {"circle", "Circle", "basic", 1.0, ShapeKind::Ellipse, "#ffd60a", "#f08c00"},
        {"triangle", "Triangle", "basic", 1.0, ShapeKind::Triangle, "#ffd60a", "#f08c00"},
        {"right-triangle", "Right triangle", "basic", 1.0, ShapeKind::RightTriangle, "#ffd60a", "#f08c00"},
        {"diamond", "Diamond", "basic", 1.0, ShapeKind::Diamond, "#00b4ff", "#005cdc"},
        {"pentagon", "Pentagon", "basic", 1.0, ShapeKind::Pentagon, "#a060ff", "#6028c8"},
        {"hexagon", "Hexagon", "basic", 1.0, ShapeKind::Hexagon, "#50dc8c", "#14966e"},
        {"octagon", "Octagon", "basic", 1.0, ShapeKind::Octagon, "#50dc8c", "#14966e"},
        {"parallelogram", "Parallelogram", "basic", 1.6, ShapeKind::Parallelogram, "#00b4ff", "#005cdc"},
        {"trapezoid", "Trapezoid", "basic", 1.6, ShapeKind::Trapezoid, "#00b4ff", "#005cdc"},
        {"arrow", "Arrow", "arrows", 2.0, ShapeKind::Arrow, "#ff7840", "#dc3c28"},
        {"double-arrow", "Double arrow", "arrows", 2.0, ShapeKind::DoubleArrow, "#ff7840", "#dc3c28"},
        {"block-arrow", "Block arrow", "arrows", 1.6, ShapeKind::BlockArrow, "#ff7840", "#dc3c28"},
        {"curved-arrow", "Curved arrow", "arrows", 1.3, ShapeKind::CurvedArrow, "#ff7840", "#dc3c28"},
        {"chevron", "Chevron", "arrows", 1.4, ShapeKind::Chevron, "#ff7840", "#dc3c28"},
        {"speech-bubble", "Speech bubble", "bubbles", 1.4, ShapeKind::SpeechBubble, "#00b4ff", "#005cdc"},
        {"speech-bubble-rect", "Rounded bubble", "bubbles", 1.5, ShapeKind::SpeechBubbleRect, "#00b4ff", "#005cdc"},
        {"thought-bubble", "Thought bubble", "bubbles", 1.4, ShapeKind::ThoughtBubble, "#00b4ff", "#005cdc"},
        {"callout", "Callout", "bubbles", 1.5, ShapeKind::Callout, "#a060ff", "#6028c8"},
        {"star", "Star", "fun", 1.0, ShapeKind::Star, "#ffd60a", "#f08c00"},
        {"burst", "Burst", "fun", 1.0, ShapeKind::Burst, "#ffd60a", "#dc3c28"},
        {"lightning-bolt", "Lightning bolt", "fun", 0.6, ShapeKind::LightningBolt, "#ffd60a", "#dc3c28"},
        {"cloud", "Cloud", "fun", 1.6, ShapeKind::Cloud, "#ebf5ff", "#96beeb"},
        {"heart", "Heart", "fun", 1.0, ShapeKind::Heart, "#ff6096", "#c81e6e"},
        {"cross", "Cross", "fun", 1.0, ShapeKind::Cross, "#ff6096", "#c81e6e"},
        {"banner", "Banner", "fun", 2.2, ShapeKind::Banner, "#a060ff", "#6028c8"},
    };
    int index = 0;
    for (const Row& r : rows) {
        // The id becomes the row's name, and entries reads it back through currentDataTag, which
        // is why there is no id column.
        QTest::newRow(r.id) << index++ << r.label << r.category << r.aspect << int(r.kind) << r.fill
                            << r.fillSecondary;
    }
}

void TestShapeCatalog::entries()
{
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(QString, category);
    QFETCH(double, aspect);
    QFETCH(int, kind);
    QFETCH(QString, fill);
    QFETCH(QString, fillSecondary);

    const QList<ShapeCatalogEntry>& catalog = shapeCatalog();
    QVERIFY(index < catalog.size());
    const ShapeCatalogEntry& entry = catalog.at(index);
    QCOMPARE(entry.id, QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(entry.label, label);
    QCOMPARE(entry.category, category);
    QCOMPARE(entry.aspect, aspect);

    ShapeStyle expected;
    expected.kind = ShapeKind(kind);
    expected.fill = QColor::fromString(fill);
    expected.fillSecondary = QColor::fromString(fillSecondary);
    const QStringList diff = StyleCompare::differences(entry.style, expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join("; ")));

    // Compares addresses: the lookup must return a pointer into the shared list, not to a copy.
    // For "circle" that is element 4, past the "ellipse" entry of the same kind, so the search has
    // to go by id.
    QCOMPARE(shapeCatalogEntry(entry.id), &entry);
}

void TestShapeCatalog::catalogShape()
{
    const QList<ShapeCatalogEntry>& catalog = shapeCatalog();
    QCOMPARE(catalog.size(), 29);
    // Two calls must give the same list object; otherwise pointers from shapeCatalogEntry could
    // not equal addresses in the list.
    QCOMPARE(&shapeCatalog(), &catalog);

    // Every kind has the entry of its own id; ellipse has "circle" as well.
    for (int k = 0; k < 28; ++k) {
        // Goes from number to text to entry. For the ellipse value the text is "ellipse", so the
        // extra entry "circle" is not reached here and is checked further down.
        const ShapeCatalogEntry* entry = shapeCatalogEntry(shapeKindToString(ShapeKind(k)));
        QVERIFY2(entry, qPrintable(shapeKindToString(ShapeKind(k))));
        QCOMPARE(int(entry->style.kind), k);
    }

    QVERIFY(!shapeCatalogEntry(QStringLiteral("Circle")));
    QVERIFY(!shapeCatalogEntry(QString()));
    const ShapeCatalogEntry* circle = shapeCatalogEntry(QStringLiteral("circle"));
    QCOMPARE(circle, &catalog.at(4));
    QCOMPARE(circle->aspect, 1.0);
    QCOMPARE(circle->style.kind, ShapeKind::Ellipse);
}

void TestShapeCatalog::categories()
{
    const QList<ShapeCategory> list = shapeCategories();
    QCOMPARE(list.size(), 4);
    const char* ids[] = {"basic", "arrows", "bubbles", "fun"};
    const char* labels[] = {"Basic", "Arrows", "Bubbles", "Fun"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(list.at(i).id, QString::fromLatin1(ids[i]));
        QCOMPARE(list.at(i).label, QString::fromLatin1(labels[i]));
    }
    // Every catalog entry belongs to one of them.
    for (const ShapeCatalogEntry& entry : shapeCatalog()) {
        const auto isEntryCategory = [&](const ShapeCategory& c) { return c.id == entry.category; };
        QVERIFY2(std::any_of(list.cbegin(), list.cend(), isEntryCategory), qPrintable(entry.id));
    }
}

void TestShapeCatalog::kindText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");

    // The text "circle" is accepted on reading and yields Ellipse, but the way back gives
    // "ellipse", so a round trip changes this text.
    QTest::newRow("circle") << "circle" << int(ShapeKind::Ellipse);
    QTest::newRow("ellipse") << "ellipse" << int(ShapeKind::Ellipse);
    // The bare numbers fix the last two enum values at 26 and 27; a row naming the enumerator
    // would not notice if they moved.
    QTest::newRow("burst") << "burst" << 26;
    QTest::newRow("banner") << "banner" << 27;
    QTest::newRow("speech-bubble-rect") << "speech-bubble-rect" << int(ShapeKind::SpeechBubbleRect);
    // From here on the fallback is tested: a display label, a trailing blank or the start of a
    // known text is no match, so there is no trimming, case folding or prefix search.
    QTest::newRow("Star label") << "Star" << int(ShapeKind::Rectangle);
    QTest::newRow("empty") << "" << int(ShapeKind::Rectangle);
    QTest::newRow("unknown") << "hexagram" << int(ShapeKind::Rectangle);
    QTest::newRow("trailing blank") << "star " << int(ShapeKind::Rectangle);
    QTest::newRow("prefix") << "speech-bubble-r" << int(ShapeKind::Rectangle);
}

void TestShapeCatalog::kindText()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(int(shapeKindFromString(text)), kind);
}

void TestShapeCatalog::kindFromValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    // -1 and 28 lie one step outside the valid range 0 to 27 and give the rectangle text, not an
    // empty string.
    QTest::newRow("-1") << -1 << "rectangle";
    QTest::newRow("28") << 28 << "rectangle";
    QTest::newRow("ellipse") << int(ShapeKind::Ellipse) << "ellipse";
    QTest::newRow("square") << int(ShapeKind::Square) << "square";
    QTest::newRow("27") << 27 << "banner";
}

void TestShapeCatalog::kindFromValue()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(shapeKindToString(ShapeKind(value)), text);
    // Every kind survives the round trip through its text.
    for (int k = 0; k < 28; ++k)
        QCOMPARE(int(shapeKindFromString(shapeKindToString(ShapeKind(k)))), k);
}

void TestShapeCatalog::fillAndStroke()
{
    // A round trip alone would also pass if two texts were swapped in both directions, so the
    // fixed texts below are needed as well.
    for (int v = 0; v < 4; ++v)
        QCOMPARE(int(shapeFillKindFromString(shapeFillKindToString(ShapeFillKind(v)))), v);
    for (int v = 0; v < 5; ++v)
        QCOMPARE(int(shapeStrokeStyleFromString(shapeStrokeStyleToString(ShapeStrokeStyle(v)))), v);

    QCOMPARE(shapeFillKindToString(ShapeFillKind(0)), QStringLiteral("none"));
    QCOMPARE(shapeFillKindToString(ShapeFillKind(3)), QStringLiteral("radial"));
    // 4 is one past the last fill kind and gives "solid", while for strokes 4 is still valid as
    // "dashdot"; the two enums have different sizes.
    QCOMPARE(shapeFillKindToString(ShapeFillKind(4)), QStringLiteral("solid"));
    QCOMPARE(shapeFillKindToString(ShapeFillKind(-1)), QStringLiteral("solid"));
    QCOMPARE(shapeStrokeStyleToString(ShapeStrokeStyle(1)), QStringLiteral("solid"));
    QCOMPARE(shapeStrokeStyleToString(ShapeStrokeStyle(9)), QStringLiteral("solid"));
    QCOMPARE(shapeStrokeStyleToString(ShapeStrokeStyle(4)), QStringLiteral("dashdot"));

    // "None" with a capital is unknown text and so means a solid fill, not the absence of one.
    for (const char* text : {"solid", "", "Linear", "gradient", "None"})
        QCOMPARE(shapeFillKindFromString(QString::fromLatin1(text)), ShapeFillKind::Solid);
    QCOMPARE(shapeFillKindFromString(QStringLiteral("linear")), ShapeFillKind::Linear);
    // Here "solid" is a real match; the other four texts reach the same value through the
    // fallback, "dash-dot" because the known text is "dashdot".
    for (const char* text : {"Dash", "", "dash-dot", "solid", "DOT"})
        QCOMPARE(shapeStrokeStyleFromString(QString::fromLatin1(text)), ShapeStrokeStyle::Solid);
    QCOMPARE(shapeStrokeStyleFromString(QStringLiteral("dash")), ShapeStrokeStyle::Dash);
    QCOMPARE(shapeStrokeStyleFromString(QStringLiteral("none")), ShapeStrokeStyle::None);
}

// No GUI application is started, as QColor works without one. The moc output is included last
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestShapeCatalog)
#include "tst_shapecatalog.moc"
