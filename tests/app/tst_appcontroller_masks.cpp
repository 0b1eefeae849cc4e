/*
 * Checks how a clip's mask is read from and written to a QVariantMap, and how setClipMask puts it
 * on a clip with undo and redo. The conversion tests call maskFromMap and maskToMap directly; the
 * others place a track of three clips in the controller's project and go through its commands.
 * Expected masks start from a default Mask, so a field that a row leaves out is compared with its
 * default. The matte path and offset live only on the clip's mask: the map leaves them out, and
 * setClipMask has to carry them over.
 */
#include "controller/AppController.h"
#include "controller/AppControllerStylesInternal.h"

#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

// Test columns hold values by meta-type, and the optional is a type of its own beside the mask it
// wraps. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ornik::Mask)
Q_DECLARE_METATYPE(std::optional<ornik::Mask>)
Q_DECLARE_METATYPE(ornik::ClipType)

namespace {

// Rotation, feather, invert and the matte fields keep their defaults; a test that needs others
// sets them on the result.
Mask maskOf(MaskShape shape, double x, double y, double w, double h, const QList<QPointF>& points = {})
{
    Mask mask;
    mask.shape = shape;
    mask.x = x;
    mask.y = y;
    mask.w = w;
    mask.h = h;
    mask.points = points;
    return mask;
}

// One track of the clip type holding three clips, the middle one with a feathered rectangle mask.
void maskedTimeline(Project& project, ClipType type)
{
    Track track;
    track.type = trackTypeForClipType(type);
    // The clips lie end to end, at 0, 1 and 2 s, so the masked one at index 1 has a neighbour on
    // each side that a wrong index would hit.
    track.clips = {clipOf("a", 0, kSecond, type), clipOf("b", kSecond, kSecond, type),
                   clipOf("c", 2 * kSecond, kSecond, type)};
    // The mask is edited through this reference before the track is copied into the project; a
    // later change to the local track would not reach the project's clip.
    Mask& mask = track.clips[1].mask;
    mask = maskOf(MaskShape::Rectangle, 0.4, 0.3, 0.2, 0.1);
    mask.feather = 5.0;
    // The project is written directly and not through commands, so the undo stack holds nothing
    // but the steps the test makes itself.
    project.tracks = {track};
}

// The reference points into the live project, so a value needed after a command must be copied
// before it.
const Mask& maskAt(AppController& c, int clip)
{
    return Access::project(c).tracks.at(0).clips.at(clip).mask;
}

} // namespace

class TestAppControllerMasks : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_masks"));
    }

    // An empty optional in the expected column means that the map as a whole is refused.
    void maskIsReadFromItsMap_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<std::optional<Mask>>("expected");

        QTest::newRow("empty map: the default mask") << QVariantMap() << std::optional<Mask>(Mask());
        // Keys that are missing keep their defaults: x and y stay 0.5 and the height stays 0.6.
        QTest::newRow("ellipse of width 0.3")
            << QVariantMap{{"shape", "ellipse"}, {"w", 0.3}} << std::optional<Mask>(maskOf(MaskShape::Ellipse, 0.5, 0.5, 0.3, 0.6));
        // Three entries give two points: the one with a single number is skipped, and the 7 in the
        // last one is ignored.
        QTest::newRow("points of two numbers or more")
            << QVariantMap{{"points", QVariantList{QVariantList{0.1, 0.2}, QVariantList{0.5},
                                                   QVariantList{0.9, 0.8, 7}}}}
            << std::optional<Mask>(maskOf(MaskShape::None, 0.5, 0.5, 0.6, 0.6, {{0.1, 0.2}, {0.9, 0.8}}));
        // An unknown shape does not refuse the map; it reads as no shape, and the height beside it
        // is still taken.
        QTest::newRow("unknown shape") << QVariantMap{{"shape", "blob"}, {"h", 0.25}}
                                       << std::optional<Mask>(maskOf(MaskShape::None, 0.5, 0.5, 0.6, 0.25));
        // A value that is present but does not convert reads as 0, not as the default 0.5 that a
        // missing key gives.
        QTest::newRow("number that does not convert")
            << QVariantMap{{"x", "abc"}, {"y", 0.25}} << std::optional<Mask>(maskOf(MaskShape::None, 0.0, 0.25, 0.6, 0.6));
        // Numbers outside a field's range are kept within it; a number that is none refuses the map.
        Mask limited = maskOf(MaskShape::Ellipse, 1.0, 0.0, 1.0, 0.0, {{0.0, 1.0}});
        // With the map below, x 1e12 becomes 1, y -0.25 becomes 0, width 2.5 becomes 1 and height
        // -1e300 becomes 0. Rotation stops at -360, feather at 64, and the point (-3, 9e15) ends
        // at (0, 1).
        limited.rotation = -360.0;
        limited.feather = 64.0;
        QTest::newRow("out of range: clamped")
            << QVariantMap{{"shape", "ellipse"}, {"x", 1e12}, {"y", -0.25}, {"w", 2.5}, {"h", -1e300},
                           {"rotation", -1e9}, {"feather", 1e6}, {"points", QVariantList{QVariantList{-3, 9e15}}}}
            << std::optional<Mask>(limited);
        QTest::newRow("NaN x") << QVariantMap{{"x", qQNaN()}} << std::optional<Mask>();
        // Infinity is refused although the finite 1e6 above is cut to 64, so whether a number is
        // finite has to be decided before it is clamped.
        QTest::newRow("infinite feather") << QVariantMap{{"feather", qInf()}} << std::optional<Mask>();
        // One bad coordinate refuses the whole mask, where an entry that is merely too short is
        // skipped.
        QTest::newRow("NaN point") << QVariantMap{{"points", QVariantList{QVariantList{0.5, qQNaN()}}}}
                                   << std::optional<Mask>();
        Mask turned = maskOf(MaskShape::Star, 0.5, 0.5, 0.6, 0.6);
        turned.rotation = 30.0;
        turned.feather = 2.0;
        turned.invert = true;
        QTest::newRow("rotation, feather, invert")
            << QVariantMap{{"shape", "star"}, {"rotation", 30}, {"feather", 2}, {"invert", true}} << std::optional<Mask>(turned);
    }

    void maskIsReadFromItsMap()
    {
        QFETCH(QVariantMap, map);
        QFETCH(std::optional<Mask>, expected);
        QCOMPARE(maskFromMap(map), expected);
    }

    void maskMapRoundTrip()
    {
        // All nine keys are given with values inside their ranges, so nothing is filled in or
        // clamped and the map has to come back equal.
        const QVariantMap map{{"shape", "freeform"}, {"x", 0.25},     {"y", 0.75},
                              {"w", 0.5},            {"h", 0.125},    {"rotation", -45.0},
                              {"feather", 3.5},      {"invert", true},
                              {"points", QVariantList{QVariantList{0.1, 0.2}, QVariantList{0.3, 0.4}}}};
        QCOMPARE(maskToMap(maskFromMap(map).value()), map);

        Mask matte = maskFromMap(map).value();
        matte.shape = MaskShape::Matte;
        matte.mattePath = QStringLiteral("/cache/matte.mkv");
        matte.matteSrcOffsetUs = 1500000;
        // A QVariantMap returns its keys sorted, hence the alphabetical list.
        QCOMPARE(maskToMap(matte).keys(),
                 QStringList({"feather", "h", "invert", "points", "rotation", "shape", "w", "x", "y"}));
    }

    void setClipMaskOnEveryClipType_data()
    {
        QTest::addColumn<ClipType>("type");
        for (ClipType type : {ClipType::Video, ClipType::Audio, ClipType::Image, ClipType::Text, ClipType::Subtitle,
                              ClipType::Shape})
            QTest::newRow(qPrintable(clipTypeToString(type))) << type;
    }

    void setClipMaskOnEveryClipType()
    {
        QFETCH(ClipType, type);
        auto controller = fixture.make();
        AppController& c = *controller;
        maskedTimeline(Access::project(c), type);
        // A copy, because setClipMask changes the mask that maskAt refers to.
        const Mask old = maskAt(c, 1);
        const QJsonObject before = Access::project(c).toJson();
        const QVariantMap map{{"shape", "heart"}, {"x", 0.7}, {"invert", true}};

        // The map replaces the mask as a whole: the old feather of 5 and width of 0.2 are not kept
        // for the keys it leaves out.
        c.setClipMask(0, 1, map);
        QCOMPARE(maskAt(c, 1), maskFromMap(map).value());
        QCOMPARE(Access::undoStack(c).count(), 1);
        QCOMPARE(Access::undoStack(c).text(0), QStringLiteral("Mask changed"));

        c.undo();
        QCOMPARE(maskAt(c, 1), old);
        // Comparing the whole document shows that undo also leaves the neighbouring clips as they
        // were.
        QCOMPARE(Access::project(c).toJson(), before);
        c.redo();
        QCOMPARE(maskAt(c, 1), maskFromMap(map).value());
    }

    void setClipMaskWithBadIndicesDoesNothing()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        maskedTimeline(Access::project(c), ClipType::Video);
        const QJsonObject before = Access::project(c).toJson();
        // The track has clips 0 to 2 and the project only track 0, so 3 and 1 are the first
        // indices past each end.
        for (const ClipRef& bad : {ClipRef{0, 99}, ClipRef{0, 3}, ClipRef{0, -1}, ClipRef{1, 0}, ClipRef{-1, 0}})
            c.setClipMask(bad.trackIndex, bad.clipIndex, {{"shape", "ellipse"}});
        QCOMPARE(Access::undoStack(c).count(), 0);
        QCOMPARE(Access::project(c).toJson(), before);
    }

    // The map carries no matte fields: a "matte" map keeps the clip's cut-out, any other shape drops it.
    void matteSurvivesOnlyAMatteMap()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        maskedTimeline(Access::project(c), ClipType::Video);
        // The cut-out is set on the live mask because a map cannot carry it. The reference is used
        // only before the first command.
        Mask& live = Access::project(c).tracks[0].clips[1].mask;
        live.shape = MaskShape::Matte;
        live.mattePath = QStringLiteral("/cache/matte.mkv");
        live.matteSrcOffsetUs = 1500000;

        QVariantMap map = maskToMap(maskAt(c, 1));
        map.insert("invert", true);
        c.setClipMask(0, 1, map);
        QCOMPARE(maskAt(c, 1).invert, true);
        QCOMPARE(maskAt(c, 1).mattePath, QStringLiteral("/cache/matte.mkv"));
        QCOMPARE(maskAt(c, 1).matteSrcOffsetUs, TimeUs(1500000));

        map.insert("shape", "ellipse");
        c.setClipMask(0, 1, map);
        QCOMPARE(maskAt(c, 1).shape, MaskShape::Ellipse);
        QCOMPARE(maskAt(c, 1).mattePath, QString());
        QCOMPARE(maskAt(c, 1).matteSrcOffsetUs, TimeUs(0));

        // Back to "matte" after the cut-out was dropped: nothing to keep.
        map.insert("shape", "matte");
        c.setClipMask(0, 1, map);
        QCOMPARE(maskAt(c, 1).shape, MaskShape::Matte);
        QCOMPARE(maskAt(c, 1).mattePath, QString());

        // The stack holds three steps: invert, ellipse, matte. Two undos return to the state after
        // the first, so the undo step for the ellipse must remember the dropped path.
        c.undo();
        c.undo();
        QCOMPARE(maskAt(c, 1).mattePath, QStringLiteral("/cache/matte.mkv"));
    }
};

QTEST_MAIN(TestAppControllerMasks)
#include "tst_appcontroller_masks.moc"
