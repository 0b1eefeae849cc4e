/*
 * Exercises what AppController reports about a clip's keyframes: enabled flags, values at a time,
 * base values, animated properties and the key maps handed out as variants. It also covers the
 * list of properties hidden in the keyframe graph, which the controller keeps outside the project.
 * A test takes a fresh controller holding one prepared clip, writes tracks straight into that clip
 * through the test access, then queries by track index, clip index and property name. Settings and
 * the effect catalog are set up once, before the first controller exists.
 */
#include "controller/AppController.h"
#include "controller/AppControllerKeyframesInternal.h"

#include "model/Project.h"

#include "KeyframeTestClip.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ornik;
using namespace keyframetest;
using Access = AppControllerTestAccess;
using controllertest::kSecond;
using KeyTrack = KeyframeTrack<double>;
using Counts = QMap<QString, int>;

namespace {

// Expected form of one key. The dx handles are in seconds here but in microseconds in Keyframe, so
// 200000 becomes 0.2; dy handles pass through unscaled. Whole maps are compared, so an entry added
// to the controller's map must be added here too.
QVariantMap keyMap(double seconds, double value, double inDx, double inDy, double outDx, double outDy, bool corner,
                   bool hold, const QString& easing, bool custom)
{
    return {{"seconds", seconds}, {"value", value}, {"inDx", inDx},     {"inDy", inDy},     {"outDx", outDx},
            {"outDy", outDy},     {"corner", corner}, {"hold", hold}, {"easing", easing}, {"custom", custom}};
}

} // namespace

class TestAppControllerKeyframeViews : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir packages;
    ControllerFixture fixture;

    // Gives a test its own controller, so keys and undo steps cannot leak between tests. The
    // prepared clip sits at track 0, clip 0.
    std::unique_ptr<AppController> make()
    {
        auto controller = fixture.make();
        useKeyframeClip(Access::project(*controller));
        return controller;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_keyframes_views"));
        QVERIFY(keyframetest::useBlurEffectCatalog(packages.path()));
    }

    void enabledFlags()
    {
        auto controller = make();
        AppController& c = *controller;
        keyframeClip(Access::project(c)).x = trackOf({{0, 1.0}, {kSecond, 2.0}}, false);

        // The answer defaults to true: a property without keys, an unrecognised name and an index
        // outside the project all count as enabled. The alias posX reaches the switched-off x
        // track, while X does not, because this lookup respects case.
        QVERIFY(!c.clipPropertyKeyframesEnabled(0, 0, "x"));
        QVERIFY(!c.clipPropertyKeyframesEnabled(0, 0, "posX"));
        QVERIFY(c.clipPropertyKeyframesEnabled(0, 0, "y"));
        QVERIFY(c.clipPropertyKeyframesEnabled(0, 0, "fx.0.amount")); // never keyed
        QVERIFY(c.clipPropertyKeyframesEnabled(0, 0, "X"));
        QVERIFY(c.clipPropertyKeyframesEnabled(-1, 0, "x"));
        QVERIFY(c.clipPropertyKeyframesEnabled(0, 5, "x"));
    }

    void propertyValueAt_data()
    {
        QTest::addColumn<QString>("prop");
        QTest::addColumn<qint64>("localUs");
        QTest::addColumn<double>("expected");

        QTest::newRow("between keys") << "x" << qint64(kSecond / 2) << 15.0;
        QTest::newRow("before the first key") << "x" << qint64(-kSecond) << 10.0;
        QTest::newRow("after the last key") << "x" << qint64(3 * kSecond) << 20.0;
        // A switched-off track yields its first key even at the time of a later one: 5 here,
        // although the key at 1 s says 6.
        QTest::newRow("switched off: first key") << "y" << qint64(kSecond) << 5.0;
        QTest::newRow("no keys: canvas width") << "width" << qint64(0) << 1920.0;
        QTest::newRow("no keys: opacity 1") << "opacity" << qint64(0) << 1.0;
        QTest::newRow("parameter without keys: static") << "fx.0.amount" << qint64(0) << 0.3;
        // With no keys to read, an alias gets the caller's fallback and not the canvas size that
        // width itself would get.
        QTest::newRow("alias without keys: fallback") << "scale" << qint64(0) << -1.0;
        QTest::newRow("unknown: fallback") << "Width" << qint64(0) << -1.0;
    }

    void propertyValueAt()
    {
        QFETCH(QString, prop);
        QFETCH(qint64, localUs);
        QFETCH(double, expected);

        auto controller = make();
        AppController& c = *controller;
        Clip& clip = keyframeClip(Access::project(c));
        clip.x = trackOf({{0, 10.0}, {kSecond, 20.0}});
        clip.y = trackOf({{0, 5.0}, {kSecond, 6.0}}, false);
        QCOMPARE(c.propertyValueAt(0, 0, prop, atLocal(localUs), -1.0), expected);
        // Track 1 does not exist, so the fallback is returned even for width and opacity, which
        // have defaults on a real clip.
        QCOMPARE(c.propertyValueAt(1, 0, prop, atLocal(localUs), -1.0), -1.0);
    }

    void propertyBaseValue_data()
    {
        QTest::addColumn<QString>("prop");
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<double>("expected");

        QTest::newRow("width") << "width" << 0 << 1280.0;
        // Width, height, opacity and y take their base from the canvas or a constant, so a bad
        // track index still gets an answer. An effect parameter is read from the clip's own
        // effect, so there the same index gives the fallback.
        QTest::newRow("width, bad index") << "width" << -1 << 1280.0;
        QTest::newRow("height, bad index") << "height" << -1 << 720.0;
        QTest::newRow("opacity") << "opacity" << -1 << 1.0;
        QTest::newRow("volume") << "volume" << 0 << 1.0;
        QTest::newRow("x") << "x" << 0 << 0.0;
        QTest::newRow("y") << "y" << -1 << 0.0;
        QTest::newRow("rotation") << "rotation" << 0 << 0.0;
        QTest::newRow("parameter") << "fx.0.amount" << 0 << 0.3;
        QTest::newRow("parameter, bad index") << "fx.0.amount" << -1 << -4.0;
        QTest::newRow("parameter without a static value") << "fx.0.size" << 0 << -4.0;
        QTest::newRow("missing effect") << "fx.1.amount" << 0 << -4.0;
        QTest::newRow("alias") << "posX" << 0 << -4.0;
        QTest::newRow("alias of width") << "scale" << 0 << -4.0;
    }

    void propertyBaseValue()
    {
        QFETCH(QString, prop);
        QFETCH(int, trackIndex);
        QFETCH(double, expected);

        auto controller = make();
        AppController& c = *controller;
        Access::project(c).width = 1280;
        Access::project(c).height = 720;
        // Keys do not change the base value.
        keyframeClip(Access::project(c)).width = trackOf({{0, 50.0}});
        QCOMPARE(c.propertyBaseValue(trackIndex, 0, prop, -4.0), expected);
    }

    void animatedProperties()
    {
        auto controller = make();
        AppController& c = *controller;
        Clip& clip = keyframeClip(Access::project(c));
        QVERIFY(c.clipAnimatedProperties(0, 0).isEmpty());

        clip.x = trackOf({{0, 1.0}});                             // a static value, not an animation
        clip.volume = trackOf({{0, 1.0}, {kSecond, 0.0}}, false); // enabled flags do not count
        // One key is enough when it lies after the clip's start; a lone key at 0 is not.
        clip.opacity = trackOf({{500000, 0.5}});
        Effect second;
        // Effect parameters follow a looser rule: a single key counts even at 0, and a track
        // without keys is left out. Inserting zeta before alpha shows that the result is sorted by
        // name.
        second.paramKeyframes.insert("zeta", trackOf({{0, 1.0}}));
        second.paramKeyframes.insert("alpha", trackOf({{0, 1.0}}));
        second.paramKeyframes.insert("empty", trackOf({}));
        clip.effects.append(second);
        clip.effects[0].paramKeyframes.insert("amount", trackOf({{kSecond, 1.0}}));

        // Clip properties come first, then parameters by effect index. Once its key moves off 0, x
        // leads the list.
        QCOMPARE(c.clipAnimatedProperties(0, 0),
                 QStringList({"opacity", "volume", "fx.0.amount", "fx.1.alpha", "fx.1.zeta"}));
        clip.x = trackOf({{500000, 1.0}});
        QCOMPARE(c.clipAnimatedProperties(0, 0).first(), QStringLiteral("x"));
        QVERIFY(c.clipAnimatedProperties(0, 1).isEmpty());
    }

    void keyMaps()
    {
        KeyTrack track;
        track.keyframes.insert(0, Keyframe<double>{1.0, 0, 0, 0, 0, false, false});        // zero handles
        // A handle of one third of the gap to the neighbouring key is an ordinary ease. The gaps
        // here are 300000 and 600000, so -100000 and 200000 fit and custom stays false. The next
        // key would need -200000, so its -150000 makes it custom.
        track.keyframes.insert(300000, Keyframe<double>{2.0, -100000, 0, 200000, 0, true, false}); // ease thirds
        track.keyframes.insert(900000, Keyframe<double>{3.0, -150000, 0, 0, 0, false, false});     // off the thirds
        // A dx below one microsecond comes out as zero, so the easing reads as linear, yet the dy
        // of 0.5 still marks the key custom.
        track.keyframes.insert(1000000, Keyframe<double>{4.0, -2.9e-6, 0.5, 0, 0, false, false});  // a dy handle
        // Fractions are cut towards zero: -50000.9 becomes -50000, or -0.05 s, where rounding
        // would give -0.050001. Hold takes precedence over the handles, so custom stays false.
        track.keyframes.insert(2000000, Keyframe<double>{5.0, -50000.9, 0, 10, 0, false, true});   // hold

        const QVariantList expected = {
            keyMap(2.5, 1.0, 0.0, 0.0, 0.0, 0.0, false, false, "linear", false),
            keyMap(2.8, 2.0, -0.1, 0.0, 0.2, 0.0, true, false, "ease", false),
            keyMap(3.4, 3.0, -0.15, 0.0, 0.0, 0.0, false, false, "ease", true),
            keyMap(3.5, 4.0, -0.0, 0.5, 0.0, 0.0, false, false, "linear", true),
            keyMap(4.5, 5.0, -0.05, 0.0, 0.00001, 0.0, false, true, "hold", false),
        };
        // Key times are local to the clip and are listed on the timeline. The clip starts at 2.5
        // s, so the key at 300000 appears at 2.8.
        const QVariantList list = keyframeListToVariant(track, kClipStartUs);
        QCOMPARE(list, expected);
        QCOMPARE(keyframeTrackToMap(track, kClipStartUs), QVariantMap({{"points", expected}}));
        QCOMPARE(list.first().toMap().size(), 10);

        // The controller's list is the same view of the live clip.
        auto controller = make();
        keyframeClip(Access::project(*controller)).rotation = track;
        QCOMPARE(controller->clipKeyframes(0, 0, "rotation"), expected);
        QVERIFY(controller->clipKeyframes(0, 0, "fx.0.amount").isEmpty());
        QVERIFY(controller->clipKeyframes(1, 0, "rotation").isEmpty());
    }

    void graphToggleAndShow()
    {
        auto controller = make();
        AppController& c = *controller;
        // Calling take() returns the counts since the previous take(), so comparing whole maps
        // also catches an unexpected signal of another kind.
        ControllerSignalCounts counts(c);
        const Counts changed{{"keyframeGraphVisibilityChanged", 1}};

        c.toggleKeyframeGraphPropertyVisible(" X ");
        QCOMPARE(c.keyframeGraphHiddenProperties(), QStringList({"x"}));
        QCOMPARE(counts.take(), changed);
        c.toggleKeyframeGraphPropertyVisible("x");
        QVERIFY(c.keyframeGraphHiddenProperties().isEmpty());
        QCOMPARE(counts.take(), changed);

        // posX normalises to posx, which names nothing.
        c.toggleKeyframeGraphPropertyVisible("posX");
        QVERIFY(c.keyframeGraphHiddenProperties().isEmpty());
        QCOMPARE(counts.take(), Counts());

        // Known names need no effect behind them.
        c.toggleKeyframeGraphPropertyVisible("fx.9.amount");
        // Parameter names are trimmed but keep their case, unlike X above, so showing fx.0.amount
        // later does not reveal fx.0.Amount.
        c.toggleKeyframeGraphPropertyVisible(" fx.0.Amount");
        QCOMPARE(c.keyframeGraphHiddenProperties(), QStringList({"fx.9.amount", "fx.0.Amount"}));
        QCOMPARE(counts.take(), Counts({{"keyframeGraphVisibilityChanged", 2}}));

        c.showKeyframeGraphProperty("opacity");
        c.showKeyframeGraphProperty("fx.0.amount");
        QCOMPARE(counts.take(), Counts());
        c.showKeyframeGraphProperty("  fx.9.amount ");
        QCOMPARE(c.keyframeGraphHiddenProperties(), QStringList({"fx.0.Amount"}));
        QCOMPARE(counts.take(), changed);

        // Not project state: edits, undo and redo leave the list alone.
        c.setClipKeyframe(0, 0, "x", 3.0, 1.0);
        c.undo();
        c.redo();
        QCOMPARE(c.keyframeGraphHiddenProperties(), QStringList({"fx.0.Amount"}));
        QVERIFY(!counts.take().contains("keyframeGraphVisibilityChanged"));
    }

    void graphDropsRemovedEffects()
    {
        auto controller = make();
        AppController& c = *controller;
        for (const char* name : {"fx.0.a", "fx.1.b", "fx.2.c", "y"})
            c.toggleKeyframeGraphPropertyVisible(name);
        ControllerSignalCounts counts(c);

        c.dropKeyframeGraphPropertiesForEffect(5);
        QCOMPARE(c.keyframeGraphHiddenProperties(), QStringList({"fx.0.a", "fx.1.b", "fx.2.c", "y"}));
        QCOMPARE(counts.take(), Counts());

        // Dropping effect 1 removes fx.1.b and moves later effects down one index, so fx.2.c
        // becomes fx.1.c and the same effect stays hidden. Both changes share one signal. Index 5
        // above touched no entry, so it sent none.
        c.dropKeyframeGraphPropertiesForEffect(1);
        QCOMPARE(c.keyframeGraphHiddenProperties(), QStringList({"fx.0.a", "fx.1.c", "y"}));
        QCOMPARE(counts.take(), Counts({{"keyframeGraphVisibilityChanged", 1}}));
    }
};

QTEST_MAIN(TestAppControllerKeyframeViews)
#include "tst_appcontroller_keyframes_views.moc"
