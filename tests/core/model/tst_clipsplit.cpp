/*
 * Checks cutting a clip in two, joining the halves again, and keeping linked clips together. A
 * split shortens the clip it is given to the left half and fills in a second clip as the right
 * half; a refused split leaves both as they were. The tests follow what has to be divided, such as
 * source range, subtitle cues and speed curve, and what both halves keep whole, such as keyframes
 * and fades. Merging is tested as the exact inverse of a split, and the link tests cover finding
 * partners, giving the halves a link id and copying timing.
 */
#include "model/TimelineOps.h"

#include <QtTest>

using namespace ornik;

namespace {

// The caller has to pass a source range that fits duration and speed, as nothing is derived here.
// The start and the fades are not zero, so a half that loses or shifts them fails a comparison.
Clip mediaClip(TimeUs duration, TimeUs srcIn, TimeUs srcOut, double speed = 1.0)
{
    Clip c;
    c.id = "clip";
    c.assetId = "asset";
    c.path = "/m/a.mp4";
    c.timelineStartUs = 2000000;
    c.timelineDurationUs = duration;
    c.srcInUs = srcIn;
    c.srcOutUs = srcOut;
    c.speed = speed;
    c.fadeInUs = 100000;
    c.fadeOutUs = 200000;
    return c;
}

} // namespace

class TestClipSplit : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void sourceCut_data();
    void sourceCut();
    void cuesAndNames();
    void keyframesStay();
    void speedCurveHalves();
    void merge();
    void links();
};

void TestClipSplit::refusals_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("accepted");
    // Each half must last at least 100000. Cutting 199999 at 100000 leaves 99999 on the right, one
    // too few, while 200000 splits into two halves of just the minimum.
    QTest::newRow("199999 in the middle") << qint64(199999) << qint64(100000) << false;
    QTest::newRow("200000 at 100000") << qint64(200000) << qint64(100000) << true;
    QTest::newRow("left 99999") << qint64(1000000) << qint64(99999) << false;
    QTest::newRow("right 99999") << qint64(1000000) << qint64(900001) << false;
    // The source ends at 5000000 although the clip lasts 10000000. A cut at 6000000 would leave
    // the right half with no source, so it is refused; one at 4000000 still falls inside.
    QTest::newRow("cut past source end") << qint64(10000000) << qint64(6000000) << false;
    QTest::newRow("cut inside source") << qint64(10000000) << qint64(4000000) << true;
}

void TestClipSplit::refusals()
{
    QFETCH(qint64, duration);
    QFETCH(qint64, offset);
    QFETCH(bool, accepted);
    Clip clip = mediaClip(duration, 0, duration == 10000000 ? 5000000 : duration);
    const Clip before = clip;
    Clip right;
    // A marked name reveals a write to the right half even when the split is refused.
    right.name = "untouched";
    const Clip rightBefore = right;
    QCOMPARE(splitClipAtOffset(clip, right, offset), accepted);
    if (!accepted) {
        QCOMPARE(clip, before);
        QCOMPARE(right, rightBefore);
    } else {
        // The halves must meet without a gap or overlap: their lengths add up to the old one, and
        // the right half starts at the cut.
        QCOMPARE(clip.timelineDurationUs + right.timelineDurationUs, before.timelineDurationUs);
        QCOMPARE(right.timelineStartUs, before.timelineStartUs + offset);
    }
}

void TestClipSplit::sourceCut_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<qint64>("leftIn");
    QTest::addColumn<qint64>("leftOut");
    QTest::addColumn<qint64>("rightIn");
    QTest::addColumn<qint64>("rightOut");
    // At speed 2 the first 1000000 of the timeline uses 2000000 of source. Forward, the source is
    // cut at 1000000 + 2000000 = 3000000. Reversed, the left half plays the end of the source
    // first, so the cut is at 9000000 - 2000000 = 7000000.
    QTest::newRow("forward") << false << qint64(1000000) << qint64(3000000) << qint64(3000000) << qint64(9000000);
    QTest::newRow("reversed") << true << qint64(7000000) << qint64(9000000) << qint64(1000000) << qint64(7000000);
}

void TestClipSplit::sourceCut()
{
    QFETCH(bool, reverse);
    QFETCH(qint64, leftIn);
    QFETCH(qint64, leftOut);
    QFETCH(qint64, rightIn);
    QFETCH(qint64, rightOut);
    Clip clip = mediaClip(4000000, 1000000, 9000000, 2.0);
    clip.reverse = reverse;
    Clip right;
    QVERIFY(splitClipAtOffset(clip, right, 1000000));
    QCOMPARE(clip.srcInUs, leftIn);
    QCOMPARE(clip.srcOutUs, leftOut);
    QCOMPARE(clip.timelineStartUs, TimeUs(2000000));
    QCOMPARE(clip.timelineDurationUs, TimeUs(1000000));
    QCOMPARE(right.srcInUs, rightIn);
    QCOMPARE(right.srcOutUs, rightOut);
    QCOMPARE(right.timelineStartUs, TimeUs(3000000));
    QCOMPARE(right.timelineDurationUs, TimeUs(3000000));
    QCOMPARE(right.id, clip.id); // the controller gives the right half its new id
    // Both halves keep both fades; the split does not divide them between the outer ends.
    QCOMPARE(right.fadeInUs, clip.fadeInUs);
    QCOMPARE(right.fadeOutUs, clip.fadeOutUs);
    QCOMPARE(right.speed, 2.0);
}

void TestClipSplit::cuesAndNames()
{
    Clip clip = mediaClip(4000000, 0, 4000000);
    clip.type = ClipType::Subtitle;
    clip.name = "Subtitles (3)";
    clip.subtitleCues = {{0, 1000000, "A"}, {1500000, 3000000, "B"}, {3000000, 4000000, "C"}};
    Clip right;
    QVERIFY(splitClipAtOffset(clip, right, 2000000));
    // Cue times count from the start of their clip. Cue B, from 1500000 to 3000000, is cut at
    // 2000000: the left keeps 1500000 to 2000000, and the right gets 0 to 1000000 after
    // subtracting the offset.
    QCOMPARE(clip.subtitleCues, (QList<SubtitleCue>{{0, 1000000, "A"}, {1500000, 2000000, "B"}}));
    QCOMPARE(right.subtitleCues, (QList<SubtitleCue>{{0, 1000000, "B"}, {1000000, 2000000, "C"}}));
    // The number in a subtitle clip's name is its cue count and is recounted for each half. Three
    // cues become two and two, because B now exists on both sides.
    QCOMPARE(clip.name, QStringLiteral("Subtitles (2)"));
    QCOMPARE(right.name, QStringLiteral("Subtitles (2)"));

    // A cue ending exactly at the cut stays left; one starting there goes right. Other clips keep names.
    Clip text = mediaClip(2000000, 0, 2000000);
    text.type = ClipType::Text;
    text.name = "Title";
    text.subtitleCues = {{0, 1000000, "ends at cut"}, {1000000, 1500000, "starts at cut"}};
    Clip textRight;
    QVERIFY(splitClipAtOffset(text, textRight, 1000000));
    // Neither side may end up with a cue of zero length at the cut.
    QCOMPARE(text.subtitleCues, (QList<SubtitleCue>{{0, 1000000, "ends at cut"}}));
    QCOMPARE(textRight.subtitleCues, (QList<SubtitleCue>{{0, 500000, "starts at cut"}}));
    QCOMPARE(textRight.name, QStringLiteral("Title"));
}

void TestClipSplit::keyframesStay()
{
    Clip clip = mediaClip(5000000, 0, 5000000);
    clip.x.setKeyframe(0, 0.0);
    clip.x.setKeyframe(4000000, 400.0);
    Effect fx;
    fx.paramKeyframes.insert("a", clip.x);
    clip.effects = {fx};
    Clip right;
    QVERIFY(splitClipAtOffset(clip, right, 1000000));
    // Keys are neither divided nor shifted: the left half keeps the key at 4000000 though it now
    // lasts only 1000000, and the right half has the same times as before the cut. Keyframes
    // inside effects follow the same rule.
    QCOMPARE(clip.x.keyframes.keys(), (QList<TimeUs>{0, 4000000}));
    QCOMPARE(right.x, clip.x);
    QCOMPARE(right.x.evaluateAt(0), 0.0);
    QCOMPARE(right.x.evaluateAt(4000000), 400.0);
    QCOMPARE(right.effects, clip.effects);
}

void TestClipSplit::speedCurveHalves()
{
    Clip clip = mediaClip(4000000, 0, 8000000);
    QList<SpeedPoint> points(2);
    points[0].speed = 1.0;
    points[1].pos = 1.0;
    points[1].speed = 3.0;
    clip.speedCurve.setPoints(points);
    // The duration is derived from the curve, so timeline length and source span agree before the
    // cut.
    clip.timelineDurationUs = clip.speedCurve.retimedDurationUs(8000000);
    const SpeedCurve whole = clip.speedCurve;
    // Both the curve and the source position of the cut are taken before the split, since the
    // split replaces the clip's curve with its left part.
    const TimeUs d = whole.sourceOffsetForTimelineOffset(1000000, 8000000);
    Clip right;
    QVERIFY(splitClipAtOffset(clip, right, 1000000));
    // Positions on the curve are fractions of the source span, so the curve is cut at the source
    // offset d over 8000000 and not at the timeline fraction.
    const double x = double(d) / 8000000.0;
    QCOMPARE(clip.speedCurve, whole.subRange(0.0, x));
    QCOMPARE(right.speedCurve, whole.subRange(x, 1.0));
    QCOMPARE(clip.srcOutUs, d);
    QCOMPARE(right.srcInUs, d);
    // Halves with an active speed curve cannot be joined again.
    QVERIFY(!clipsCanMerge(clip, right));
}

void TestClipSplit::merge()
{
    const Clip original = mediaClip(4000000, 1000000, 5000000);
    for (const bool reverse : {false, true}) {
        Clip left = original;
        left.reverse = reverse;
        const Clip whole = left;
        Clip right;
        QVERIFY(splitClipAtOffset(left, right, 1500000));
        // Only the left half followed by the right one is accepted; the swapped pair does not
        // continue in time.
        QVERIFY(clipsCanMerge(left, right));
        QVERIFY(!clipsCanMerge(right, left));
        // Merging has to restore the clip exactly, which works because the split gave both halves
        // the same fades and other settings.
        QCOMPARE(mergeClips(left, right), whole);
    }

    Clip left = original;
    Clip right;
    QVERIFY(splitClipAtOffset(left, right, 1500000));
    // The asset ids are cleared on both sides, so they still match. The merge is refused because
    // there is no asset, not because the two differ.
    Clip noAsset = left;
    noAsset.assetId.clear();
    Clip noAssetRight = right;
    noAssetRight.assetId.clear();
    QVERIFY(!clipsCanMerge(noAsset, noAssetRight));

    // Speeds are compared with a small tolerance: a difference of 1e-13, as rounding may leave, is
    // accepted, while one of 1e-6 is not.
    right.speed = 1.0 + 1e-13;
    QVERIFY(clipsCanMerge(left, right));
    right.speed = 1.000001;
    QVERIFY(!clipsCanMerge(left, right));
}

void TestClipSplit::links()
{
    Project p;
    Clip video = mediaClip(1000000, 0, 1000000);
    video.id = "v";
    video.linkId = "L";
    // This clip has the same times but another link id, and it pushes the video to index 1. The
    // search has to go by link id.
    Clip unrelated = video;
    unrelated.id = "u";
    unrelated.linkId = "M";
    Clip audio = video;
    audio.type = ClipType::Audio;
    audio.id = "a";
    p.tracks[0].clips = {unrelated, video};
    Track audioTrack;
    audioTrack.type = TrackType::Audio;
    audioTrack.clips = {audio};
    p.tracks.append(audioTrack);

    // The reference names track 1, clip 0: the audio clip on the appended track. The video itself
    // is not listed among its own partners.
    QCOMPARE(linkedPartners(p, video), (QList<ClipRef>{{1, 0}}));
    Clip lone = video;
    lone.linkId.clear();
    QVERIFY(linkedPartners(p, lone).isEmpty());
    Clip copyAtAnotherPlace = video; // recognised by id, not by position
    QCOMPARE(linkedPartners(p, copyAtAnotherPlace), (QList<ClipRef>{{1, 0}}));

    Clip right;
    right.linkId = "keep";
    // Without a link there is nothing to assign: the result is empty and the right half keeps the
    // link id it had.
    QCOMPARE(assignSplitLinkIds(lone, right), QString());
    QCOMPARE(right.linkId, QStringLiteral("keep"));
    video.suppressEmbeddedAudio = true;
    // A linked clip gives its right half a new UUID, so the right halves form a link of their own,
    // separate from the left ones. The id is also returned for the caller to use, and the setting
    // that mutes embedded audio is copied along.
    const QString linkId = assignSplitLinkIds(video, right);
    QCOMPARE(linkId.size(), 36);
    QCOMPARE(right.linkId, linkId);
    QVERIFY(right.suppressEmbeddedAudio);

    // The partner differs from the audio clip in timing and also in flip, name and volume, which
    // must not be carried over.
    Clip partner = mediaClip(3000000, 500000, 3500000, 1.5);
    partner.timelineStartUs = 7;
    partner.speedCurve = SpeedCurve::flat(2.0);
    partner.reverse = true;
    partner.fadeCurve = FadeCurve::Linear;
    partner.flipH = true;
    partner.name = "partner";
    partner.volume.setKeyframe(0, 0.3);
    Clip synced = audio;
    syncLinkedTiming(synced, partner);
    // Starts from the audio clip and changes only the timing, speed, direction and fade fields.
    // Comparing whole clips then catches a missing field as well as one copied by mistake.
    Clip expected = audio;
    expected.timelineStartUs = 7;
    expected.timelineDurationUs = 3000000;
    expected.srcInUs = 500000;
    expected.srcOutUs = 3500000;
    expected.speed = 1.5;
    expected.speedCurve = partner.speedCurve;
    expected.reverse = true;
    expected.fadeInUs = partner.fadeInUs;
    expected.fadeOutUs = partner.fadeOutUs;
    expected.fadeCurve = FadeCurve::Linear;
    QCOMPARE(synced, expected);
}

QTEST_GUILESS_MAIN(TestClipSplit)
#include "tst_clipsplit.moc"
