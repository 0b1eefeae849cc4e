/*
 * Tests how a transition is found from the clip it leaves, when one can be added, how it is
 * selected, and the map that describes it. The lookup starts with the clip's right-hand neighbour;
 * a stored transition counts only if it joins the clip to that neighbour, and selecting a
 * transition follows the same rule. The map takes its times from the two clips and its label and
 * parameters from the transition catalog. The test package "soft_wipe" therefore has to be written
 * and loaded in initTestCase() before the map tests run.
 */
#include "controller/AppController.h"
#include "controller/AppControllerSelectionInternal.h"

#include "addons/TransitionCatalog.h"
#include "model/Project.h"

#include "addons/TestPackageFiles.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;
using Counts = QMap<QString, int>;

namespace {

// Parameters are left unset, so a map made from the result shows the defaults of the package.
Transition transitionOf(const QString& id, const QString& from, const QString& to, const QString& kind = "crossfade",
                        TimeUs durationUs = 500000)
{
    Transition transition;
    transition.id = id;
    transition.fromClipId = from;
    transition.toClipId = to;
    transition.kind = kind;
    transition.durationUs = durationUs;
    return transition;
}

// Comparing the full key list makes an unexpected extra key fail as well as a missing one.
QStringList sortedKeys(const QVariantMap& map)
{
    QStringList keys = map.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

class TestAppControllerSelectionTransitions : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // A member, so that the package files stay on disk until the last test has run.
    QTemporaryDir packages;
    ControllerFixture fixture;

private slots:
    // Runs once before the other slots. If a check in here fails, Qt Test runs none of the tests,
    // so they never see a catalog without the package.
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_selection_transitions"));

        QJsonObject manifest = test::transitionManifest(QStringLiteral("soft_wipe"));
        manifest.insert("displayName", "Soft wipe");
        // One ranged number and one bool. The bool has the default 0.7, neither 0 nor 1, so that
        // the map test can tell the raw default from the value shown as true.
        manifest.insert("parameters",
                        QJsonArray{QJsonObject{{"key", "softness"}, {"label", "Softness"}, {"min", 0}, {"max", 1},
                                               {"default", 0.5}},
                                   QJsonObject{{"key", "invert"}, {"label", "Invert"}, {"type", "bool"}, {"min", 0},
                                               {"max", 1}, {"default", 0.7}}});
        QVERIFY(test::writeTransitionPackage(packages.filePath("soft_wipe"), manifest));
        reloadTransitionCatalog({packages.path()});
        QVERIFY(transitionDefForId(QStringLiteral("soft_wipe")));
    }

    // The neighbour is the clip with the smallest start among those that start no earlier than the
    // clip itself and at most 1,000 us after its end. The name "cN" gives the place in
    // otherStarts; an empty name means no neighbour.
    void rightHandNeighbour_data()
    {
        QTest::addColumn<QList<TimeUs>>("otherStarts");
        QTest::addColumn<QString>("expectedTo");
        // The clip itself spans [1 s, 2 s); every other clip is 0.5 s long.
        QTest::newRow("touching") << QList<TimeUs>{2 * kSecond} << "c0";
        // The limit is inclusive: the clip ends at 2,000,000 us, so 2,001,000 still counts and
        // 2,001,001 in the next row does not.
        QTest::newRow("1,000 us after the end") << QList<TimeUs>{2 * kSecond + 1000} << "c0";
        QTest::newRow("1,001 us after the end") << QList<TimeUs>{2 * kSecond + 1001} << "";
        // This clip spans [0.5 s, 1 s) and touches the start of the clip, not its end.
        QTest::newRow("starting before it") << QList<TimeUs>{kSecond / 2} << "";
        // Both qualify, c0 at 2 s and c1 at 1.5 s. The earlier start wins, although c1 is later in
        // the list and overlaps the clip.
        QTest::newRow("smallest start, not list order") << QList<TimeUs>{2 * kSecond, kSecond + kSecond / 2} << "c1";
        QTest::newRow("equal starts: lower index") << QList<TimeUs>{kSecond + 5, kSecond + 5} << "c0";
        // c0 at 3 s lies beyond the limit and c1 at 0 starts too early, which leaves c2 at 2 s.
        QTest::newRow("only the touching one qualifies")
            << QList<TimeUs>{3 * kSecond, 0, 2 * kSecond} << "c2";
    }
    void rightHandNeighbour()
    {
        QFETCH(QList<TimeUs>, otherStarts);
        QFETCH(QString, expectedTo);
        auto controller = fixture.make();
        AppController& c = *controller;
        Track& track = Access::project(c).tracks[0];
        // Every other clip gets a transition from "self", so which one transitionBetweenClips()
        // returns depends only on the neighbour chosen.
        for (int i = 0; i < otherStarts.size(); ++i) {
            const QString id = QStringLiteral("c%1").arg(i);
            track.clips.append(clipOf(id, otherStarts.at(i), kSecond / 2));
            track.transitions.append(transitionOf("t" + id, "self", id));
        }
        // Appended last, so the other clips keep the indices their names carry and "self" has the
        // highest one.
        track.clips.append(clipOf("self", kSecond, kSecond));
        const int self = int(track.clips.size()) - 1;

        // "c2" becomes index 2, and an empty name becomes -1.
        QCOMPARE(transitionNeighbourIndex(track, self), expectedTo.isEmpty() ? -1 : int(expectedTo.mid(1).toInt()));
        const QVariantMap map = c.transitionBetweenClips(0, self);
        QCOMPARE(map.value("toClipId").toString(), expectedTo);
        QCOMPARE(map.isEmpty(), expectedTo.isEmpty());
        // A transition out of the clip is offered exactly when it has that neighbour, on a video or
        // shape track only.
        QCOMPARE(c.canAddOutgoingTransition(0, self), !expectedTo.isEmpty());
        // Changes the type of the same track in place: a shape track behaves like the video track,
        // while text and audio tracks refuse even with a neighbour.
        for (const TrackType type : {TrackType::Shape, TrackType::Text, TrackType::Audio}) {
            track.type = type;
            QCOMPARE(c.canAddOutgoingTransition(0, self), type == TrackType::Shape && !expectedTo.isEmpty());
        }
        QVERIFY(!c.canAddOutgoingTransition(0, self + 1));
        QVERIFY(!c.canAddOutgoingTransition(1, 0));
    }

    void transitionBetweenClipsTakesTheFirstJoiningTransition()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Track& track = Access::project(c).tracks[0];
        // In time "a" is [0, 1 s), "n" [0.5 s, 1.5 s) and "b" [1 s, 2 s). The neighbour of "a" is
        // "n", so the transition from "a" to "b" is passed over although it is stored first and
        // those two clips touch. Of the two that lead to "n", the first stored one is taken.
        track.clips = {clipOf("b", kSecond, kSecond), clipOf("a", 0, kSecond), clipOf("n", kSecond / 2, kSecond)};
        track.transitions = {transitionOf("other", "a", "b"), transitionOf("first", "a", "n"),
                             transitionOf("second", "a", "n")};
        QCOMPARE(c.transitionBetweenClips(0, 1).value("id").toString(), QStringLiteral("first"));

        // "b" has no neighbour; the neighbour of "n" is "b", with no transition from "n".
        QCOMPARE(c.transitionBetweenClips(0, 0), QVariantMap());
        QCOMPARE(c.transitionBetweenClips(0, 2), QVariantMap());
        // One past the last track, one past the last clip, and a negative index for each.
        for (const ClipRef& bad : {ClipRef{1, 0}, ClipRef{0, 3}, ClipRef{-1, 0}, ClipRef{0, -1}})
            QCOMPARE(c.transitionBetweenClips(bad.trackIndex, bad.clipIndex), QVariantMap());
    }

    void selectTransition()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Project& project = Access::project(c);
        Clip v0 = clipOf("v0", 0, 2 * kSecond);
        Clip a0 = clipOf("a0", 0, 2 * kSecond);
        a0.type = ClipType::Audio;
        v0.linkId = a0.linkId = QStringLiteral("link");
        project.tracks[0].clips = {v0, clipOf("v1", 2 * kSecond, kSecond), clipOf("v2", 3 * kSecond, kSecond)};
        project.tracks[0].transitions = {transitionOf("t", "v0", "v1")};
        Track audio;
        audio.type = TrackType::Audio;
        audio.clips = {a0};
        project.tracks.append(audio);
        // Starts from the audio clip, which also lists its partner "v0". The selection of the
        // transition then has to move the primary and shorten the list to one pair.
        c.selectClip(1, 0);
        ControllerSignalCounts counts(c);

        // v1 has a neighbour but no transition to it; v2 and a0 have no neighbour.
        for (const ClipRef& ref : {ClipRef{0, 1}, ClipRef{0, 2}, ClipRef{1, 0}, ClipRef{2, 0}})
            c.selectTransition(ref.trackIndex, ref.clipIndex);
        // A refused call sends no signal and selects no transition.
        QCOMPARE(counts.take(), Counts());
        QCOMPARE(c.selectedTransitionTrack(), -1);

        c.selectTransition(0, 0);
        QCOMPARE(counts.take(), Counts({{"selectionChanged", 1}, {"selectedClipDataChanged", 1},
                                        {"editCapabilitiesChanged", 1}, {"selectedTransitionDataChanged", 1}}));
        QCOMPARE(c.selectedTrack(), 0);
        QCOMPARE(c.selectedClip(), 0);
        QCOMPARE(c.selectedTransitionTrack(), 0);
        // The selected transition is held as its track and the index of its left clip, not as a
        // transition id.
        QCOMPARE(c.selectedTransitionLeftClip(), 0);
        QCOMPARE(Access::selectionPairs(c), QList<ClipRef>({{0, 0}})); // without the linked partner
        QCOMPARE(c.selectedTransitionData().value("id").toString(), QStringLiteral("t"));
        QCOMPARE(c.selectedTransitionData(), c.transitionBetweenClips(0, 0));

        // Only the transition is deselected; the clip stays selected, so a single signal is
        // expected. The second call below finds nothing to clear and sends none.
        c.clearTransitionSelection();
        QCOMPARE(counts.take(), Counts({{"selectedTransitionDataChanged", 1}}));
        QCOMPARE(c.selectedTransitionTrack(), -1);
        QCOMPARE(c.selectedTransitionLeftClip(), -1);
        QCOMPARE(c.selectedTransitionData(), QVariantMap());
        QCOMPARE(Access::selectionPairs(c), QList<ClipRef>({{0, 0}}));
        c.clearTransitionSelection();
        QCOMPARE(counts.take(), Counts());
    }

    void mapOfOverlappingClips()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Track& track = Access::project(c).tracks[0];
        // Clip "a" spans [3 s, 4.5 s) and "b" [4 s, 6 s). They share [4 s, 4.5 s), which gives the
        // start 4.0, the end 4.5 and the duration 0.5 in seconds.
        track.clips = {clipOf("a", 3 * kSecond, kSecond + kSecond / 2), clipOf("b", 4 * kSecond, 2 * kSecond)};
        Transition wipe = transitionOf("w", "a", "b", "soft_wipe", 500000);
        // Only "softness" is stored, so its value is 0.8 beside the default 0.5, while "invert"
        // has to fall back to its default.
        wipe.parameters.insert("softness", 0.8);
        track.transitions = {wipe};

        const QVariantMap map = c.transitionBetweenClips(0, 0);
        QCOMPARE(sortedKeys(map), QStringList({"duration", "end", "fromClipId", "id", "kind", "label", "overlapping",
                                               "params", "start", "toClipId"}));
        QCOMPARE(map.value("id"), QVariant("w"));
        QCOMPARE(map.value("fromClipId"), QVariant("a"));
        QCOMPARE(map.value("toClipId"), QVariant("b"));
        QCOMPARE(map.value("kind"), QVariant("soft_wipe"));
        QCOMPARE(map.value("label"), QVariant("Soft wipe"));
        QCOMPARE(map.value("start"), QVariant(4.0));
        QCOMPARE(map.value("end"), QVariant(4.5));
        QCOMPARE(map.value("duration"), QVariant(0.5));
        QCOMPARE(map.value("overlapping"), QVariant(true));
        const QVariantList params = map.value("params").toList();
        QCOMPARE(params.size(), 2);
        QCOMPARE(params.at(0).toMap(), QVariantMap({{"key", "softness"}, {"label", "Softness"}, {"min", 0.0},
                                                    {"max", 1.0}, {"default", 0.5}, {"isBoolean", false},
                                                    {"value", 0.8}}));
        // Without a stored value the default 0.7 is used and, for a bool parameter, shown as true;
        // "default" itself stays the number from the manifest.
        QCOMPARE(params.at(1).toMap(), QVariantMap({{"key", "invert"}, {"label", "Invert"}, {"min", 0.0},
                                                    {"max", 1.0}, {"default", 0.7}, {"isBoolean", true},
                                                    {"value", true}}));
    }

    // Where the clips overlap, the window is the overlap: [3 s, 4 s) lasts 1 s, and the stored 0.3
    // s is not used.
    void mapWindow_data()
    {
        QTest::addColumn<TimeUs>("secondStart");
        QTest::addColumn<QString>("toClipId");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("overlapping");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("paramCount");
        // The first clip spans [0, 4 s); the stored duration is 0.3 s.
        QTest::newRow("overlap") << 3 * kSecond << "b" << "soft_wipe" << 3.0 << 4.0 << 1.0 << true << "Soft wipe" << 2;
        // Without an overlap the stored duration is split evenly around the cut at 4 s: 0.15 s to
        // each side gives 3.85 to 4.15.
        QTest::newRow("touching: centred on the cut")
            << 4 * kSecond << "b" << "soft_wipe" << 3.85 << 4.15 << 0.3 << false << "Soft wipe" << 2;
        // Without the second clip no window can be placed, so start and end are 0, while the
        // duration still shows the stored 0.3 s.
        QTest::newRow("incoming clip missing")
            << 3 * kSecond << "nobody" << "soft_wipe" << 0.0 << 0.0 << 0.3 << false << "Soft wipe" << 2;
        // A kind the catalog does not know is its own label and has no parameters; the times do
        // not depend on the catalog.
        QTest::newRow("kind without a package") << 3 * kSecond << "b" << "no_such" << 3.0 << 4.0 << 1.0 << true
                                                << "no_such" << 0;
    }
    void mapWindow()
    {
        QFETCH(TimeUs, secondStart);
        QFETCH(QString, toClipId);
        QFETCH(QString, kind);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, duration);
        QFETCH(bool, overlapping);
        QFETCH(QString, label);
        QFETCH(int, paramCount);
        Track track;
        track.clips = {clipOf("a", 0, 4 * kSecond), clipOf("b", secondStart, 2 * kSecond)};
        // Needs no controller or project: the times come from the track passed in, the label and
        // parameters from the catalog.
        const QVariantMap map = transitionToMap(track, transitionOf("t", "a", toClipId, kind, 300000));
        // All ten keys are present in every row, also when the clip or the package is missing.
        QCOMPARE(map.size(), 10);
        QCOMPARE(map.value("start").toDouble(), start);
        QCOMPARE(map.value("end").toDouble(), end);
        QCOMPARE(map.value("duration").toDouble(), duration);
        QCOMPARE(map.value("overlapping").toBool(), overlapping);
        QCOMPARE(map.value("label").toString(), label);
        // Checked apart from the size, because toList() on a missing value would also give an
        // empty list and pass the row that expects 0 parameters.
        QCOMPARE(map.value("params").typeId(), QMetaType::QVariantList);
        QCOMPARE(map.value("params").toList().size(), paramCount);
    }
};

QTEST_MAIN(TestAppControllerSelectionTransitions)
#include "tst_appcontroller_selection_transitions.moc"
