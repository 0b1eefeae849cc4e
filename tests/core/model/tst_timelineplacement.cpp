#include "model/TimelinePlacement.h"

#include <QtTest>

using namespace ornik;
using Refs = QList<ClipRef>;
using Starts = QList<TimeUs>;

Q_DECLARE_METATYPE(ClipRef)
Q_DECLARE_METATYPE(ornik::Project)

namespace {

constexpr TimeUs kSecond = 1000000;

Clip clipOf(const QString& id, TimeUs start, TimeUs duration, const QString& linkId = QString(),
            ClipType type = ClipType::Video)
{
    Clip c;
    c.id = id;
    c.type = type;
    c.linkId = linkId;
    c.timelineStartUs = start;
    c.timelineDurationUs = duration;
    return c;
}

Clip audioOf(const QString& id, TimeUs start, TimeUs duration, const QString& linkId = QString())
{
    return clipOf(id, start, duration, linkId, ClipType::Audio);
}

Project projectWith(const QList<QList<Clip>>& clipsPerTrack)
{
    Project p;
    p.tracks.clear();
    for (const QList<Clip>& clips : clipsPerTrack) {
        Track t;
        t.type = !clips.isEmpty() && clips.first().type == ClipType::Audio ? TrackType::Audio : TrackType::Video;
        t.clips = clips;
        p.tracks.append(t);
    }
    return p;
}

// Video 0-12 s linked to audio 0-12 s, another audio clip at 12-22 s.
Project partnerOverAudio()
{
    return projectWith({{clipOf("V", 0, 12 * kSecond, "L")},
                        {audioOf("P", 0, 12 * kSecond, "L"), audioOf("other", 12 * kSecond, 10 * kSecond)}});
}

// Two linked pairs side by side: V1 0-10 s and V2 10-20 s with their sounds A1 and A2.
Project twoPairs()
{
    return projectWith({{clipOf("V1", 0, 10 * kSecond, "L1"), clipOf("V2", 10 * kSecond, 10 * kSecond, "L2")},
                        {audioOf("A1", 0, 10 * kSecond, "L1"), audioOf("A2", 10 * kSecond, 10 * kSecond, "L2")}});
}

} // namespace

class TestTimelinePlacement : public QObject
{
    Q_OBJECT

private slots:
    void boundedStart_data()
    {
        QTest::addColumn<TimeUs>("start");
        QTest::addColumn<TimeUs>("duration");
        QTest::addColumn<TimeUs>("expected");
        QTest::newRow("inside") << TimeUs(5) << TimeUs(10) << TimeUs(5);
        QTest::newRow("negative") << TimeUs(-5) << TimeUs(10) << TimeUs(0);
        QTest::newRow("ends past the bound") << kMaxTimelineUs << kSecond << kMaxTimelineUs - kSecond;
        QTest::newRow("longer than the timeline") << TimeUs(7) << kMaxTimelineUs + 1 << TimeUs(0);
    }

    void boundedStart()
    {
        QFETCH(TimeUs, start);
        QFETCH(TimeUs, duration);
        QFETCH(TimeUs, expected);
        QCOMPARE(boundedStartUs(start, duration), expected);
    }

    // A group stops as a whole at 0 or at the timeline's end, so its clips keep their spacing.
    void groupShift_data()
    {
        QTest::addColumn<Refs>("group");
        QTest::addColumn<TimeUs>("delta");
        QTest::addColumn<TimeUs>("expected");
        const Refs both{{0, 0}, {1, 0}};
        QTest::newRow("free") << both << -kSecond << -kSecond;
        QTest::newRow("stops at 0 by the earliest clip") << both << -10 * kSecond << -2 * kSecond;
        QTest::newRow("stops at the end by the latest end")
            << both << kMaxTimelineUs << kMaxTimelineUs - 9 * kSecond;
        QTest::newRow("bad refs skipped") << Refs{{0, 0}, {5, 0}, {0, 9}} << -10 * kSecond << -2 * kSecond;
        QTest::newRow("nothing valid") << Refs{{3, 3}} << -kSecond << TimeUs(0);
    }

    void groupShift()
    {
        QFETCH(Refs, group);
        QFETCH(TimeUs, delta);
        QFETCH(TimeUs, expected);
        // Clips at 2-3 s and 5-9 s on two tracks.
        const Project project = projectWith({{clipOf("a", 2 * kSecond, kSecond)}, {clipOf("b", 5 * kSecond, 4 * kSecond)}});
        QCOMPARE(groupShiftUs(project, group, delta), expected);
    }

    // A neighbour on [1 s, 3.04 s) and the playhead at 10 s; the span is 2 s long.
    void snapSpan_data()
    {
        QTest::addColumn<TimeUs>("start");
        QTest::addColumn<bool>("snap");
        QTest::addColumn<TimeUs>("expected");
        QTest::newRow("start onto the neighbour's end") << TimeUs(3020000) << true << TimeUs(3040000);
        QTest::newRow("negative: from 0") << TimeUs(-960000) << true << TimeUs(0);
        QTest::newRow("end onto the playhead") << TimeUs(7900000) << true << TimeUs(8000000);
        QTest::newRow("nothing near") << TimeUs(5500000) << true << TimeUs(5500000);
        QTest::newRow("snapping off") << TimeUs(3020000) << false << TimeUs(3020000);
        QTest::newRow("negative, off") << TimeUs(-5) << false << TimeUs(0);
    }

    void snapSpan()
    {
        QFETCH(TimeUs, start);
        QFETCH(bool, snap);
        QFETCH(TimeUs, expected);
        const Project project = projectWith({{clipOf("n", kSecond, 2040000)}, {}});
        QCOMPARE(snapSpanStart(project, start, 2 * kSecond, snap, 10 * kSecond, {}), expected);
    }

    void snapSpanTieGoesToTheStart()
    {
        // Targets at 1 s (a clip end) and 3.2 s (a clip start): a 2 s span at 1.1 s is 100 ms off both.
        const Project project = projectWith({{clipOf("a", 0, kSecond), clipOf("b", 3200000, kSecond)}});
        QCOMPARE(snapSpanStart(project, 1100000, 2 * kSecond, true, 20 * kSecond, {}), kSecond);
        // The end nearer: 1.12 s start is 120 ms off, its end 80 ms.
        QCOMPARE(snapSpanStart(project, 1120000, 2 * kSecond, true, 20 * kSecond, {}), 1200000);
    }

    // The clip and its partners come to rest where all of them fit their tracks.
    void linkedStart_data()
    {
        QTest::addColumn<Project>("project");
        QTest::addColumn<ClipRef>("clip");
        QTest::addColumn<TimeUs>("desired");
        QTest::addColumn<TimeUs>("expected");
        QTest::newRow("partner pushed past the other sound") << partnerOverAudio() << ClipRef{0, 0} << 8 * kSecond
                                                             << 22 * kSecond;
        QTest::newRow("partner fits") << partnerOverAudio() << ClipRef{0, 0} << 30 * kSecond << 30 * kSecond;
        // The clip's own track and the partner's track push in turn until both fit.
        Project alternating = projectWith({{clipOf("V", 0, 2 * kSecond, "L"), clipOf("x", 3 * kSecond, 2 * kSecond),
                                            clipOf("z", 8 * kSecond, kSecond)},
                                           {audioOf("P", 0, 2 * kSecond, "L"), audioOf("y", 5 * kSecond, 2 * kSecond)}});
        QTest::newRow("tracks push in turn") << alternating << ClipRef{0, 0} << 3 * kSecond << 9 * kSecond;
        QTest::newRow("unlinked: the clip's track alone")
            << projectWith({{clipOf("V", 0, 2 * kSecond), clipOf("x", 3 * kSecond, 2 * kSecond)},
                            {audioOf("y", 5 * kSecond, 2 * kSecond)}})
            << ClipRef{0, 0} << 4 * kSecond << 5 * kSecond;
    }

    void linkedStart()
    {
        QFETCH(Project, project);
        QFETCH(ClipRef, clip);
        QFETCH(TimeUs, desired);
        QFETCH(TimeUs, expected);
        QCOMPARE(resolveLinkedClipStart(project, clip, desired, false, 0, {}), expected);
    }

    // A move leaves the partners that follow clear of their tracks' clips, except where the moved clip
    // itself overlaps the partner's neighbour's own clip (a crossfade).
    void partnersClear_data()
    {
        QTest::addColumn<Project>("project");
        QTest::addColumn<Refs>("moving");
        QTest::addColumn<TimeUs>("delta");
        QTest::addColumn<TimeUs>("expected");
        QTest::newRow("partner pushed past the other sound")
            << partnerOverAudio() << Refs{{0, 0}} << 8 * kSecond << 22 * kSecond;
        QTest::newRow("partner moving itself") << partnerOverAudio() << Refs{{0, 0}, {1, 0}} << 8 * kSecond
                                               << 8 * kSecond;
        QTest::newRow("other sound moving too")
            << partnerOverAudio() << Refs{{0, 0}, {1, 1}} << 8 * kSecond << 8 * kSecond;
        QTest::newRow("crossfade: the sounds overlap as the pictures do")
            << twoPairs() << Refs{{0, 1}} << -kSecond << -kSecond;
        QTest::newRow("no partner") << projectWith({{clipOf("V", 0, kSecond)}, {audioOf("x", 0, kSecond)}})
                                    << Refs{{0, 0}} << TimeUs(0) << TimeUs(0);
    }

    void partnersClear()
    {
        QFETCH(Project, project);
        QFETCH(Refs, moving);
        QFETCH(TimeUs, delta);
        QFETCH(TimeUs, expected);
        QCOMPARE(partnersClearShiftUs(project, moving, delta), expected);
    }

    void partnerOverAnUnlinkedSoundUnderACrossfade()
    {
        // V2 moved 1 s into V1: its sound may overlap A1, but not an unlinked sound lying there.
        Project project = twoPairs();
        project.tracks[1].clips.append(audioOf("loose", 9 * kSecond, kSecond));
        QCOMPARE(partnersClearShiftUs(project, {{0, 1}}, -kSecond), 0);
    }

    // Video a 0-2 s, b 2-4 s, c 4.5-5.5 s and a sound s 2-4 s; a 2 s copy p laid on the video track at
    // `start`, with its sound q at the same time when `withSound`.
    void laidClipsClearShift_data()
    {
        QTest::addColumn<TimeUs>("start");
        QTest::addColumn<bool>("withSound");
        QTest::addColumn<TimeUs>("expected");
        QTest::newRow("on a cut: past the clip it covers and the short one after")
            << 2 * kSecond << false << TimeUs(3500000);
        QTest::newRow("its sound moves with it") << 2 * kSecond << true << TimeUs(3500000);
        QTest::newRow("half over each clip of a cut stays") << TimeUs(1500000) << true << TimeUs(0);
        QTest::newRow("over by the shorter length less 50 ms stays") << TimeUs(2050000) << false << TimeUs(0);
        QTest::newRow("over by 10 ms more moves") << TimeUs(2040000) << false << TimeUs(3460000);
    }

    void laidClipsClearShift()
    {
        QFETCH(TimeUs, start);
        QFETCH(bool, withSound);
        QFETCH(TimeUs, expected);
        Project project = projectWith({{clipOf("a", 0, 2 * kSecond), clipOf("b", 2 * kSecond, 2 * kSecond),
                                        clipOf("c", 4500000, kSecond), clipOf("p", start, 2 * kSecond, "L")},
                                       {audioOf("s", 2 * kSecond, 2 * kSecond)}});
        Refs laid{{0, 3}};
        if (withSound) {
            project.tracks[1].clips.append(audioOf("q", start, 2 * kSecond, "L"));
            laid.append({1, 1});
        }
        QCOMPARE(laidClipsClearShiftUs(project, laid), expected);
    }

    void ripple_data()
    {
        QTest::addColumn<TimeUs>("after");
        QTest::addColumn<TimeUs>("delta");
        QTest::addColumn<Starts>("expected");
        QTest::addColumn<QStringList>("moved");
        // a 0-2 s (the trimmed clip), b 2-4 s, c 6-7 s.
        QTest::newRow("closes a gap") << TimeUs(0) << -kSecond << Starts{0, kSecond, 5 * kSecond}
                                      << QStringList{"b", "c"};
        QTest::newRow("opens room") << TimeUs(0) << kSecond << Starts{0, 3 * kSecond, 7 * kSecond}
                                    << QStringList{"b", "c"};
        QTest::newRow("only after") << 3 * kSecond << -kSecond << Starts{0, 2 * kSecond, 5 * kSecond}
                                    << QStringList{"c"};
        QTest::newRow("kept at 0") << TimeUs(0) << -10 * kSecond << Starts{0, 0, 0} << QStringList{"b", "c"};
        QTest::newRow("none") << TimeUs(0) << TimeUs(0) << Starts{0, 2 * kSecond, 6 * kSecond} << QStringList{};
    }

    void ripple()
    {
        QFETCH(TimeUs, after);
        QFETCH(TimeUs, delta);
        QFETCH(Starts, expected);
        QFETCH(QStringList, moved);
        Project project = projectWith({{clipOf("a", 0, 2 * kSecond), clipOf("b", 2 * kSecond, 2 * kSecond),
                                        clipOf("c", 6 * kSecond, kSecond)}});
        QStringList ids = rippleShift(project.tracks[0], 0, after, delta).values();
        ids.sort();
        QCOMPARE(ids, moved);
        Starts starts;
        for (const Clip& clip : project.tracks.at(0).clips)
            starts.append(clip.timelineStartUs);
        QCOMPARE(starts, expected);
    }
};

QTEST_GUILESS_MAIN(TestTimelinePlacement)

#include "tst_timelineplacement.moc"
