/*
 * Checks both ways of cutting clips: at the playhead, across all tracks, and at a given time in
 * one named clip, along with its linked partners. Each test builds a small timeline, notes the
 * clip ids, makes the cut and compares a compact text picture of the tracks. Left halves keep
 * their ids, while right halves get new ones and so appear as "*". A probe set up just before the
 * cut tells whether it left nothing behind or exactly one undo step.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;
using controllertest::clipOf;

namespace {

// Set only when the playhead cuts no clip at all; a linked partner that can't be cut doesn't
// trigger it if another clip is cut.
const QString kNothingToSplit = QStringLiteral("Nothing to split here — move to a clip first");

// Every track's clips as "id:start-end" in ms, track by track; ids not among `originals` show as "*".
QString layout(AppController& c, const QSet<QString>& originals)
{
    // Cutting a clip "V" on [1 s, 5 s) at 2 s gives "V:1000-2000,*:2000-5000". Times are divided
    // as integers, so any part below a millisecond is dropped.
    QStringList tracks;
    for (const Track& track : Access::project(c).tracks) {
        QStringList clips;
        for (const Clip& clip : track.clips)
            clips.append(QStringLiteral("%1:%2-%3")
                             .arg(originals.contains(clip.id) ? clip.id : QStringLiteral("*"))
                             .arg(clip.timelineStartUs / 1000)
                             .arg(clip.timelineEndUs() / 1000));
        tracks.append(clips.join(','));
    }
    return tracks.join('|');
}

// Being a set, it merges duplicates, so its size can reveal two clips sharing one id.
QSet<QString> idsOf(AppController& c)
{
    QSet<QString> ids;
    for (const Track& track : Access::project(c).tracks) {
        for (const Clip& clip : track.clips)
            ids.insert(clip.id);
    }
    return ids;
}

} // namespace

class TestAppControllerSplit : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_split"));
    }

    void splitAtPlayhead_data()
    {
        QTest::addColumn<QList<Track>>("tracks");
        QTest::addColumn<TimeUs>("playheadUs");
        QTest::addColumn<QString>("expected"); // empty: nothing cut, the message set

        // The clip covers 1 s to 5 s. A cut on either edge would leave an empty half, and one at
        // 1.05 s a left half of 50 ms, so these rows expect a refusal.
        const QList<Track> only{trackOf(TrackType::Video, {clipOf("V", kSecond, 4 * kSecond)})};
        QTest::newRow("on the start") << only << kSecond << QString();
        QTest::newRow("on the end") << only << 5 * kSecond << QString();
        QTest::newRow("50 ms after the start") << only << kSecond + 50000 << QString();
        QTest::newRow("no tracks") << QList<Track>{} << kSecond << QString();
        QTest::newRow("inside") << only << 2 * kSecond << "V:1000-2000,*:2000-5000";
        // The playhead cuts through every track, linked or not. "W" starts only at 6 s and stays
        // whole.
        QTest::newRow("two unlinked clips on two tracks")
            << QList<Track>{trackOf(TrackType::Video, {clipOf("V", 0, 5 * kSecond), clipOf("W", 6 * kSecond, kSecond)}),
                            trackOf(TrackType::Audio, {clipOf("A", kSecond, 5 * kSecond, ClipType::Audio)})}
            << 2 * kSecond << "V:0-2000,*:2000-5000,W:6000-7000|A:1000-2000,*:2000-6000";
        // The partner's cut is refused (it would leave 50 ms): it stays whole, the video is still cut.
        QTest::newRow("partner too short to cut")
            << QList<Track>{trackOf(TrackType::Video, {linked(clipOf("V", 0, 5 * kSecond), "L")}),
                            trackOf(TrackType::Audio, {linked(clipOf("A", 0, 2050000, ClipType::Audio), "L")})}
            << 2 * kSecond << "V:0-2000,*:2000-5000|A:0-2050";
    }

    void splitAtPlayhead()
    {
        QFETCH(QList<Track>, tracks);
        QFETCH(TimeUs, playheadUs);
        QFETCH(QString, expected);
        auto controller = fixture.make();
        AppController& c = *controller;
        build(c, tracks);
        // Must be read between the build and the cut, since the layout tells old clips from new
        // ones by this set.
        const QSet<QString> originals = idsOf(c);
        // The row without tracks has no clip to select.
        if (!tracks.isEmpty())
            c.selectClip(0, 0);
        const QVariantList selection = c.selection();
        c.setPlayheadUs(playheadUs);
        // Made last, so that building, selecting and moving the playhead stay out of what it
        // observes.
        const EditProbe probe(c);

        c.splitAtPlayhead();
        // The selection survives a successful cut as well as a refused one.
        QCOMPARE(c.selection(), selection);
        if (expected.isEmpty()) {
            QCOMPARE(c.lastMessage(), kNothingToSplit);
            probe.expectNothing();
            return;
        }
        QCOMPARE(layout(c, originals), expected);
        QCOMPARE(c.lastMessage(), QString());
        probe.expectOneStep("Split at current time");
    }

    void splitAtPlayheadCutsALinkedPairOnce()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Clip video = linked(clipOf("V", 2 * kSecond, 4 * kSecond), "L");
        // Set so that the check below can show the right half inheriting it.
        video.suppressEmbeddedAudio = true;
        build(c, {trackOf(TrackType::Video, {video}),
                  trackOf(TrackType::Audio, {linked(clipOf("A", 2 * kSecond, 4 * kSecond, ClipType::Audio), "L")})});
        c.setPlayheadUs(3 * kSecond);
        const EditProbe probe(c);

        // Both clips lie under the playhead and each is the other's partner. Handling them one by
        // one and following links each time would cut the pair twice.
        c.splitAtPlayhead();
        QCOMPARE(layout(c, {"V", "A"}), QString("V:2000-3000,*:3000-6000|A:2000-3000,*:3000-6000"));
        const Clip& videoRight = clipAt(c, 0, 1);
        const Clip& audioRight = clipAt(c, 1, 1);
        // The left halves stay linked under the old id, while the right halves form a new pair
        // with an id of their own.
        QCOMPARE(clipAt(c, 0, 0).linkId, QString("L"));
        QCOMPARE(clipAt(c, 1, 0).linkId, QString("L"));
        QCOMPARE(videoRight.linkId.size(), 36);
        QCOMPARE(audioRight.linkId, videoRight.linkId);
        QVERIFY(videoRight.suppressEmbeddedAudio);
        // Two old and two new ids make four only if the right halves differ from the originals and
        // from each other.
        QCOMPARE(QSet<QString>({videoRight.id, audioRight.id, "V", "A"}).size(), 4);
        probe.expectOneStep("Split at current time");
    }

    void splitClipAt_data()
    {
        QTest::addColumn<QList<Track>>("tracks");
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<int>("clipIndex");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected"); // empty: refused

        const QList<Track> two{trackOf(TrackType::Video, {clipOf("A", 0, 4 * kSecond), clipOf("B", 5 * kSecond, 3 * kSecond)})};
        // "B" keeps its time of 5 s to 8 s; what shifts is its index, from 1 to 2, as the new half
        // goes in before it.
        QTest::newRow("later clips shift") << two << 0 << 0 << 1.5 << "A:0-1500,*:1500-4000,B:5000-8000";
        QTest::newRow("on the start") << two << 0 << 1 << 5.0 << QString();
        QTest::newRow("on the end") << two << 0 << 0 << 4.0 << QString();
        QTest::newRow("outside the clip") << two << 0 << 0 << 6.0 << QString();
        // At 30 fps: frame 2, 66,667 us.
        QTest::newRow("left part under 100 ms") << two << 0 << 0 << 0.06 << QString();
        // "B" ends at 8 s. At 30 fps the frames around 7.95 s are at 7.933 s and 7.967 s, and
        // either leaves less than 100 ms on the right.
        QTest::newRow("right part under 100 ms") << two << 0 << 1 << 7.95 << QString();
        QTest::newRow("no such clip") << two << 0 << 2 << 1.0 << QString();
        QTest::newRow("no such track") << two << 1 << 0 << 1.0 << QString();
        QTest::newRow("not a number") << two << 0 << 0 << qQNaN() << QString();

        // The partner sits on the same track before the clip cut: both right halves land next to theirs.
        const QList<Track> linkedPair{
            trackOf(TrackType::Video, {linked(clipOf("P", 0, 4 * kSecond), "L"), clipOf("X", 5 * kSecond, kSecond),
                                       linked(clipOf("V", 0, 4 * kSecond), "L")}),
            trackOf(TrackType::Audio, {linked(clipOf("A", 0, 4 * kSecond, ClipType::Audio), "L")})};
        // "V" is at index 2. Cutting "P" inserts a half at index 1, after which index 2 is "X" and
        // "V" is at 3, so a cut that kept using the old index would hit the wrong clip.
        QTest::newRow("linked partners follow") << linkedPair << 0 << 2 << 1.0
                                                << "P:0-1000,*:1000-4000,X:5000-6000,V:0-1000,*:1000-4000|"
                                                   "A:0-1000,*:1000-4000";
    }

    void splitClipAt()
    {
        QFETCH(QList<Track>, tracks);
        QFETCH(int, trackIndex);
        QFETCH(int, clipIndex);
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        auto controller = fixture.make();
        AppController& c = *controller;
        build(c, tracks);
        const QSet<QString> originals = idsOf(c);
        const EditProbe probe(c);

        c.splitClipAt(trackIndex, clipIndex, seconds);
        // A refusal here is judged by the probe alone; no message is compared.
        if (expected.isEmpty()) {
            probe.expectNothing();
            return;
        }
        QCOMPARE(layout(c, originals), expected);
        // Every right half has an id of its own; all right halves of a group share one new link id.
        QSet<QString> rightLinkIds;
        for (const Track& track : Access::project(c).tracks) {
            for (const Clip& clip : track.clips) {
                if (!originals.contains(clip.id)) {
                    QCOMPARE(clip.id.size(), 36);
                    rightLinkIds.insert(clip.linkId);
                }
            }
        }
        // In rows without links there is a single right half, so the set has one entry whatever
        // that link id is.
        QCOMPARE(rightLinkIds.size(), 1);
        // Each "*" must add one id to the set. For the linked group that is 4 originals + 3 right
        // halves = 7; a reused id would make the set smaller.
        QCOMPARE(idsOf(c).size(), originals.size() + int(layout(c, originals).count('*')));
        // Cutting the partners belongs to the same step, so one undo covers the whole group.
        probe.expectOneStep("Split clip");
    }
};

QTEST_MAIN(TestAppControllerSplit)
#include "tst_appcontroller_split.moc"
