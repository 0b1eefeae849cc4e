/*
 * Tests the commands that add, change and remove transitions and effects, together with the typing
 * of their parameters. initTestCase writes small catalog packages into temporary folders and loads
 * them before the first test, since the tests rely on their kinds and parameter specs. The
 * controller tests start from one track with the clips "a" and "b", whose gap, contact or overlap
 * decides what a transition may do. Commands then run through checkOneUndoStep or checkNoEdit,
 * which judge them by the project JSON and the undo count. effectFromCatalogEntry is tested
 * without a controller, on an entry built in place.
 */
#include "controller/AppController.h"
#include "controller/AppControllerTransitionsInternal.h"

#include "addons/EffectCatalog.h"
#include "addons/TransitionCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "model/Project.h"

#include "addons/TestPackageFiles.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <array>
#include <functional>
#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::kSecond;
using Command = std::function<void(AppController&)>;

// Test data columns can hold a type that is known to the Qt meta-type system. The macro
// specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(TrackType)

namespace {

ClipType clipTypeFor(TrackType type)
{
    switch (type) {
    case TrackType::Audio: return ClipType::Audio;
    case TrackType::Text: return ClipType::Text;
    case TrackType::Subtitle: return ClipType::Subtitle;
    case TrackType::Shape: return ClipType::Shape;
    // Video shares the return after the switch, which also gives the function a result for a value
    // outside the enum. Without a default label the compiler can point out a new track type.
    case TrackType::Video: break;
    }
    return ClipType::Video;
}

// Track 0 of `type` with clip "a" on [0, aUs) and clip "b" on [bStartUs, bStartUs + bUs).
void useTwoClips(Project& project, TrackType type, TimeUs aUs, TimeUs bStartUs, TimeUs bUs)
{
    // Clip "a" ends at aUs, so bStartUs below it makes an overlap, equal to it contact, and above
    // it a gap. With 3 s and 2 s the clips overlap by 1 s.
    Track track;
    track.type = type;
    track.clips = {clipOf("a", 0, aUs, clipTypeFor(type)), clipOf("b", bStartUs, bUs, clipTypeFor(type))};
    project.tracks = {track};
}

// The ids match the clips of useTwoClips. As "t1" is the one id handed out, the tests use "t2" for
// a transition that does not exist.
Transition transitionOf(const QString& kind, TimeUs durationUs)
{
    Transition transition;
    transition.id = QStringLiteral("t1");
    transition.fromClipId = QStringLiteral("a");
    transition.toClipId = QStringLiteral("b");
    transition.kind = kind;
    transition.durationUs = durationUs;
    return transition;
}

// The 0.3 is neither a default nor a value the tests set, so a write to "amount" is visible. No
// catalog is asked, so an id without an entry works too.
Effect effectOf(const QString& catalogId)
{
    Effect effect;
    effect.name = catalogId;
    effect.catalogId = catalogId;
    effect.parameters.insert(QStringLiteral("amount"), 0.3);
    return effect;
}

// Refers into the live project, so the result shows the state at the time of reading and should
// not be kept across commands.
const Track& track0(AppController& c)
{
    return std::as_const(Access::project(c)).tracks.at(0);
}

// `command` pushes exactly one entry named `undoText`, and its undo gives back the project JSON as it was.
void checkOneUndoStep(AppController& c, const Command& command, const QString& undoText)
{
    // The whole project is compared, so a change to another clip or track that the undo forgets is
    // found as well.
    const QJsonObject before = Access::project(c).toJson();
    const int count = Access::undoStack(c).count();
    command(c);
    QCOMPARE(Access::undoStack(c).count(), count + 1);
    QCOMPARE(Access::undoStack(c).undoText(), undoText);
    c.undo();
    QCOMPARE(Access::project(c).toJson(), before);
    // The redo leaves the edit in place: what a test checks afterwards is the redone state, not
    // the first run.
    c.redo();
}

// `command` pushes nothing and leaves the project JSON as it was.
void checkNoEdit(AppController& c, const Command& command)
{
    // Both checks are needed. An entry without effect would leave the JSON alone, and a direct
    // write would leave the count alone.
    const QJsonObject before = Access::project(c).toJson();
    const int count = Access::undoStack(c).count();
    command(c);
    QCOMPARE(Access::undoStack(c).count(), count);
    QCOMPARE(Access::project(c).toJson(), before);
}

} // namespace

class TestAppControllerTransitions : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Three folders, since each catalog is loaded from its own and the effect and the audio effect
    // share the id "tint". They last as long as the test object.
    QTemporaryDir transitions;
    QTemporaryDir audioEffects;
    QTemporaryDir effects;
    ControllerFixture fixture;

    std::unique_ptr<AppController> make(TrackType type, TimeUs aUs, TimeUs bStartUs, TimeUs bUs)
    {
        auto c = fixture.make();
        useTwoClips(Access::project(*c), type, aUs, bStartUs, bUs);
        return c;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_transitions"));
        // One number in 0 to 1 and one switch. Both kinds get the same pair, so a change of kind
        // could carry values over, and the tests can show that it does not.
        const QJsonArray params{QJsonObject{{"key", "softness"}, {"min", 0}, {"max", 1}, {"default", 0.5}},
                                QJsonObject{{"key", "invert"}, {"type", "bool"}, {"default", 0.0}}};
        for (const QString& id : {QStringLiteral("soft_wipe"), QStringLiteral("dissolve")}) {
            QJsonObject manifest = test::transitionManifest(id);
            manifest.insert("parameters", params);
            QVERIFY(test::writeTransitionPackage(transitions.filePath(id), manifest));
        }
        reloadTransitionCatalog({transitions.path()});
        // A failed check in initTestCase makes Qt Test skip the tests, so they do not run on half
        // a catalog.
        QVERIFY(transitionDefForId(QStringLiteral("dissolve")));

        // "amount" gives no range here; values for it are then limited to 1.0 at the top, as the
        // parameterTyping rows expect. "mirror" is the switch.
        QVERIFY(test::writeEffectManifest(
            effects.path(), "tint",
            QJsonObject{{"backend", "compositor"},
                        {"id", "tint"},
                        {"parameters", QJsonArray{QJsonObject{{"key", "amount"}, {"default", 0.2}},
                                                  QJsonObject{{"key", "mirror"}, {"type", "bool"}}}}}));
        reloadEffectCatalog({effects.path()});
        QVERIFY(effectDefForId(QStringLiteral("tint")));

        // The same id and keys as the effect above but a range of -24 to 24, so a lookup in the
        // wrong catalog would give another limit.
        QVERIFY(test::writeAudioEffectManifest(
            audioEffects.path(), "tint",
            QJsonObject{{"backend", "juce"},
                        {"id", "tint"},
                        {"processor", "echo"},
                        {"parameters", QJsonArray{QJsonObject{{"key", "amount"}, {"min", -24}, {"max", 24}},
                                                  QJsonObject{{"key", "mirror"}, {"type", "bool"}}}}}));
        reloadAudioEffectCatalog({audioEffects.path()});
        QVERIFY(audioEffectDefForId(QStringLiteral("tint")));
    }

    void addTransition_data()
    {
        QTest::addColumn<TrackType>("type");
        QTest::addColumn<TimeUs>("bStartUs"); // clip "a" is 2 s long
        QTest::addColumn<int>("clipIndex");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expectedKind"); // empty: nothing happens
        QTest::addColumn<TimeUs>("expectedUs");

        const TimeUs touching = 2 * kSecond;
        QTest::newRow("audio track") << TrackType::Audio << touching << 0 << "soft_wipe" << 0.5 << "" << TimeUs(0);
        QTest::newRow("text track") << TrackType::Text << touching << 0 << "soft_wipe" << 0.5 << "" << TimeUs(0);
        QTest::newRow("subtitle track") << TrackType::Subtitle << touching << 0 << "soft_wipe" << 0.5 << ""
                                        << TimeUs(0);
        // Clip 1 is the last one. The index names the left clip, which needs a neighbour on its
        // right.
        QTest::newRow("no right-hand neighbour")
            << TrackType::Video << touching << 1 << "soft_wipe" << 0.5 << "" << TimeUs(0);
        QTest::newRow("bad clip index") << TrackType::Video << touching << 2 << "soft_wipe" << 0.5 << "" << TimeUs(0);
        // An unknown kind falls back to "crossfade", and 0.05 s is raised to the minimum of 0.1 s.
        QTest::newRow("unknown kind, too short")
            << TrackType::Video << touching << 0 << "nope" << 0.05 << "crossfade" << TimeUs(100000);
        // Up to 1,000 us the clips still count as touching; one microsecond more and the command
        // is refused.
        QTest::newRow("gap of 1,000 us") << TrackType::Video << touching + 1000 << 0 << "soft_wipe" << 0.5
                                         << "soft_wipe" << TimeUs(500000);
        QTest::newRow("gap of 1,001 us") << TrackType::Video << touching + 1001 << 0 << "soft_wipe" << 0.5 << ""
                                         << TimeUs(0);
        QTest::newRow("touching, 0.3 s") << TrackType::Video << touching << 0 << "soft_wipe" << 0.3 << "soft_wipe"
                                         << TimeUs(300000);
        // The shorter clip is 2 s, and 50 ms of it stay free of the transition: 2000000 - 50000 =
        // 1950000.
        QTest::newRow("touching, 10 s: what the clips can overlap")
            << TrackType::Video << touching << 0 << "soft_wipe" << 10.0 << "soft_wipe" << TimeUs(1950000);
        // "b" starts at 1.2 s and "a" ends at 2 s. The clips already overlap by 0.8 s, and that
        // sets the duration in place of the 2 s asked.
        QTest::newRow("overlap of 0.8 s wins over 2 s")
            << TrackType::Video << TimeUs(1200000) << 0 << "dissolve" << 2.0 << "dissolve" << TimeUs(800000);
        QTest::newRow("shape track") << TrackType::Shape << touching << 0 << "dissolve" << 0.4 << "dissolve"
                                     << TimeUs(400000);
    }

    void addTransition()
    {
        QFETCH(TrackType, type);
        QFETCH(TimeUs, bStartUs);
        QFETCH(int, clipIndex);
        QFETCH(QString, kind);
        QFETCH(double, seconds);
        QFETCH(QString, expectedKind);
        QFETCH(TimeUs, expectedUs);

        auto c = make(type, 2 * kSecond, bStartUs, 3 * kSecond);
        const Command command = [&](AppController& c) { c.addTransition(0, clipIndex, kind, seconds); };
        if (expectedKind.isEmpty()) {
            checkNoEdit(*c, command);
            QCOMPARE(c->selectedTransitionTrack(), -1);
            return;
        }
        checkOneUndoStep(*c, command, QStringLiteral("Add transition"));
        QCOMPARE(track0(*c).transitions.size(), 1);
        const Transition& added = track0(*c).transitions.first();
        // A fresh UUID, written without braces; fromString() reads both forms, hence the second
        // check.
        QVERIFY(!QUuid::fromString(added.id).isNull());
        QVERIFY(!added.id.contains('{'));
        QCOMPARE(added.fromClipId, QStringLiteral("a"));
        QCOMPARE(added.toClipId, QStringLiteral("b"));
        QCOMPARE(added.kind, expectedKind);
        QVERIFY(added.parameters.isEmpty());
        QCOMPARE(added.durationUs, expectedUs);
        // Read after the undo and redo of the helper: the new transition is selected then as well.
        QCOMPARE(controllertest::transitionSelection(*c), (ClipRef{0, 0}));
        QCOMPARE(c->lastMessage(), QString());
    }

    void addTransitionAgainReplaces_data()
    {
        QTest::addColumn<TrackType>("type");
        QTest::newRow("video") << TrackType::Video;
        QTest::newRow("shape") << TrackType::Shape;
    }

    void addTransitionAgainReplaces()
    {
        QFETCH(TrackType, type);
        auto c = make(type, 2 * kSecond, 2 * kSecond, 3 * kSecond);
        c->addTransition(0, 0, "soft_wipe", 0.5);
        const QString id = track0(*c).transitions.first().id;
        // Gives the first transition a parameter value, so that the replacement can be seen to
        // drop it.
        c->setTransitionParam(0, id, "softness", 0.9);
        // Cleared so that the selection found at the end must come from the second addTransition.
        c->clearSelection();
        checkOneUndoStep(*c, [](AppController& c) { c.addTransition(0, 0, "dissolve", 0.4); },
                         QStringLiteral("Replace transition"));
        QCOMPARE(track0(*c).transitions.size(), 1);
        const Transition& replaced = track0(*c).transitions.first();
        // A pair of clips has one transition. The second call changes it in place under the same
        // id, with new kind and duration.
        QCOMPARE(replaced.id, id);
        QCOMPARE(replaced.kind, QStringLiteral("dissolve"));
        QVERIFY(replaced.parameters.isEmpty());
        QCOMPARE(replaced.durationUs, TimeUs(400000));
        QCOMPARE(controllertest::transitionSelection(*c), (ClipRef{0, 0}));
    }

    // A crossfade over a 1 s overlap: removing it pulls the clips apart, the right clip alone.
    void removeTransitionSeparatesOverlappingClips()
    {
        auto c = make(TrackType::Video, 3 * kSecond, 2 * kSecond, 3 * kSecond);
        Project& project = Access::project(*c);
        // "a" covers [0, 3 s) and "b" [2 s, 5 s). The link ties "b" to an audio clip at the same
        // place, to show that removing the transition does not take linked clips along.
        project.tracks[0].clips[1].linkId = QStringLiteral("link");
        Track audio;
        audio.type = TrackType::Audio;
        audio.clips = {clipOf("b-audio", 2 * kSecond, 3 * kSecond, ClipType::Audio)};
        audio.clips[0].linkId = QStringLiteral("link");
        project.tracks.append(audio);
        project.tracks[0].transitions = {transitionOf("crossfade", kSecond)};
        c->selectTransition(0, 0);
        QCOMPARE(controllertest::transitionSelection(*c), (ClipRef{0, 0}));

        checkOneUndoStep(*c, [](AppController& c) { c.removeTransition(0, "t1"); },
                         QStringLiteral("Remove transition"));
        QVERIFY(track0(*c).transitions.isEmpty());
        // "b" moves from 2 s to 3 s, where "a" ends, while its linked audio stays at 2 s.
        QCOMPARE(track0(*c).clips.at(1).timelineStartUs, 3 * kSecond);
        QCOMPARE(std::as_const(project).tracks.at(1).clips.at(0).timelineStartUs, 2 * kSecond);
        QCOMPARE(controllertest::transitionSelection(*c), (ClipRef{-1, -1}));
    }

    void removeTransitionBetweenTouchingClips()
    {
        auto c = make(TrackType::Video, 2 * kSecond, 2 * kSecond, 3 * kSecond);
        Access::project(*c).tracks[0].transitions = {transitionOf("soft_wipe", 500000)};
        checkNoEdit(*c, [](AppController& c) { c.removeTransition(0, "t2"); });
        checkNoEdit(*c, [](AppController& c) { c.removeTransition(1, "t1"); });
        checkOneUndoStep(*c, [](AppController& c) { c.removeTransition(0, "t1"); },
                         QStringLiteral("Remove transition"));
        QVERIFY(track0(*c).transitions.isEmpty());
        // The clips only touch, so there is no overlap to pull apart and neither moves.
        QCOMPARE(track0(*c).clips.at(0).timelineStartUs, TimeUs(0));
        QCOMPARE(track0(*c).clips.at(1).timelineStartUs, 2 * kSecond);
    }

    void setTransitionDuration_data()
    {
        QTest::addColumn<TimeUs>("aUs");
        QTest::addColumn<TimeUs>("bStartUs");
        QTest::addColumn<TimeUs>("bUs");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<TimeUs>("expectedUs");
        QTest::addColumn<TimeUs>("expectedBStartUs");

        // For overlapping clips the overlap has to equal the duration, so "b" moves. The limit is
        // 1 s - 50 ms = 950000, and "b" starts at 1000000 - 950000 = 50000.
        QTest::newRow("1 s and 10 s clips overlapping, 5 s asked")
            << kSecond << TimeUs(500000) << 10 * kSecond << 5.0 << TimeUs(950000) << TimeUs(50000);
        // 120 ms - 50 ms would allow 70 ms, but the minimum of 100 ms wins: "b" starts at 120000 -
        // 100000 = 20000.
        QTest::newRow("two 120 ms clips") << TimeUs(120000) << TimeUs(60000) << TimeUs(120000) << 0.5
                                          << TimeUs(100000) << TimeUs(20000);
        QTest::newRow("overlap shortened") << 3 * kSecond << 2 * kSecond << 3 * kSecond << 0.4 << TimeUs(400000)
                                           << TimeUs(2600000);
        QTest::newRow("touching, 2 s: what two 1 s clips can overlap")
            << kSecond << kSecond << kSecond << 2.0 << TimeUs(950000) << kSecond;
        QTest::newRow("touching 5 s clips, 100 s asked")
            << 5 * kSecond << 5 * kSecond << 5 * kSecond << 100.0 << TimeUs(4950000) << 5 * kSecond;
        QTest::newRow("apart, too short") << kSecond << kSecond << kSecond << 0.05 << TimeUs(100000) << kSecond;
        // The duration is the one already stored, and the command still pushes an entry.
        QTest::newRow("apart, unchanged") << kSecond << kSecond << kSecond << 0.5 << TimeUs(500000) << kSecond;
    }

    void setTransitionDuration()
    {
        QFETCH(TimeUs, aUs);
        QFETCH(TimeUs, bStartUs);
        QFETCH(TimeUs, bUs);
        QFETCH(double, seconds);
        QFETCH(TimeUs, expectedUs);
        QFETCH(TimeUs, expectedBStartUs);

        auto c = make(TrackType::Video, aUs, bStartUs, bUs);
        Access::project(*c).tracks[0].transitions = {transitionOf("soft_wipe", 500000)};
        // No transition is selected here. The signal comes all the same, since a change of the
        // tracks sets it off.
        QSignalSpy transitionData(c.get(), &AppController::selectedTransitionDataChanged);
        checkOneUndoStep(*c, [&](AppController& c) { c.setTransitionDuration(0, "t1", seconds); },
                         QStringLiteral("Transition duration"));
        QVERIFY(!transitionData.isEmpty());
        QCOMPARE(track0(*c).transitions.size(), 1);
        QCOMPARE(track0(*c).transitions.first().durationUs, expectedUs);
        QCOMPARE(track0(*c).clips.at(0).timelineStartUs, TimeUs(0));
        QCOMPARE(track0(*c).clips.at(1).timelineStartUs, expectedBStartUs);
        checkNoEdit(*c, [&](AppController& c) { c.setTransitionDuration(0, "t2", seconds); });
    }

    void setTransitionKind()
    {
        auto c = make(TrackType::Video, kSecond, kSecond, kSecond);
        Transition transition = transitionOf("soft_wipe", 500000);
        // A value other than the default 0.5, to be lost when the kind changes.
        transition.parameters.insert(QStringLiteral("softness"), 0.9);
        Access::project(*c).tracks[0].transitions = {transition};

        checkNoEdit(*c, [](AppController& c) { c.setTransitionKind(0, "t1", "soft_wipe"); });
        // addTransition turns an unknown kind into "crossfade"; here it is refused, so the old
        // kind stays.
        checkNoEdit(*c, [](AppController& c) { c.setTransitionKind(0, "t1", "missing"); });
        checkNoEdit(*c, [](AppController& c) { c.setTransitionKind(0, "t2", "dissolve"); });
        QSignalSpy transitionData(c.get(), &AppController::selectedTransitionDataChanged);
        checkOneUndoStep(*c, [](AppController& c) { c.setTransitionKind(0, "t1", "dissolve"); },
                         QStringLiteral("Transition kind"));
        QVERIFY(!transitionData.isEmpty());
        QCOMPARE(track0(*c).transitions.first().kind, QStringLiteral("dissolve"));
        // "dissolve" declares "softness" too, yet the value does not carry over.
        QVERIFY(track0(*c).transitions.first().parameters.isEmpty());
    }

    // How a value from QML is stored: typed by the catalog entry's spec, or always a double.
    void parameterTyping_data()
    {
        QTest::addColumn<QString>("target"); // "transition", "effect" or "audio"
        QTest::addColumn<QString>("catalogId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("value");
        QTest::addColumn<QVariant>("expected"); // invalid: nothing is pushed

        // Numbers become switches around one half: 0.7 is on and 0.4 is off, stored as a bool.
        QTest::newRow("transition, boolean 0.7") << "transition" << "soft_wipe" << "invert" << 0.7 << QVariant(true);
        QTest::newRow("transition, boolean 0.4") << "transition" << "soft_wipe" << "invert" << 0.4 << QVariant(false);
        QTest::newRow("transition, numeric") << "transition" << "soft_wipe" << "softness" << 0.7 << QVariant(0.7);
        // A key that the catalog entry does not declare, or an entry that is gone, takes no value.
        QTest::newRow("transition, key without spec") << "transition" << "soft_wipe" << "other" << 0.7 << QVariant();
        QTest::newRow("transition, entry missing") << "transition" << "gone" << "invert" << 0.7 << QVariant();
        QTest::newRow("transition, empty key") << "transition" << "soft_wipe" << "" << 0.7 << QVariant();
        QTest::newRow("effect, boolean 0.7") << "effect" << "tint" << "mirror" << 0.7 << QVariant(true);
        QTest::newRow("effect, boolean 0.4") << "effect" << "tint" << "mirror" << 0.4 << QVariant(false);
        QTest::newRow("effect, numeric") << "effect" << "tint" << "amount" << 0.7 << QVariant(0.7);
        QTest::newRow("effect, above its range") << "effect" << "tint" << "amount" << 5.0 << QVariant(1.0);
        // A NaN has no place in a range to be clamped to; the edit is dropped and no entry is
        // pushed.
        QTest::newRow("effect, NaN refused") << "effect" << "tint" << "amount" << qQNaN() << QVariant();
        QTest::newRow("transition, below its range")
            << "transition" << "soft_wipe" << "softness" << -2.0 << QVariant(0.0);
        QTest::newRow("effect, key without spec") << "effect" << "tint" << "other" << 0.7 << QVariant();
        QTest::newRow("effect, entry missing") << "effect" << "gone" << "mirror" << 0.7 << QVariant();
        QTest::newRow("effect, empty key") << "effect" << "tint" << "" << 0.7 << QVariant();
        // An audio switch is rounded to on or off as well but stays a double, so 0.7 is stored as
        // 1.0 and not as true.
        QTest::newRow("audio effect, always a double") << "audio" << "tint" << "mirror" << 0.7 << QVariant(1.0);
        QTest::newRow("audio effect, within its range") << "audio" << "tint" << "amount" << -1e9 << QVariant(-24.0);
        QTest::newRow("audio effect, key without spec") << "audio" << "tint" << "other" << 0.7 << QVariant();
        QTest::newRow("audio effect, empty key") << "audio" << "tint" << "" << 0.7 << QVariant();
    }

    void parameterTyping()
    {
        QFETCH(QString, target);
        QFETCH(QString, catalogId);
        QFETCH(QString, key);
        QFETCH(double, value);
        QFETCH(QVariant, expected);

        auto c = make(TrackType::Video, kSecond, kSecond, kSecond);
        Track& track = Access::project(*c).tracks[0];
        // All three places get the same id, whatever the row targets; the command touches just one
        // of them.
        track.transitions = {transitionOf(catalogId, 500000)};
        track.clips[0].effects = {effectOf(catalogId)};
        track.clips[0].audioEffects = {effectOf(catalogId)};

        const auto stored = [&](AppController& c) {
            const Clip& clip = track0(c).clips.at(0);
            const QMap<QString, QVariant>& parameters = target == "transition" ? track0(c).transitions.first().parameters
                : target == "effect"                                           ? clip.effects.first().parameters
                                                                               : clip.audioEffects.first().parameters;
            return parameters.value(key);
        };
        const Command command = [&](AppController& c) {
            if (target == "transition")
                c.setTransitionParam(0, "t1", key, value);
            else if (target == "effect")
                c.setEffectParam(0, 0, 0, key, value);
            else
                c.setAudioEffectParam(0, 0, 0, key, value);
        };
        if (!expected.isValid()) {
            checkNoEdit(*c, command);
            return;
        }
        const QString undoText = target == "transition" ? QStringLiteral("Edit transition")
            : target == "effect"                        ? QStringLiteral("Edit effect")
                                                        : QStringLiteral("Edit audio effect");
        checkOneUndoStep(*c, command, undoText);
        // QVariant compares numbers across types, so true would equal 1.0. The type is checked by
        // itself.
        QCOMPARE(stored(*c).typeId(), expected.typeId());
        QCOMPARE(stored(*c), expected);

        // The same value again is still one more step.
        const int count = Access::undoStack(*c).count();
        // An unchanged value is not filtered out, nor are equal edits merged into one entry.
        command(*c);
        QCOMPARE(Access::undoStack(*c).count(), count + 1);
        QCOMPARE(stored(*c), expected);
    }

    void setEffectParamKeepsKeys()
    {
        auto c = make(TrackType::Video, kSecond, kSecond, kSecond);
        Effect effect = effectOf("tint");
        effect.paramKeyframes[QStringLiteral("amount")].setKeyframe(0, 0.1);
        effect.paramKeyframes[QStringLiteral("amount")].setKeyframe(kSecond / 2, 0.8);
        Access::project(*c).tracks[0].clips[0].effects = {effect};

        checkOneUndoStep(*c, [](AppController& c) { c.setEffectParam(0, 0, 0, "amount", 0.9); },
                         QStringLiteral("Edit effect"));
        const Effect& edited = track0(*c).clips.at(0).effects.first();
        QCOMPARE(edited.parameters.value("amount"), QVariant(0.9));
        // The fixed value and the keys are separate: the command writes the first and must not
        // add, move or drop a key.
        QCOMPARE(edited.paramKeyframes, effect.paramKeyframes);
    }

    void removeEffects()
    {
        auto c = make(TrackType::Video, kSecond, kSecond, kSecond);
        Clip& clip = Access::project(*c).tracks[0].clips[0];
        clip.effects = {effectOf("tint"), effectOf("gone")};
        clip.audioEffects = {effectOf("echo"), effectOf("gate")};
        // The names hold the effect's index. Properties start visible, so one toggle hides each.
        c->toggleKeyframeGraphPropertyVisible("fx.0.a");
        c->toggleKeyframeGraphPropertyVisible("fx.1.amount");
        QCOMPARE(c->keyframeGraphHiddenProperties(), QStringList({"fx.0.a", "fx.1.amount"}));

        checkOneUndoStep(*c, [](AppController& c) { c.removeEffect(0, 0, 0); }, QStringLiteral("Remove effect"));
        QCOMPARE(track0(*c).clips.at(0).effects.size(), 1);
        QCOMPARE(track0(*c).clips.at(0).effects.first().catalogId, QStringLiteral("gone"));
        // With effect 0 gone, its hidden name goes too, and "fx.1.amount" turns into "fx.0.amount"
        // to follow its effect. A stale index would name a property of the wrong effect.
        QCOMPARE(c->keyframeGraphHiddenProperties(), QStringList({"fx.0.amount"}));

        checkOneUndoStep(*c, [](AppController& c) { c.removeAudioEffect(0, 0, 1); },
                         QStringLiteral("Remove audio effect"));
        QCOMPARE(track0(*c).clips.at(0).audioEffects.size(), 1);
        QCOMPARE(track0(*c).clips.at(0).audioEffects.first().catalogId, QStringLiteral("echo"));
    }

    void effectCommandsIgnoreBadIndices_data()
    {
        QTest::addColumn<Command>("command");
        // Track, clip and effect index, one of them wrong at a time. The first bad values upward
        // are 1, 2 and 1, for one track, two clips and one effect of each sort.
        const QList<std::array<int, 3>> bad = {{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const auto& indices : bad) {
            // Plain copies for the lambdas to capture by value, since the commands run after this
            // loop and its list are gone.
            const int t = indices[0];
            const int c = indices[1];
            const int i = indices[2];
            const QByteArray where = QStringLiteral("(%1, %2, %3)").arg(t).arg(c).arg(i).toLatin1();
            QTest::newRow("removeEffect " + where) << Command([=](AppController& a) { a.removeEffect(t, c, i); });
            QTest::newRow("removeAudioEffect " + where)
                << Command([=](AppController& a) { a.removeAudioEffect(t, c, i); });
            QTest::newRow("setEffectParam " + where)
                << Command([=](AppController& a) { a.setEffectParam(t, c, i, "amount", 0.5); });
            QTest::newRow("setAudioEffectParam " + where)
                << Command([=](AppController& a) { a.setAudioEffectParam(t, c, i, "amount", 0.5); });
        }
    }

    void effectCommandsIgnoreBadIndices()
    {
        QFETCH(Command, command);
        auto c = make(TrackType::Video, kSecond, kSecond, kSecond);
        // With an effect of each sort at (0, 0, 0), the one wrong index is the sole reason for a
        // command to do nothing.
        Clip& clip = Access::project(*c).tracks[0].clips[0];
        clip.effects = {effectOf("tint")};
        clip.audioEffects = {effectOf("tint")};
        checkNoEdit(*c, command);
    }

    void effectFromCatalogEntry_data()
    {
        QTest::addColumn<QVariantMap>("overrides");
        QTest::addColumn<QVariantMap>("expected");

        // The spec's default wins over the fixed "amount" of 0.1, and "mode" comes from the fixed
        // values. As switches, 0.6 is on and 0.5 is off, so on means above one half.
        QTest::newRow("defaults") << QVariantMap{}
                                  << QVariantMap{{"mode", "fast"}, {"amount", 0.25}, {"on", true}, {"off", false}};
        // "on" and "off" swap states through 0.2 and 0.9, and "extra" is left out because no spec
        // declares it.
        QTest::newRow("overrides within the range, switches as switches")
            << QVariantMap{{"amount", 0.75}, {"on", 0.2}, {"off", 0.9}, {"extra", 1.0}}
            << QVariantMap{{"mode", "fast"}, {"amount", 0.75}, {"on", false}, {"off", true}};
        // 1e300 is cut to the top of the range, 1.0. "strong" is no number, so "off" takes its
        // default of 0.5 and reads false.
        QTest::newRow("an override past the range is clamped, one that is no number falls back")
            << QVariantMap{{"amount", 1e300}, {"off", "strong"}}
            << QVariantMap{{"mode", "fast"}, {"amount", 1.0}, {"on", true}, {"off", false}};
    }

    void effectFromCatalogEntry()
    {
        QFETCH(QVariantMap, overrides);
        QFETCH(QVariantMap, expected);

        EffectPresetEntry entry;
        entry.id = QStringLiteral("tint");
        entry.filterName = QStringLiteral("hue");
        // "mode" has no spec and is passed on as it stands. "amount" has one, so its spec decides.
        entry.fixedParams = {{"mode", "fast"}, {"amount", 0.1}};
        EffectParamSpec amount;
        amount.key = QStringLiteral("amount");
        amount.defaultValue = 0.25;
        EffectParamSpec on;
        on.key = QStringLiteral("on");
        on.isBool = true;
        on.defaultValue = 0.6;
        EffectParamSpec off = on;
        off.key = QStringLiteral("off");
        off.defaultValue = 0.5;
        entry.params = {amount, on, off};

        const Effect effect = ornik::effectFromCatalogEntry(entry, overrides);
        QCOMPARE(effect.name, QStringLiteral("hue"));
        QCOMPARE(effect.catalogId, QStringLiteral("tint"));
        QCOMPARE(QVariantMap(effect.parameters), expected);
        // Types are compared by themselves, as a map holding 1.0 in place of true would still
        // compare equal.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(effect.parameters.value(it.key()).typeId(), it.value().typeId());
        QVERIFY(effect.paramKeyframes.isEmpty());
    }
};

QTEST_MAIN(TestAppControllerTransitions)
#include "tst_appcontroller_transitions.moc"
