/*
 * Checks shape style patches on a clip and the catalogue's use for starting styles and thumbnail
 * outlines. The patch tests put a heart clip into a new controller's project, send a map and
 * compare the full style map, the clip name and the undo stack with what was there before. The
 * thumbnail tests need no timeline: they ask the controller for an SVG path by catalogue id and
 * check either its bounds or its exact text.
 */
#include "controller/AppController.h"
#include "controller/AppControllerStylesInternal.h"

#include "model/Project.h"
#include "model/ShapeCatalog.h"
#include "model/ShapePath.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtNumeric>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// Track 0: shape clip "Shape" with a heart whose values are off their defaults; track 1: text clip.
void shapeTimeline(Project& project)
{
    Clip shape = clipOf("s", 0, 2 * kSecond, ClipType::Shape);
    shape.name = QStringLiteral("Shape");
    shape.shapeStyle.kind = ShapeKind::Heart;
    // With values off their defaults, a fallback can be told from a value that was kept: an
    // unknown fillKind must turn radial into solid, and an unknown strokeStyle must turn dot into
    // solid.
    shape.shapeStyle.strokeWidth = 9.0;
    shape.shapeStyle.points = 7;
    shape.shapeStyle.fillKind = ShapeFillKind::Radial;
    shape.shapeStyle.strokeStyle = ShapeStrokeStyle::Dot;
    Track shapes;
    shapes.type = TrackType::Shape;
    shapes.clips = {shape};
    Track text;
    text.type = TrackType::Text;
    text.clips = {clipOf("t", 0, 2 * kSecond, ClipType::Text)};
    project.tracks = {shapes, text};
}

// Refers into the live project, so call it again after an edit.
const Clip& shapeClip(AppController& c)
{
    return Access::project(c).tracks.at(0).clips.at(0);
}

// Smallest rectangle holding every coordinate pair of an SVG path text.
QRectF pathBounds(const QString& path)
{
    // Matches plain decimals and no exponents: "1e-5" would be read as the two numbers 1 and -5
    // and shift every pair after it.
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"));
    QList<double> values;
    for (auto it = number.globalMatch(path); it.hasNext();)
        values.append(it.next().captured().toDouble());
    // An odd count means the numbers cannot all be x and y pairs. The null rectangle returned then
    // fails the edge comparisons in the test.
    if (values.isEmpty() || values.size() % 2 != 0)
        return {};
    double left = values.at(0), right = left, top = values.at(1), bottom = top;
    // Even positions are x and odd ones y. Control points of curves count as well, so the bounds
    // can exceed the drawn outline; the rows that use this are rectangles, where the two agree.
    for (int i = 0; i + 1 < values.size(); i += 2) {
        left = std::min(left, values.at(i));
        right = std::max(right, values.at(i));
        top = std::min(top, values.at(i + 1));
        bottom = std::max(bottom, values.at(i + 1));
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

class TestAppControllerShapeStyles : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_styles_shapes"));
    }

    void shapePatchIsConvertedAndLimited_data()
    {
        QTest::addColumn<QVariantMap>("patch");
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QString>("name");

        const QString kept = QStringLiteral("Shape");
        // Rows made here expect the clip name to stay "Shape". The kind rows are added by hand
        // because a new kind can also rename the clip.
        const auto row = [&kept](const char* label, const QVariantMap& patch, const QVariantMap& changes) {
            QTest::newRow(label) << patch << changes << kept;
        };
        row("strokeWidth above", {{"strokeWidth", 500}}, {{"strokeWidth", 200.0}});
        row("strokeWidth negative", {{"strokeWidth", -3}}, {{"strokeWidth", 0.0}});
        row("points below", {{"points", 2}}, {{"points", 3}});
        row("points above", {{"points", 100}}, {{"points", 60}});
        // Text converts to 0 and is then raised to 3, the smallest number of points.
        row("points text", {{"points", "x"}}, {{"points", 3}});
        row("innerRatio above", {{"innerRatio", 1}}, {{"innerRatio", 0.95}});
        // A number that is none refuses the whole patch.
        row("headSize NaN", {{"headSize", qQNaN()}, {"thickness", 0.5}}, {});
        row("tailX infinite", {{"tailX", qInf()}}, {});
        row("thickness above", {{"thickness", 2}}, {{"thickness", 1.0}});
        row("tailX below", {{"tailX", 0}}, {{"tailX", 0.08}});
        row("tailSize above", {{"tailSize", 0.9}}, {{"tailSize", 0.5}});
        row("cornerRadius above", {{"cornerRadius", 5000}}, {{"cornerRadius", 2000.0}});
        // The angle is limited, not wrapped: 720 gives 360, where a remainder by 360 would give 0.
        row("gradientAngle within a turn", {{"gradientAngle", 720}}, {{"gradientAngle", 360.0}});
        row("fillKind unknown", {{"fillKind", "zigzag"}}, {{"fillKind", "solid"}});
        row("fillKind", {{"fillKind", "linear"}}, {{"fillKind", "linear"}});
        row("strokeStyle unknown", {{"strokeStyle", "wavy"}}, {{"strokeStyle", "solid"}});
        row("fill with alpha", {{"fill", "#80ff0000"}}, {{"fill", "#80ff0000"}});
        row("fill short form", {{"fill", "#F00"}}, {{"fill", "#ffff0000"}});
        row("stroke unreadable", {{"stroke", "nope"}}, {{"stroke", "#ff000000"}});
        row("unknown key", {{"bogus", 1}}, {});
        // "circle" is a catalogue id and not a kind of its own: the stored kind reads back as
        // "ellipse", while the clip takes the name "Circle".
        QTest::newRow("kind circle") << QVariantMap{{"kind", "circle"}} << QVariantMap{{"kind", "ellipse"}}
                                     << QStringLiteral("Circle");
        QTest::newRow("kind star") << QVariantMap{{"kind", "star"}} << QVariantMap{{"kind", "star"}}
                                   << QStringLiteral("Star");
        // An unknown kind falls back to a rectangle and leaves the name alone, as no catalogue
        // entry supplies one.
        QTest::newRow("kind unknown") << QVariantMap{{"kind", "blob"}} << QVariantMap{{"kind", "rectangle"}} << kept;
    }

    void shapePatchIsConvertedAndLimited()
    {
        QFETCH(QVariantMap, patch);
        QFETCH(QVariantMap, changes);
        QFETCH(QString, name);
        auto controller = fixture.make();
        AppController& c = *controller;
        shapeTimeline(Access::project(c));
        // Built from the clip before the edit, so a value missing from changes is expected to stay
        // as it was.
        QVariantMap expected = shapeStyleToMap(shapeClip(c).shapeStyle);
        // Guards the comparison: a new style field alters the count and calls for rows of its own.
        QCOMPARE(expected.size(), 15);
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            expected.insert(it.key(), it.value());

        c.setShapeStyle(0, 0, patch);

        QCOMPARE(shapeStyleToMap(shapeClip(c).shapeStyle), expected);
        QCOMPARE(shapeClip(c).name, name);
    }

    void shapeStyleEditIsOneUndoStep()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        shapeTimeline(Access::project(c));
        const QJsonObject before = Access::project(c).toJson();
        QUndoStack& stack = Access::undoStack(c);

        c.setShapeStyle(1, 0, {{"strokeWidth", 1}}); // a text clip
        for (const ClipRef& bad : {ClipRef{2, 0}, ClipRef{-1, 0}, ClipRef{0, 1}, ClipRef{0, -1}})
            c.setShapeStyle(bad.trackIndex, bad.clipIndex, {{"strokeWidth", 1}});
        // Checked before the valid edits so that entries from the refused calls cannot be mistaken
        // for theirs.
        QCOMPARE(stack.count(), 0);
        QCOMPARE(Access::project(c).toJson(), before);

        // An empty patch on a shape clip still counts as an edit and adds a step.
        c.setShapeStyle(0, 0, {});
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.text(0), QStringLiteral("Shape style changed"));

        // Choosing a kind can rename the clip too, so undoing this step has to restore the name
        // along with the style.
        c.setShapeStyle(0, 0, {{"kind", "circle"}, {"fill", "#80ff0000"}, {"points", 12}});
        QCOMPARE(stack.count(), 2);
        c.undo();
        c.undo();
        QCOMPARE(Access::project(c).toJson(), before);
    }

    void startingStyleOfAKind()
    {
        for (const ShapeCatalogEntry& entry : shapeCatalog())
            QCOMPARE(shapeStyleForKind(entry.id), entry.style);
        // An id outside the catalogue gives a default-constructed style.
        QCOMPARE(shapeStyleForKind(QStringLiteral("blob")), ShapeStyle());
    }

    void thumbnailPathFitsTheEntryAspect_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QRectF>("bounds");

        QTest::newRow("unknown id: a rectangle") << QStringLiteral("blob") << QRectF(3, 3, 94, 94);
        // The shape's box is fitted into 100 by 100 first and then inset by 3 on each side. Aspect
        // 1.6 gives 100 by 62.5, inset to 94 by 56.5; centred, its top is (100 - 56.5) / 2 =
        // 21.75.
        QTest::newRow("rectangle, aspect 1.6") << QStringLiteral("rectangle") << QRectF(3, 21.75, 94, 56.5);
        QTest::newRow("square, aspect 1") << QStringLiteral("square") << QRectF(3, 3, 94, 94);
    }

    void thumbnailPathFitsTheEntryAspect()
    {
        QFETCH(QString, id);
        QFETCH(QRectF, bounds);
        auto controller = fixture.make();
        const QRectF actual = pathBounds(controller->shapeSvgPath(id));
        // Edges are compared one at a time, so a failure names the side that is off.
        QCOMPARE(actual.left(), bounds.left());
        QCOMPARE(actual.top(), bounds.top());
        QCOMPARE(actual.right(), bounds.right());
        QCOMPARE(actual.bottom(), bounds.bottom());
    }

    void thumbnailPathIsTheStyleOutlineInItsBox_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QRectF>("rect");

        QTest::newRow("arrow, aspect 2") << QStringLiteral("arrow") << QRectF(3, 28, 94, 44);
        // The same fitting with a tall shape: aspect 0.6 gives 60 by 100, inset to 54 by 94, and
        // centring puts the left edge at (100 - 54) / 2 = 23.
        QTest::newRow("lightning bolt, aspect 0.6") << QStringLiteral("lightning-bolt") << QRectF(23, 3, 54, 94);
    }

    void thumbnailPathIsTheStyleOutlineInItsBox()
    {
        QFETCH(QString, id);
        QFETCH(QRectF, rect);
        auto controller = fixture.make();
        const QString path = controller->shapeSvgPath(id);
        QVERIFY(!path.isEmpty());
        // Compares the controller's text with that of the free function of the same name, which
        // needs the ornik:: prefix to stand apart. Both must draw the entry's own style in the
        // given rectangle; the id has to exist, as the entry is dereferenced.
        QCOMPARE(path, ornik::shapeSvgPath(shapeCatalogEntry(id)->style, rect));
    }
};

QTEST_MAIN(TestAppControllerShapeStyles)
#include "tst_appcontroller_styles_shapes.moc"
