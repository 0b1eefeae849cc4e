/*
 * Drives the keyframe commands of the controller on a project with one prepared clip and compares
 * the tracks, the project's JSON and the undo stack with what is expected. Commands take a
 * property name and a timeline time in seconds, while keys are stored in microseconds from the
 * clip start; atLocal turns the second into the first. Two search windows matter throughout:
 * removing a key and easing at the playhead reach 33,333 us, keyframeAt and the hold and tangent
 * commands 16,666 us. The starting state is written into the project directly, so the undo stack
 * counts nothing but the commands under test.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "KeyframeTestClip.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ornik;
using namespace keyframetest;
using Access = AppControllerTestAccess;
using controllertest::kSecond;
using KeyTrack = KeyframeTrack<double>;
using Setup = std::function<void(Clip&)>;
using Command = std::function<void(AppController&)>;

// Lets the function types serve as test data columns. The macro specialises a Qt template and has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Command)

namespace {

// Address of an effect parameter: the effect's index in the clip, then the parameter's name.
const QString kAmount = QStringLiteral("fx.0.amount");

// The vertical handle parts and the corner flag keep their defaults, so comparing with such a key
// also checks that a command has reset them.
Keyframe<double> keyOf(double value, double inDx, double outDx, bool hold = false)
{
    Keyframe<double> key;
    key.value = value;
    key.inDx = inDx;
    key.outDx = outDx;
    key.hold = hold;
    return key;
}

QJsonObject json(AppController& c)
{
    return Access::project(c).toJson();
}

// A reference into the live project. The tests fetch it again after a command instead of holding
// on to it across the edit.
const Clip& clipOf(AppController& c)
{
    return std::as_const(Access::project(c)).tracks.at(0).clips.at(0);
}

} // namespace

class TestAppControllerKeyframes : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Holds the effect package behind the clip's blur effect and has to outlive the controllers
    // that use it, hence a member.
    QTemporaryDir packages;
    ControllerFixture fixture;

    // The setup changes the clip behind the undo stack's back: the project differs from the plain
    // one, yet the stack is still empty.
    std::unique_ptr<AppController> make(const Setup& setup = {})
    {
        auto controller = fixture.make();
        useKeyframeClip(Access::project(*controller));
        if (setup)
            setup(keyframeClip(Access::project(*controller)));
        return controller;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_keyframes"));
        // The catalog has to be in place before the first controller is made, as the test clip
        // carries a blur effect.
        QVERIFY(keyframetest::useBlurEffectCatalog(packages.path()));
    }

    // Every command: one undo step with its text whose undo and redo give back the exact states, or
    // nothing pushed and nothing changed.
    void commandsAreOneUndoStep_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("undoText"); // empty: nothing pushed

        // An empty function, which make() skips; the clip then stays as useKeyframeClip built it.
        const Setup none;
        const Setup keyedX = [](Clip& clip) { clip.x = trackOf({{0, 1.0}, {kSecond, 2.0}}); };
        // The same keys with the track switched off, for commands that switch it on.
        const Setup offX = [](Clip& clip) { clip.x = trackOf({{0, 1.0}, {kSecond, 2.0}}, false); };

        // The lambda is wrapped in Command because a data column accepts just its exact type, and
        // a bare lambda has a type of its own.
        QTest::newRow("add") << none << Command([](AppController& c) { c.setClipKeyframe(0, 0, "x", 3.0, 5.0); })
                             << "Add keyframe";
        QTest::newRow("add to effect") << none
                                       << Command([](AppController& c) { c.setClipKeyframe(0, 0, kAmount, 3.0, 5.0); })
                                       << "Add keyframe";
        // Property names are case-sensitive: "x" is known, "X" is not.
        QTest::newRow("add, unknown name")
            << none << Command([](AppController& c) { c.setClipKeyframe(0, 0, "X", 3.0, 5.0); }) << "";
        QTest::newRow("add, missing effect")
            << none << Command([](AppController& c) { c.setClipKeyframe(0, 0, "fx.1.x", 3.0, 5.0); }) << "";
        QTest::newRow("add, bad clip")
            << none << Command([](AppController& c) { c.setClipKeyframe(0, 1, "x", 3.0, 5.0); }) << "";
        QTest::newRow("add, NaN time")
            << none << Command([](AppController& c) { c.setClipKeyframe(0, 0, "x", qQNaN(), 5.0); }) << "";
        QTest::newRow("remove") << keyedX
                                << Command([](AppController& c) { c.removeClipKeyframe(0, 0, "x", atLocal(kSecond)); })
                                << "Remove keyframe";
        // Half a second away from both keys, far outside the removal window.
        QTest::newRow("remove, no key near")
            << keyedX << Command([](AppController& c) { c.removeClipKeyframe(0, 0, "x", atLocal(kSecond / 2)); })
            << "";
        QTest::newRow("tangents") << keyedX << Command([](AppController& c) {
            c.setKeyframeTangents(0, 0, "x", atLocal(kSecond), -0.1, 1.0, 0.1, -1.0, true);
        }) << "Keyframe curve changed";
        QTest::newRow("hold") << keyedX
                              << Command([](AppController& c) { c.setKeyframeHold(0, 0, "x", atLocal(0), true); })
                              << "Keyframe hold changed";
        // The key has no hold to begin with, so there is nothing to change and no step.
        QTest::newRow("hold unchanged")
            << keyedX << Command([](AppController& c) { c.setKeyframeHold(0, 0, "x", atLocal(0), false); }) << "";
        QTest::newRow("easing") << keyedX << Command([](AppController& c) {
            c.setPlayheadUs(kClipStartUs);
            c.setKeyframeInterpolation(0, 0, "x", "ease");
        }) << "Keyframe easing changed";
        // The playhead is midway between the keys at 0 and 1 s, out of reach of both.
        QTest::newRow("easing, no key at the playhead") << keyedX << Command([](AppController& c) {
            c.setPlayheadUs(kClipStartUs + 500000);
            c.setKeyframeInterpolation(0, 0, "x", "ease");
        }) << "";
        QTest::newRow("disable") << keyedX << Command([](AppController& c) {
            c.setClipPropertyKeyframesEnabled(0, 0, "x", false);
        }) << "Disable keyframes";
        QTest::newRow("enable") << offX << Command([](AppController& c) {
            c.setClipPropertyKeyframesEnabled(0, 0, "x", true);
        }) << "Enable keyframes";
        QTest::newRow("enable, already on") << keyedX << Command([](AppController& c) {
            c.setClipPropertyKeyframesEnabled(0, 0, "x", true);
        }) << "";
        // Without keys there is nothing to switch, so neither the direct command nor the toggle in
        // the last row leaves a step.
        QTest::newRow("disable, no keys") << none << Command([](AppController& c) {
            c.setClipPropertyKeyframesEnabled(0, 0, "y", false);
        }) << "";
        QTest::newRow("toggle off") << keyedX << Command([](AppController& c) {
            c.toggleClipPropertyKeyframesEnabled(0, 0, "x");
        }) << "Disable keyframes";
        QTest::newRow("toggle on") << offX << Command([](AppController& c) {
            c.toggleClipPropertyKeyframesEnabled(0, 0, "x");
        }) << "Enable keyframes";
        QTest::newRow("toggle, never keyed") << none << Command([](AppController& c) {
            c.toggleClipPropertyKeyframesEnabled(0, 0, kAmount);
        }) << "";
    }

    void commandsAreOneUndoStep()
    {
        QFETCH(Setup, setup);
        QFETCH(Command, command);
        QFETCH(QString, undoText);

        auto controller = make(setup);
        AppController& c = *controller;
        QUndoStack& stack = Access::undoStack(c);
        const QJsonObject before = json(c);

        command(c);
        if (undoText.isEmpty()) {
            QCOMPARE(stack.count(), 0);
            QCOMPARE(json(c), before);
            return;
        }
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.undoText(), undoText);
        const QJsonObject after = json(c);
        // Without this, a command that pushed an empty step would pass the undo and redo checks.
        QVERIFY(after != before);
        c.undo();
        QCOMPARE(json(c), before);
        c.redo();
        QCOMPARE(json(c), after);
    }

    void setClipKeyframeWritesWithForce()
    {
        // Before the clip start: at clip-local 0.
        auto early = make();
        // "posX" is a second name for the track that "x" addresses: the key turns up in the clip's
        // x.
        early->setClipKeyframe(0, 0, "posX", 1.0, 40.0);
        QCOMPARE(clipOf(*early).x, trackOf({{0, 40.0}}));

        // A switched-off property with keys gets a key at t and stays off.
        auto off = make([](Clip& clip) { clip.x = trackOf({{0, 1.0}, {kSecond, 2.0}}, false); });
        off->setClipKeyframe(0, 0, "x", atLocal(kSecond / 2), 9.0);
        // The new key lies between the two old ones, and their values are untouched.
        QCOMPARE(clipOf(*off).x, trackOf({{0, 1.0}, {kSecond / 2, 9.0}, {kSecond, 2.0}}, false));

        // An effect parameter without a track gets one with one key, and its static value.
        auto effect = make();
        effect->setClipKeyframe(0, 0, kAmount, atLocal(250000), 0.8);
        const Effect& blur = clipOf(*effect).effects.at(0);
        QCOMPARE(blur.paramKeyframes.value(QStringLiteral("amount")), trackOf({{250000, 0.8}}));
        QCOMPARE(blur.parameters.value(QStringLiteral("amount")), QVariant(0.8));
    }

    void removeWithinTheEditWindow_data()
    {
        QTest::addColumn<qint64>("offsetUs");
        QTest::addColumn<bool>("removed");

        // The window includes its edge: for the key at 500000 us, times from 466667 to 533333
        // remove it and one microsecond more on either side does not.
        QTest::newRow("on the key") << qint64(0) << true;
        QTest::newRow("33,333 us after") << qint64(33333) << true;
        QTest::newRow("33,333 us before") << qint64(-33333) << true;
        QTest::newRow("33,334 us after") << qint64(33334) << false;
        QTest::newRow("33,334 us before") << qint64(-33334) << false;
    }

    void removeWithinTheEditWindow()
    {
        QFETCH(qint64, offsetUs);
        QFETCH(bool, removed);

        const TimeUs keyUs = 500000;
        // The track starts switched off, so a removal that reset the flag to its default would
        // show.
        auto controller = make([&](Clip& clip) { clip.opacity = trackOf({{keyUs, 0.5}}, false); });
        controller->removeClipKeyframe(0, 0, "opacity", atLocal(keyUs + offsetUs));
        // The track keeps its enabled flag after its last key goes.
        QCOMPARE(clipOf(*controller).opacity, removed ? trackOf({}, false) : trackOf({{keyUs, 0.5}}, false));
    }

    void keyframeAtFindsKeysWithin16ms_data()
    {
        QTest::addColumn<qint64>("keyUs");
        QTest::addColumn<qint64>("offsetUs");
        QTest::addColumn<bool>("found");

        // Half the width of the removal window and also inclusive: for the key at 1 s, 1016666 us
        // finds it and 1016667 us does not.
        QTest::newRow("16,666 us after") << qint64(kSecond) << qint64(16666) << true;
        QTest::newRow("16,666 us before") << qint64(kSecond) << qint64(-16666) << true;
        QTest::newRow("16,667 us after") << qint64(kSecond) << qint64(16667) << false;
        QTest::newRow("16,667 us before") << qint64(kSecond) << qint64(-16667) << false;
        // A key stored before the clip start is not found, even when asked for at its own time.
        QTest::newRow("negative key time") << qint64(-10000) << qint64(0) << false;
    }

    void keyframeAtFindsKeysWithin16ms()
    {
        QFETCH(qint64, keyUs);
        QFETCH(qint64, offsetUs);
        QFETCH(bool, found);

        // The second key is far out of reach, so a hit can only be the first one; its value 7.0
        // confirms it.
        auto controller = make([&](Clip& clip) { clip.x = trackOf({{keyUs, 7.0}, {3 * kSecond, 8.0}}); });
        AppController& c = *controller;
        const double at = atLocal(keyUs + offsetUs);
        // The pointer leads into the live project, so it is read before the commands below edit
        // the track.
        Keyframe<double>* key = c.keyframeAt(0, 0, "x", at);
        QCOMPARE(key != nullptr, found);
        if (key)
            QCOMPARE(key->value, 7.0);

        // The key commands address keys the same way; they push nothing when none is found.
        c.setKeyframeHold(0, 0, "x", at, true);
        c.setKeyframeTangents(0, 0, "x", at, -0.1, 0.0, 0.1, 0.0, false);
        // Hold goes from off to on and the tangents always push, which makes 2 steps when the key
        // is found.
        QCOMPARE(Access::undoStack(c).count(), found ? 2 : 0);
    }

    void keyframeAtRefusesBadAddresses()
    {
        auto controller = make([](Clip& clip) { clip.x = trackOf({{0, 1.0}}); });
        AppController& c = *controller;
        const double at = atLocal(0);
        // The good address comes first: the refusals that follow are then due to the one argument
        // that differs. Property y and the effect amount are valid names but have no keys here.
        QVERIFY(c.keyframeAt(0, 0, "x", at));
        QVERIFY(!c.keyframeAt(-1, 0, "x", at));
        QVERIFY(!c.keyframeAt(0, 1, "x", at));
        QVERIFY(!c.keyframeAt(0, 0, "X", at));
        QVERIFY(!c.keyframeAt(0, 0, "y", at));
        QVERIFY(!c.keyframeAt(0, 0, kAmount, at));
        QVERIFY(!c.keyframeAt(0, 0, "x", qQNaN()));
    }

    void tangentsAndHold()
    {
        auto controller = make([](Clip& clip) {
            clip.x = trackOf({{0, 1.0}, {kSecond, 2.0}});
            // Hold starts on, so the tangent command visibly has to switch it off.
            clip.x.keyframes[kSecond].hold = true;
        });
        AppController& c = *controller;
        const double at = atLocal(kSecond);

        // Handles from seconds, in-handle never later and out-handle never earlier than the key, hold off.
        c.setKeyframeTangents(0, 0, "x", at, 0.2, 0.5, -0.2, -0.5, true);
        Keyframe<double> expected = keyOf(2.0, 0.0, 0.0);
        expected.inDy = 0.5;
        expected.outDy = -0.5;
        expected.corner = true;
        QCOMPARE(clipOf(c).x.keyframes.value(kSecond), expected);
        // The same values again still make an undo step.
        c.setKeyframeTangents(0, 0, "x", at, 0.2, 0.5, -0.2, -0.5, true);
        // Unlike hold, which skips an unchanged flag, the tangent command does not compare with
        // the stored values.
        QCOMPARE(Access::undoStack(c).count(), 2);

        // Hold changes only the flag, and only when it differs.
        c.setKeyframeHold(0, 0, "x", at, true);
        expected.hold = true;
        QCOMPARE(clipOf(c).x.keyframes.value(kSecond), expected);
        QCOMPARE(Access::undoStack(c).count(), 3);
        c.setKeyframeHold(0, 0, "x", at, true);
        QCOMPARE(Access::undoStack(c).count(), 3);
    }

    void applyTangents_data()
    {
        QTest::addColumn<double>("inDx");
        QTest::addColumn<double>("outDx");
        QTest::addColumn<double>("storedIn");
        QTest::addColumn<double>("storedOut");

        QTest::newRow("pointing the wrong way") << 0.2 << -0.2 << 0.0 << 0.0;
        // 0.0000015 s is 1.5 us and is stored as 1; rounding to the nearest would give 2.
        QTest::newRow("truncated toward zero") << -0.0000015 << 0.0000015 << -1.0 << 1.0;
        QTest::newRow("plain") << -0.25 << 0.5 << -250000.0 << 500000.0;
    }

    void applyTangents()
    {
        QFETCH(double, inDx);
        QFETCH(double, outDx);
        QFETCH(double, storedIn);
        QFETCH(double, storedOut);

        // All the fields start with values that differ from the expected ones, so a field left
        // unwritten is noticed. The key's own value must come through unchanged.
        Keyframe<double> key = keyOf(3.0, 77.0, -77.0, true);
        AppController::applyTangents(key, inDx, 0.125, outDx, -0.75, true);
        QCOMPARE(key.inDx, storedIn);
        QCOMPARE(key.outDx, storedOut);
        QCOMPARE(key.inDy, 0.125);
        QCOMPARE(key.outDy, -0.75);
        QVERIFY(key.corner);
        QVERIFY(!key.hold);
        QCOMPARE(key.value, 3.0);
    }

    void interpolationAtThePlayhead_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("playheadLocalUs");
        QTest::addColumn<qint64>("keyUs"); // -1: no key changes
        QTest::addColumn<double>("inDx");
        QTest::addColumn<double>("outDx");
        QTest::addColumn<bool>("hold");

        // Ease sets a handle to a third of the gap to the neighbouring key. The middle key at
        // 300000 us gets -300000 / 3 = -100000 and (900000 - 300000) / 3 = 200000; the first key
        // has no in-handle and the last no out-handle.
        QTest::newRow("ease, first") << "ease" << qint64(0) << qint64(0) << 0.0 << 100000.0 << false;
        QTest::newRow("ease, middle") << "ease" << qint64(300000) << qint64(300000) << -100000.0 << 200000.0 << false;
        QTest::newRow("ease, last") << "ease" << qint64(900000) << qint64(900000) << -200000.0 << 0.0 << false;
        // The playhead may be 33,333 us off the key and still changes it; the key stays at 300000.
        // One microsecond more and nothing happens.
        QTest::newRow("ease, 33,333 us off") << "ease" << qint64(333333) << qint64(300000) << -100000.0 << 200000.0
                                              << false;
        QTest::newRow("ease, 33,334 us off") << "ease" << qint64(333334) << qint64(-1) << 0.0 << 0.0 << false;
        QTest::newRow("hold") << "hold" << qint64(300000) << qint64(300000) << 0.0 << 0.0 << true;
        // Mode names are case-sensitive, and one that is not recognised is treated as linear
        // instead of being refused.
        QTest::newRow("Ease is linear") << "Ease" << qint64(300000) << qint64(300000) << 0.0 << 0.0 << false;
        QTest::newRow("linear") << "linear" << qint64(300000) << qint64(300000) << 0.0 << 0.0 << false;
    }

    void interpolationAtThePlayhead()
    {
        QFETCH(QString, mode);
        QFETCH(qint64, playheadLocalUs);
        QFETCH(qint64, keyUs);
        QFETCH(double, inDx);
        QFETCH(double, outDx);
        QFETCH(bool, hold);

        // The middle key starts out shaped, so "linear" and "Ease" have something to flatten.
        auto controller = make([](Clip& clip) {
            clip.rotation = trackOf({{0, 0.0}, {300000, 45.0}, {900000, 90.0}});
            Keyframe<double>& middle = clip.rotation.keyframes[300000];
            middle = keyOf(45.0, -5000.0, 7000.0);
            middle.inDy = 2.0;
            middle.corner = true;
        });
        AppController& c = *controller;
        // A copy, not a reference: the command is about to change the track in the project.
        const KeyTrack before = clipOf(c).rotation;
        c.setPlayheadUs(kClipStartUs + playheadLocalUs);
        c.setKeyframeInterpolation(0, 0, "rotation", mode);

        KeyTrack expected = before;
        if (keyUs >= 0)
            expected.keyframes[keyUs] = keyOf(expected.keyframes.value(keyUs).value, inDx, outDx, hold);
        QCOMPARE(clipOf(c).rotation, expected);
        QCOMPARE(Access::undoStack(c).count(), keyUs >= 0 ? 1 : 0);
    }

    void easedKeysReportAsEase()
    {
        auto controller = make([](Clip& clip) { clip.x = trackOf({{0, 0.0}, {300000, 1.0}, {900000, 2.0}}); });
        AppController& c = *controller;
        c.setPlayheadUs(kClipStartUs + 300000);
        c.setKeyframeInterpolation(0, 0, "x", "ease");

        // Index 1 is the middle key, as the list runs in time order.
        const QVariantMap middle = c.clipKeyframes(0, 0, "x").at(1).toMap();
        QCOMPARE(middle.value("easing").toString(), QStringLiteral("ease"));
        // The handles fit the ease shape exactly, so the key is not reported as hand-shaped.
        QCOMPARE(middle.value("custom").toBool(), false);
        // The map gives handles in seconds: the stored -100000 us and 200000 us read as -0.1 and
        // 0.2.
        QCOMPARE(middle.value("inDx").toDouble(), -0.1);
        QCOMPARE(middle.value("outDx").toDouble(), 0.2);
    }

    void enabledFlagFollowsTheCommands()
    {
        auto controller = make([](Clip& clip) { clip.volume = trackOf({{0, 1.0}, {kSecond, 0.5}}); });
        AppController& c = *controller;

        c.toggleClipPropertyKeyframesEnabled(0, 0, "volume");
        QVERIFY(!c.clipPropertyKeyframesEnabled(0, 0, "volume"));
        QCOMPARE(Access::undoStack(c).undoText(), QStringLiteral("Disable keyframes"));
        // Switched off, the property holds its first key's value; the keys stay.
        QCOMPARE(c.propertyValueAt(0, 0, "volume", atLocal(kSecond), -1.0), 1.0);
        QCOMPARE(clipOf(c).volume.keyframes.size(), 2);

        c.toggleClipPropertyKeyframesEnabled(0, 0, "volume");
        QVERIFY(c.clipPropertyKeyframesEnabled(0, 0, "volume"));
        QCOMPARE(Access::undoStack(c).undoText(), QStringLiteral("Enable keyframes"));
        // Switched on again, the track is evaluated at the asked time, where the second key holds
        // 0.5.
        QCOMPARE(c.propertyValueAt(0, 0, "volume", atLocal(kSecond), -1.0), 0.5);
    }

    // A write through keyframeAt after an edit must not reach the undo snapshots of that edit.
    void keyframeAtWritesLeaveSnapshotsAlone_data()
    {
        QTest::addColumn<QString>("prop");
        // The two rows cover two places where keys are stored: a track of the clip itself and the
        // parameter map of an effect.
        QTest::newRow("clip track") << "x";
        QTest::newRow("effect parameter") << kAmount;
    }

    void keyframeAtWritesLeaveSnapshotsAlone()
    {
        QFETCH(QString, prop);

        auto controller = make();
        AppController& c = *controller;
        c.setClipKeyframe(0, 0, prop, atLocal(0), 1.0);
        // States on both sides of the second edit, which undo and redo must reproduce exactly.
        const QJsonObject beforeEdit = json(c);
        c.setClipKeyframe(0, 0, prop, atLocal(kSecond), 2.0);
        const QJsonObject afterEdit = json(c);

        Keyframe<double>* key = c.keyframeAt(0, 0, prop, atLocal(0));
        QVERIFY(key);
        // Writes through the pointer go straight into the project without an undo step. The first
        // key is in both snapshots, so data still shared with either of them would carry the 99.
        key->value = 99.0;
        key->hold = true;
        // This key exists only after the second edit, so the write to it tests the redo side.
        Keyframe<double>* later = c.keyframeAt(0, 0, prop, atLocal(kSecond));
        QVERIFY(later);
        later->outDx = 12345.0;

        // Undo puts the stored state back, which also discards the direct writes; a 99 or a hold
        // in the result would mean the snapshot had been written to.
        c.undo();
        QCOMPARE(json(c), beforeEdit);
        c.redo();
        QCOMPARE(json(c), afterEdit);
    }
};

QTEST_MAIN(TestAppControllerKeyframes)
#include "tst_appcontroller_keyframes.moc"
