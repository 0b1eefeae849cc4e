/*
 * Checks that trimming, retiming and moving a clip carries its linked sound along, shifts the
 * later clips when ripple is on, and turns an overlap with a neighbour into a crossfade. Every
 * test starts from the project fixture() builds and compares the text describe() makes of the
 * result, so changing the fixture's layout changes the expected lists too. A ripple trim also
 * takes the project as it was when the gesture began and measures from that, not from the live
 * one.
 */
#include "model/TimelineTrim.h"

#include "model/Transition.h"

#include <QtTest>

using namespace ornik;

namespace {

constexpr TimeUs kMs = 1000;
constexpr TimeUs kSecond = 1000000;

Clip clipOf(const QString& id, TimeUs start, TimeUs duration, TimeUs srcIn, const QString& linkId = QString(),
            ClipType type = ClipType::Video)
{
    Clip clip;
    clip.id = id;
    clip.type = type;
    clip.linkId = linkId;
    clip.timelineStartUs = start;
    clip.timelineDurationUs = duration;
    clip.srcInUs = srcIn;
    clip.srcOutUs = srcIn + duration;
    return clip;
}

// A 0-4 s and B 4-8 s (both source 2-6 s) and C 10-12 s (source 0-2 s) on a video track, all of one 20 s
// source; A's sound `a` and C's sound `c` on the audio track below, linked to them.
Project fixture()
{
    Project project;
    MediaAsset asset;
    asset.path = QStringLiteral("/media/source.mp4");
    asset.kind = MediaKind::Video;
    asset.durationUs = 20 * kSecond;
    const QString assetId = project.addAsset(asset);
    // The default tracks go, so that index 0, which the clip references in the tests use, is the
    // video track.
    project.tracks.clear();
    Track video;
    video.type = TrackType::Video;
    video.clips = {clipOf("A", 0, 4 * kSecond, 2 * kSecond, "L"), clipOf("B", 4 * kSecond, 4 * kSecond, 2 * kSecond),
                   clipOf("C", 10 * kSecond, 2 * kSecond, 0, "M")};
    Track audio;
    audio.type = TrackType::Audio;
    audio.clips = {clipOf("a", 0, 4 * kSecond, 2 * kSecond, "L", ClipType::Audio),
                   clipOf("c", 10 * kSecond, 2 * kSecond, 0, "M", ClipType::Audio)};
    // The asset id ties the clips to the 20 s source that limits a trim. It has to be set before
    // the tracks are copied into the project below.
    for (Track* track : {&video, &audio}) {
        for (Clip& clip : track->clips)
            clip.assetId = assetId;
    }
    project.tracks = {video, audio};
    return project;
}

// "id start+duration" of every clip in ms, track by track, then "from>to duration" per transition.
QStringList describe(const Project& project)
{
    // Whole-number division drops anything below a millisecond, so a smaller difference would not
    // show in the text.
    QStringList out;
    for (const Track& track : project.tracks) {
        for (const Clip& clip : track.clips)
            out << QStringLiteral("%1 %2+%3").arg(clip.id).arg(clip.timelineStartUs / kMs).arg(clip.timelineDurationUs / kMs);
        for (const Transition& transition : track.transitions)
            out << QStringLiteral("%1>%2 %3").arg(transition.fromClipId, transition.toClipId).arg(transition.durationUs / kMs);
    }
    return out;
}

} // namespace

class TestTimelineTrim : public QObject
{
    Q_OBJECT

private slots:
    void edgeTrims_data()
    {
        // `atUs` is the timeline position the edge is dragged to, not a length or an offset.
        QTest::addColumn<int>("clipIndex");
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<TimeUs>("atUs");
        QTest::addColumn<bool>("ripple");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("expected");
        const QStringList untouched = describe(fixture());
        QTest::newRow("end shortened: the partner follows")
            << 0 << true << 3 * kSecond << false << true
            << QStringList{"A 0+3000", "B 4000+4000", "C 10000+2000", "a 0+3000", "c 10000+2000"};
        QTest::newRow("end shortened with ripple: the later clips and their partners close up")
            << 0 << true << 3 * kSecond << true << true
            << QStringList{"A 0+3000", "B 3000+4000", "C 9000+2000", "a 0+3000", "c 9000+2000"};
        QTest::newRow("end over the next clip: a crossfade of the overlap")
            << 0 << true << 6 * kSecond << false << true
            << QStringList{"A 0+6000", "B 4000+4000", "C 10000+2000", "A>B 2000", "a 0+6000", "c 10000+2000"};
        // C reads its source from 0, so the 20 s asset allows it 20 s: the end stops at 30 s
        // instead of 40, and the linked sound stops with it.
        QTest::newRow("end past the source stops at it")
            << 2 << true << 40 * kSecond << false << true
            << QStringList{"A 0+4000", "B 4000+4000", "C 10000+20000", "a 0+4000", "c 10000+20000"};
        QTest::newRow("start shortened: the partner follows")
            << 0 << false << kSecond << false << true
            << QStringList{"A 1000+3000", "B 4000+4000", "C 10000+2000", "a 1000+3000", "c 10000+2000"};
        // Cutting 1 s off the front leaves A 3 s long but still at 0, so B and C move 1 s earlier
        // to follow it.
        QTest::newRow("start shortened with ripple: the clip keeps its start, the later ones close up")
            << 0 << false << kSecond << true << true
            << QStringList{"A 0+3000", "B 3000+4000", "C 9000+2000", "a 0+3000", "c 9000+2000"};
        QTest::newRow("start extended over the clip before: a crossfade")
            << 1 << false << 3 * kSecond << false << true
            << QStringList{"A 0+4000", "B 3000+5000", "C 10000+2000", "A>B 1000", "a 0+4000", "c 10000+2000"};
        // Dragging B's start from 4 s to 3 s adds 1 s of source at its front. B grows to 5 s in
        // place, so it never overlaps A and no crossfade appears.
        QTest::newRow("start extended with ripple: the clip keeps its start and pushes the later ones")
            << 1 << false << 3 * kSecond << true << true
            << QStringList{"A 0+4000", "B 4000+5000", "C 11000+2000", "a 0+4000", "c 11000+2000"};
        // C begins at source position 0, so an earlier start would need source from before the
        // beginning. An end is cut to the limit, but a start is refused outright.
        QTest::newRow("start extended past the source is refused") << 2 << false << 9 * kSecond << false << false << untouched;
        QTest::newRow("start extended past the source is refused with ripple")
            << 2 << false << 9 * kSecond << true << false << untouched;
        QTest::newRow("start left where it is is refused") << 1 << false << 4 * kSecond << false << false << untouched;
        // With ripple an unmoved start is accepted, because a drag that returns to where it began
        // has to undo the shifts of its earlier moves.
        QTest::newRow("start left where it is with ripple is the clip as it began")
            << 1 << false << 4 * kSecond << true << true << untouched;
    }
    void edgeTrims()
    {
        QFETCH(int, clipIndex);
        QFETCH(bool, atEnd);
        QFETCH(TimeUs, atUs);
        QFETCH(bool, ripple);
        QFETCH(bool, accepted);
        QFETCH(QStringList, expected);
        Project project = fixture();
        const Project origin = project;
        const ClipRef ref{0, clipIndex};
        const ClipEdge edge = atEnd ? ClipEdge::End : ClipEdge::Start;
        const bool trimmed =
            ripple ? rippleTrimClipEdge(project, origin, ref, edge, atUs) : trimClipEdge(project, ref, edge, atUs);
        QCOMPARE(trimmed, accepted);
        QCOMPARE(describe(project), expected);
        // describe() shows only ids, times and transitions; a refused trim has to leave the whole
        // project equal to the copy taken before it.
        if (!trimmed)
            QCOMPARE(project, origin);
    }

    // A ripple trim is measured from where the gesture began, whatever the moves before it did.
    void rippleTrimFromOrigin()
    {
        const Project origin = fixture();
        Project project = origin;
        QVERIFY(rippleTrimClipEdge(project, origin, {0, 0}, ClipEdge::End, 3 * kSecond));
        // Measured from the origin, A shrinks from 4 s to 2 s, so B and C move 2 s earlier, to 2 s
        // and 8 s. The 1 s shift of the first call is not added on top.
        QVERIFY(rippleTrimClipEdge(project, origin, {0, 0}, ClipEdge::End, 2 * kSecond));
        QCOMPARE(describe(project), (QStringList{"A 0+2000", "B 2000+4000", "C 8000+2000", "a 0+2000", "c 8000+2000"}));
        project = origin;
        QVERIFY(rippleTrimClipEdge(project, origin, {0, 1}, ClipEdge::Start, 5 * kSecond));
        QVERIFY(rippleTrimClipEdge(project, origin, {0, 1}, ClipEdge::Start, 4 * kSecond));
        QCOMPARE(describe(project), describe(origin));

        // A clip gone from the live track is not brought back; one the origin lacks stays where it is.
        project = origin;
        // Without B, C sits at index 1 in the live track but at 2 in the origin, and it still
        // moves from 10 s to 9 s, so the clips cannot be paired by index. D lies after A too, but
        // has no origin position to be shifted from.
        project.tracks[0].clips.removeAt(1);
        project.tracks[0].clips.append(clipOf("D", 14 * kSecond, kSecond, 0));
        QVERIFY(rippleTrimClipEdge(project, origin, {0, 0}, ClipEdge::End, 3 * kSecond));
        QCOMPARE(describe(project), (QStringList{"A 0+3000", "C 9000+2000", "D 14000+1000", "a 0+3000", "c 9000+2000"}));

        // Where the origin holds another clip at that place, the live track is the origin.
        project = origin;
        // The reference now means B in the live track and A in the origin. Trimming B's end from 8
        // s to 7 s is therefore measured on the live track: C moves 1 s earlier, and A, which lies
        // before B in time, stays.
        std::swap(project.tracks[0].clips[0], project.tracks[0].clips[1]);
        QVERIFY(rippleTrimClipEdge(project, origin, {0, 0}, ClipEdge::End, 7 * kSecond));
        QCOMPARE(describe(project), (QStringList{"B 4000+3000", "A 0+4000", "C 9000+2000", "a 0+4000", "c 9000+2000"}));
    }

    void timing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("clipIndex");
        QTest::addColumn<TimeUs>("valueUs");
        QTest::addColumn<bool>("ripple");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("duration shorter")
            << "duration" << 0 << 2 * kSecond << false
            << QStringList{"A 0+2000", "B 4000+4000", "C 10000+2000", "a 0+2000", "c 10000+2000"};
        QTest::newRow("duration shorter with ripple")
            << "duration" << 0 << 2 * kSecond << true
            << QStringList{"A 0+2000", "B 2000+4000", "C 8000+2000", "a 0+2000", "c 8000+2000"};
        // The out point goes to 9 s while the in point stays at 2 s, so B lasts 7 s instead of 4
        // and C moves 3 s later.
        QTest::newRow("source trim longer with ripple")
            << "source out" << 1 << 9 * kSecond << true
            << QStringList{"A 0+4000", "B 4000+7000", "C 13000+2000", "a 0+4000", "c 13000+2000"};
        QTest::newRow("start later with ripple moves the clips after the old start")
            << "start" << 1 << 5 * kSecond << true
            << QStringList{"A 0+4000", "B 5000+4000", "C 11000+2000", "a 0+4000", "c 11000+2000"};
        // At 1 s C would lie on A, so it is put at 8 s, where B ends, and no transition is made.
        QTest::newRow("start over other clips lands clear of them, the partner with it")
            << "start" << 2 << kSecond << false
            << QStringList{"A 0+4000", "B 4000+4000", "C 8000+2000", "a 0+4000", "c 8000+2000"};
        // -5 s is cut to 0, where A already starts, so ripple has no distance to shift the others
        // by.
        QTest::newRow("start below 0 stays at 0")
            << "start" << 0 << -5 * kSecond << true << describe(fixture());
    }
    void timing()
    {
        QFETCH(QString, change);
        QFETCH(int, clipIndex);
        QFETCH(TimeUs, valueUs);
        QFETCH(bool, ripple);
        QFETCH(QStringList, expected);
        Project project = fixture();
        const ClipRef ref{0, clipIndex};
        const Clip& clip = project.tracks.at(0).clips.at(clipIndex);
        // Text other than the first two names ends up in applyClipStart(), so a misspelt row would
        // exercise the wrong call.
        if (change == QLatin1String("duration"))
            applyClipDuration(project, ref, valueUs, ripple);
        else if (change == QLatin1String("source out"))
            applyClipSourceTrim(project, ref, clip.srcInUs, valueUs, ripple);
        else
            applyClipStart(project, ref, valueUs, false, 0, {}, ripple);
        QCOMPARE(describe(project), expected);
    }
};

QTEST_GUILESS_MAIN(TestTimelineTrim)
#include "tst_timelinetrim.moc"
