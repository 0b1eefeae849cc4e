/*
 * Checks the timeline helpers that snap a time, find a free start for a clip, choose or insert
 * tracks, work out clip lengths and rebase clip layout. Snapping and start resolution are driven
 * by tables, whose rows are small projects built from lists of clips per track. The remaining
 * tests call the helpers directly, and the track test changes one project step by step, so its
 * checks depend on their order. Times are in microseconds.
 */
#include "model/TimelineOps.h"

#include <QtTest>

using namespace ornik;
using Targets = QList<TimeUs>;

namespace {

// The clip covers start up to start plus duration; the other fields keep their defaults.
Clip clipAt(TimeUs start, TimeUs duration, ClipType type = ClipType::Video)
{
    Clip c;
    c.type = type;
    c.timelineStartUs = start;
    c.timelineDurationUs = duration;
    return c;
}

// Makes one track per inner list and keeps the clips in the order given, unsorted, which some rows
// rely on. A new Project already has a track, so the list is cleared first to make track indexes
// match the argument.
Project projectWith(QList<QList<Clip>> clipsPerTrack)
{
    Project p;
    p.tracks.clear();
    for (const QList<Clip>& clips : clipsPerTrack) {
        Track t;
        t.clips = clips;
        p.tracks.append(t);
    }
    return p;
}

} // namespace

class TestTimelineOps : public QObject
{
    Q_OBJECT

private slots:
    void snap_data();
    void snap();
    void resolveStart_data();
    void resolveStart();
    void trackTypes();
    void tracks();
    void lengths();
    void rebaseLayout();
};

// The nearest target closer than 150000 wins. On equal distance the order decides: 0, the
// playhead, clip edges by track and then by position in the clip list, and last the extra targets.
// A playhead at 9000000 is out of reach of the times tested, which keeps it from taking part.
void TestTimelineOps::snap_data()
{
    QTest::addColumn<Project>("project");
    QTest::addColumn<qint64>("t");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<qint64>("playhead");
    QTest::addColumn<Targets>("extra");
    QTest::addColumn<qint64>("expected");

    // The inner braces make one empty track, not a project without tracks.
    const Project empty = projectWith({{}});
    // Negative times become 0 even with snapping off.
    QTest::newRow("off negative") << empty << qint64(-5) << false << qint64(0) << Targets{} << qint64(0);
    QTest::newRow("off keeps t") << empty << qint64(123) << false << qint64(100) << Targets{} << qint64(123);
    QTest::newRow("on -100000") << empty << qint64(-100000) << true << qint64(9000000) << Targets{} << qint64(0);
    // Much further from 0 than the snap distance, yet still 0, because a result can't be negative.
    QTest::newRow("on -500000") << empty << qint64(-500000) << true << qint64(9000000) << Targets{} << qint64(0);

    const Project edge = projectWith({{clipAt(1000000, 1000000)}});
    // The limit is exclusive: 149999 from the clip start snaps, 150000 stays where it is.
    QTest::newRow("149999 snaps") << edge << qint64(1149999) << true << qint64(9000000) << Targets{} << qint64(1000000);
    QTest::newRow("150000 does not") << edge << qint64(1150000) << true << qint64(9000000) << Targets{}
                                     << qint64(1150000);
    QTest::newRow("clip end") << edge << qint64(1900000) << true << qint64(9000000) << Targets{} << qint64(2000000);

    // Both targets are 50000 away, so this row tests the order and not the distance.
    QTest::newRow("0 beats playhead") << empty << qint64(50000) << true << qint64(100000) << Targets{} << qint64(0);
    const Project near = projectWith({{clipAt(1100000, 500000)}});
    QTest::newRow("playhead beats clip") << near << qint64(1000000) << true << qint64(900000) << Targets{}
                                         << qint64(900000);
    const Project twoTracks = projectWith({{clipAt(1100000, 500000)}, {clipAt(900000, 500000)}});
    QTest::newRow("upper track wins") << twoTracks << qint64(1000000) << true << qint64(9000000) << Targets{}
                                      << qint64(1100000);
    // The clip at 1100000 and the end of the last clip, 850000 + 50000 = 900000, are both 100000
    // away. The first of them in the list wins, although it lies later in time.
    const Project twoClips = projectWith({{clipAt(5000000, 100000), clipAt(1100000, 500000), clipAt(850000, 50000)}});
    QTest::newRow("earlier clip wins") << twoClips << qint64(1000000) << true << qint64(9000000) << Targets{}
                                       << qint64(1100000);
    QTest::newRow("clip beats extra") << near << qint64(1000000) << true << qint64(9000000) << Targets{900000}
                                      << qint64(1100000);
    // The order matters for ties alone: an extra target 10000 away beats a clip edge 100000 away.
    QTest::newRow("extra when nearer") << near << qint64(1000000) << true << qint64(9000000) << Targets{990000}
                                       << qint64(990000);
}

void TestTimelineOps::snap()
{
    QFETCH(Project, project);
    QFETCH(qint64, t);
    QFETCH(bool, enabled);
    QFETCH(qint64, playhead);
    QFETCH(Targets, extra);
    QFETCH(qint64, expected);
    QCOMPARE(snapTime(project, t, enabled, playhead, extra), expected);
}

// A start that doesn't fit moves later, never earlier, until the clip is free of the others on its
// track. The ignore column is the index of the clip being placed, or -1 for none.
void TestTimelineOps::resolveStart_data()
{
    QTest::addColumn<Project>("project");
    QTest::addColumn<int>("ignore");
    QTest::addColumn<qint64>("desired");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<bool>("snapOn");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("empty track") << projectWith({{}}) << -1 << qint64(-300) << qint64(1000) << false << qint64(0);
    // The clips are stored out of time order on purpose. A length of 1000000 wanted at 1000000 is
    // pushed to 2000000 by the clip at 0, where it would hit the one at 2500000, and so on to
    // 4000000. A search that trusted the list order could miss one of the two.
    const Project two = projectWith({{clipAt(2500000, 1500000), clipAt(0, 2000000)}});
    QTest::newRow("pushed past both") << two << -1 << qint64(1000000) << qint64(1000000) << false << qint64(4000000);
    // A clip may touch its neighbours: from 2000000 to 2500000 it fills the gap exactly.
    QTest::newRow("fits the gap") << two << -1 << qint64(1000000) << qint64(500000) << false << qint64(2000000);
    QTest::newRow("never earlier") << two << -1 << qint64(2100000) << qint64(100000) << false << qint64(2100000);
    const Project alone = projectWith({{clipAt(0, 1000000), clipAt(3000000, 1000000)}});
    // Without its own index to ignore, the clip would collide with itself and be pushed to its own
    // end, 4000000, as the last row shows.
    QTest::newRow("own index stays") << alone << 1 << qint64(3000000) << qint64(1000000) << false << qint64(3000000);
    QTest::newRow("own index stays snapping") << alone << 1 << qint64(3000000) << qint64(1000000) << true
                                              << qint64(3000000);
    QTest::newRow("without ignore it moves") << alone << -1 << qint64(3000000) << qint64(1000000) << false
                                             << qint64(4000000);
}

void TestTimelineOps::resolveStart()
{
    QFETCH(Project, project);
    QFETCH(int, ignore);
    QFETCH(qint64, desired);
    QFETCH(qint64, duration);
    QFETCH(bool, snapOn);
    QFETCH(qint64, expected);
    // The track is passed as well as the project, and ignore is an index into that track. The
    // playhead at 9000000 is too far away to affect the snapping row.
    QCOMPARE(resolveClipStart(project, project.tracks[0], ignore, desired, duration, snapOn, 9000000, {}), expected);
}

// Clip types are given as numbers, so the table also pins the numeric values of the enum. Images
// and shapes share a track type, and 6 and -1 come out as Video.
void TestTimelineOps::trackTypes()
{
    const QList<std::pair<int, TrackType>> table{{0, TrackType::Video}, {1, TrackType::Audio}, {2, TrackType::Shape},
                                                 {3, TrackType::Text},  {4, TrackType::Subtitle}, {5, TrackType::Shape},
                                                 {6, TrackType::Video}, {-1, TrackType::Video}};
    for (const auto& [clipType, trackType] : table)
        QCOMPARE(trackTypeForClipType(ClipType(clipType)), trackType);
}

void TestTimelineOps::tracks()
{
    // A new project has a single track, which serves video, so looking for an audio track gives
    // -1.
    Project p;
    QCOMPARE(defaultTrackForClipType(p, ClipType::Audio), -1);
    QCOMPARE(defaultTrackForClipType(p, ClipType::Video), 0);
    // With false the missing track is added at the end, index 1; with true, as for the image
    // below, it goes in at index 0 and moves the others down.
    QCOMPARE(ensureTrackForClipType(p, ClipType::Audio, false), 1);
    QCOMPARE(p.tracks[1].type, TrackType::Audio);
    QCOMPARE(ensureTrackForClipType(p, ClipType::Audio, true), 1); // found, nothing added
    QCOMPARE(ensureTrackForClipType(p, ClipType::Image, true), 0);
    QCOMPARE(p.tracks[0].type, TrackType::Shape);
    QCOMPARE(defaultTrackForClipType(p, ClipType::Shape), 0);
    QCOMPARE(p.tracks.size(), 3);

    // Indexes out of range are limited: 99 appends after the three tracks and -4 inserts at 0.
    QCOMPARE(insertTrackAboveForClipType(p, 99, ClipType::Text), 3);
    QCOMPARE(p.tracks.last().type, TrackType::Text);
    QCOMPARE(insertTrackAboveForClipType(p, -4, ClipType::Subtitle), 0);
    QCOMPARE(p.tracks[0].type, TrackType::Subtitle);
    QCOMPARE(p.tracks[1].type, TrackType::Shape); // moved down by one
    // Inserts a new track even though an audio track exists, unlike ensureTrackForClipType, which
    // reuses one.
    QCOMPARE(insertTrackAtTopForClipType(p, ClipType::Audio), 0);
    // A reference into the track list, valid only until the next insertion, so no track may be
    // added after this line.
    const Track& fresh = p.tracks[0];
    QCOMPARE(fresh.heightScale, 1.0);
    QVERIFY(!fresh.muted && !fresh.hidden && !fresh.locked && !fresh.showWaveform);
    QVERIFY(fresh.clips.isEmpty() && fresh.transitions.isEmpty());
}

// Five seconds is the fallback for no asset, for an image whatever its stored duration, and for a
// video whose duration isn't set.
void TestTimelineOps::lengths()
{
    QCOMPARE(clipDurationForAsset(nullptr), TimeUs(5000000));
    MediaAsset image;
    image.kind = MediaKind::Image;
    image.durationUs = 40000;
    QCOMPARE(clipDurationForAsset(&image), TimeUs(5000000));
    MediaAsset unknown;
    unknown.kind = MediaKind::Video;
    QCOMPARE(clipDurationForAsset(&unknown), TimeUs(5000000));
    unknown.durationUs = 7000000;
    QCOMPARE(clipDurationForAsset(&unknown), TimeUs(7000000));

    Project p;
    unknown.id = "v";
    p.addAsset(unknown);
    Clip media;
    media.assetId = "v";
    QCOMPARE(sourceDurationForClip(p, media), TimeUs(7000000));
    Clip shape;
    shape.type = ClipType::Shape;
    // The id matches no asset, and the shape still gets the five-second length.
    shape.assetId = "missing";
    QCOMPARE(sourceDurationForClip(p, shape), TimeUs(5000000));
    Clip text;
    text.type = ClipType::Text;
    // The two lengths differ so that the result shows which one counts: 4000000 from the timeline,
    // not 3000000 from the source.
    text.srcOutUs = 3000000;
    text.timelineDurationUs = 4000000;
    QCOMPARE(sourceDurationForClip(p, text), TimeUs(4000000));
}

// Both calls start from copies of the same project, so the second isn't affected by the sizes and
// positions the first one set.
void TestTimelineOps::rebaseLayout()
{
    Project p;
    Clip visual = clipAt(0, 1000);
    visual.x.setKeyframe(0, 100.0);
    // The hold flag, the handle and the disabled state are set so that the checks can tell a key
    // moved in place from one built anew.
    visual.x.keyframes[0].hold = true;
    visual.x.keyframes[0].outDx = 5.0;
    visual.x.setKeyframe(500, 300.0);
    visual.x.enabled = false;
    visual.width.setKeyframe(0, 640.0);
    // An audio clip on a video track and, below, a video clip on an audio track: both must stay
    // untouched, so clip type and track type each matter.
    Clip audioOnVideo = clipAt(0, 1000, ClipType::Audio);
    p.tracks[0].clips = {visual, audioOnVideo};
    Track audio;
    audio.type = TrackType::Audio;
    audio.clips = {clipAt(0, 1000, ClipType::Video)};
    p.tracks.append(audio);

    Project seeded = p;
    // An offset of 1e-12 counts as none: y gets no key, and x keeps its keys and stays disabled.
    rebaseClipLayout(seeded, 1920, 1080, 0.0, 1e-12);
    const Clip& s = seeded.tracks[0].clips[0];
    QCOMPARE(s.width.evaluateAt(0), 640.0);          // had keys: kept
    QCOMPARE(s.height.keyframes.value(0).value, 1080.0); // seeded
    QCOMPARE(s.x, visual.x);                          // untouched
    QVERIFY(s.y.keyframes.isEmpty());
    QCOMPARE(seeded.tracks[0].clips[1], audioOnVideo);
    QCOMPARE(seeded.tracks[1], audio);

    Project shifted = p;
    rebaseClipLayout(shifted, 1920, 1080, 40.0, 10.0);
    const Clip& c = shifted.tracks[0].clips[0];
    // A real offset switches the disabled x animation on, so that its shifted keys take effect.
    QVERIFY(c.x.enabled);
    // The offset is subtracted from each key: 100 - 40 = 60 here and 300 - 40 = 260 at time 500.
    // Keys are looked up by time, not by position.
    QCOMPARE(c.x.keyframes.value(0).value, 60.0);
    QVERIFY(c.x.keyframes.value(0).hold);
    QCOMPARE(c.x.keyframes.value(0).outDx, 5.0);
    QCOMPARE(c.x.keyframes.value(500).value, 260.0);
    // y had no keys, so it gets one at time 0 that carries the offset, -10.
    QCOMPARE(c.y.keyframes.size(), 1);
    QCOMPARE(c.y.keyframes.value(0).value, -10.0);
    QCOMPARE(shifted.tracks[1], audio);
}

QTEST_GUILESS_MAIN(TestTimelineOps)
#include "tst_timelineops.moc"
