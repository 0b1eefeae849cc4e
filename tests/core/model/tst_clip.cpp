/*
 * Checks the clip model by itself: its default values, how copies behave, the mapping from
 * timeline time to source time, and the fade gain. The two table-driven checks keep their cases in
 * a _data method, and QtTest runs the method of the same base name once per row, which fetches its
 * columns by name. The rows name only the inputs that matter and leave the rest to the defaults
 * that the first test pins down. Each test builds its own clips, so none depends on another having
 * run.
 */
#include "model/Clip.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace ornik;

namespace {

// Fills in the four times and nothing else, so a row starts from speed 1, forward play and no
// active speed curve. The times are not checked, because some rows need a negative duration or a
// start at 2^62.
Clip sourceClip(TimeUs start, TimeUs duration, TimeUs srcIn, TimeUs srcOut)
{
    Clip c;
    c.timelineStartUs = start;
    c.timelineDurationUs = duration;
    c.srcInUs = srcIn;
    c.srcOutUs = srcOut;
    return c;
}

// Sets only position and speed and leaves the curve handles at their defaults. The points go in
// through setPoints, the same call the other tests use, instead of being assigned to the curve
// directly.
SpeedCurve curveOf(std::initializer_list<std::pair<double, double>> points)
{
    QList<SpeedPoint> list;
    for (const auto& [pos, speed] : points) {
        SpeedPoint p;
        p.pos = pos;
        p.speed = speed;
        list.append(p);
    }
    SpeedCurve c;
    c.setPoints(list);
    return c;
}

} // namespace

class TestClip : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void copiesAreIndependent();
    void timelineToSource_data();
    void timelineToSource();
    void fadeGain_data();
    void fadeGain();
};

void TestClip::defaults()
{
    const Clip c;
    QCOMPARE(c.type, ClipType::Video);
    QVERIFY(c.id.isEmpty() && c.assetId.isEmpty() && c.linkId.isEmpty());
    QCOMPARE(c.speed, 1.0);
    QVERIFY(!c.speedCurve.isActive());
    QCOMPARE(c.fadeCurve, FadeCurve::Smooth);
    QCOMPARE(c.blendMode, BlendMode::Normal);
    QCOMPARE(c.mask.shape, MaskShape::None);
    QCOMPARE(c.mask.x, 0.5);
    QCOMPARE(c.mask.y, 0.5);
    QCOMPARE(c.mask.w, 0.6);
    QCOMPARE(c.mask.h, 0.6);
    QCOMPARE(c.textStyle, TextStyle{});
    QCOMPARE(c.shapeStyle, ShapeStyle{});
    // Enabled but without keys is the default state of a track, so a test that needs an animated
    // value must set a key first.
    for (const KeyframeTrack<double>* track : {&c.opacity, &c.x, &c.y, &c.width, &c.height, &c.rotation, &c.volume}) {
        QVERIFY(track->enabled);
        QVERIFY(track->keyframes.isEmpty());
    }
    QVERIFY(c.effects.isEmpty() && c.audioEffects.isEmpty() && c.subtitleCues.isEmpty());
}

void TestClip::copiesAreIndependent()
{
    Clip source;
    source.opacity.setKeyframe(0, 0.5);
    source.subtitleCues = {{0, 10, "cue"}};
    Effect fx;
    fx.name = "eq";
    fx.parameters.insert("gamma", 1.0);
    source.effects = {fx};
    source.audioEffects = {fx};
    source.mask.points = {QPointF(0.1, 0.2)};

    Clip copy = source;
    // Qt's containers share their data until one side writes. The sharing is checked here because
    // the edits below detach the copy, and isSharedWith itself does not detach.
    QVERIFY(copy.opacity.keyframes.isSharedWith(source.opacity.keyframes));
    QVERIFY(copy.effects.isSharedWith(source.effects));
    copy.opacity.setKeyframe(0, 1.0);
    copy.subtitleCues[0].text = "changed";
    // This write passes through two shared levels, the effect list and then the parameter map
    // inside the effect. Both have to detach, or the source would also read 2.0.
    copy.effects[0].parameters["gamma"] = 2.0;
    copy.audioEffects.clear();
    copy.mask.points[0] = QPointF(0.9, 0.9);

    QCOMPARE(source.opacity.evaluateAt(0), 0.5);
    QCOMPARE(source.subtitleCues[0].text, QStringLiteral("cue"));
    QCOMPARE(source.effects[0].parameters.value("gamma"), QVariant(1.0));
    QCOMPARE(source.audioEffects.size(), 1);
    QCOMPARE(source.mask.points[0], QPointF(0.1, 0.2));
}

void TestClip::timelineToSource_data()
{
    QTest::addColumn<Clip>("clip");
    QTest::addColumn<qint64>("timelineUs");
    QTest::addColumn<qint64>("expected");

    // The clip covers 1000000 to 3000000 on the timeline. Time 1250000 is 250000 into it, so the
    // source time is 500000 + 250000 = 750000. Times outside are held to the nearest end of the
    // clip.
    const Clip forward = sourceClip(1000000, 2000000, 500000, 2500000);
    QTest::newRow("before start") << forward << qint64(0) << qint64(500000);
    QTest::newRow("inside") << forward << qint64(1250000) << qint64(750000);
    QTest::newRow("after end") << forward << qint64(9000000) << qint64(2500000);

    // Reverse play counts back from srcOutUs: 2500000 - 250000 = 2250000. Before the start it
    // shows the last source time, after the end the first.
    Clip reversed = forward;
    reversed.reverse = true;
    QTest::newRow("reverse before start") << reversed << qint64(0) << qint64(2500000);
    QTest::newRow("reverse inside") << reversed << qint64(1250000) << qint64(2250000);
    QTest::newRow("reverse after end") << reversed << qint64(9000000) << qint64(500000);

    // 3 * 0.5 is 1.5, which has to become 2; cutting off the fraction would give 1.
    Clip slow = sourceClip(0, 100, 0, 100);
    slow.speed = 0.5;
    QTest::newRow("half speed rounds away from zero") << slow << qint64(3) << qint64(2);
    // A speed of zero or below counts as 1, so offset 3 stays 3.
    Clip still = slow;
    still.speed = 0.0;
    QTest::newRow("speed 0") << still << qint64(3) << qint64(3);
    still.speed = -1.0;
    QTest::newRow("speed -1") << still << qint64(3) << qint64(3);

    // Counting back 500 from 700 would give 200, but the result may not fall below srcInUs.
    Clip emptyReverse = sourceClip(0, 1000, 700, 700);
    emptyReverse.reverse = true;
    QTest::newRow("reverse without span") << emptyReverse << qint64(500) << qint64(700);

    // 1500000 * 2 gives 3000000, well past srcOutUs at 1000000. Forward play at a constant speed
    // is not held to the source end.
    Clip fast = sourceClip(0, 2000000, 0, 1000000);
    fast.speed = 2.0;
    QTest::newRow("constant speed not clamped") << fast << qint64(1500000) << qint64(3000000);

    // The offset of a huge constant speed ends at the timeline's length past the source start.
    for (const double speed : {1e12, 1e308}) {
        // The offset stops at kMaxTimelineUs, so -kMaxTimelineUs plus that offset is 0. Starting
        // from +kMaxTimelineUs the sum is twice the bound, which shows that the offset is limited
        // and not the result.
        Clip racing = sourceClip(0, kMaxTimelineUs, -kMaxTimelineUs, kMaxTimelineUs);
        racing.speed = speed;
        QTest::addRow("speed %g", speed) << racing << qint64(kMaxTimelineUs) << qint64(0);
        racing.srcInUs = kMaxTimelineUs;
        QTest::addRow("speed %g from the latest source time", speed) << racing << qint64(1000000)
                                                                   << qint64(2 * kMaxTimelineUs);
    }
    Clip crawling = sourceClip(0, kMaxTimelineUs, 0, 10);
    crawling.speed = 1e-12;
    QTest::newRow("speed 1e-12") << crawling << qint64(kMaxTimelineUs) << qint64(4);

    // A negative duration counts as an empty clip: the offset is held to 0 and the result is
    // srcInUs.
    Clip negative = sourceClip(0, -5, 100, 200);
    QTest::newRow("negative duration") << negative << qint64(50) << qint64(100);

    // A single point does not make a curve active, so the constant speed 2 applies: 500000 * 2 =
    // 1000000. The point's own speed of 4 would give 2000000.
    Clip onePoint = fast;
    onePoint.speedCurve = curveOf({{0.5, 4.0}});
    QTest::newRow("one-point curve inactive") << onePoint << qint64(500000) << qint64(1000000);

    Clip curved = sourceClip(1000000, 2000000, 1000000, 5000000);
    curved.speedCurve = SpeedCurve::flat(2.0);
    // The expected value comes from the curve itself, with the source span 5000000 - 1000000. The
    // row therefore checks that the clip passes the right offset and span and adds srcInUs, not
    // the curve's arithmetic.
    QTest::newRow("active curve") << curved << qint64(1500000)
                                  << qint64(1000000 + curved.speedCurve.sourceOffsetForTimelineOffset(500000, 4000000));

    // Times far outside the clip are clamped before any subtraction could overflow.
    constexpr qint64 kFar = qint64(1) << 62;
    // 2^62 minus -2^62 is 2^63, one more than a qint64 can hold. Comparing the times before
    // subtracting avoids that.
    const Clip late = sourceClip(kFar, 2000000, 500000, 2500000);
    const Clip early = sourceClip(-kFar, 2000000, 500000, 2500000);
    QTest::newRow("-2^62 before a clip at 2^62") << late << -kFar << qint64(500000);
    QTest::newRow("2^62 after a clip at -2^62") << early << kFar << qint64(2500000);
    QTest::newRow("lowest time before a clip at 2^62") << late << std::numeric_limits<qint64>::min() << qint64(500000);
    QTest::newRow("highest time after a clip at -2^62") << early << std::numeric_limits<qint64>::max()
                                                         << qint64(2500000);
    // Clamping must leave ordinary times alone even at this distance: 250000 into the clip still
    // maps to 750000.
    QTest::newRow("inside a clip at 2^62") << late << kFar + 250000 << qint64(750000);
    Clip lateReversed = late;
    lateReversed.reverse = true;
    QTest::newRow("reverse, -2^62 before a clip at 2^62") << lateReversed << -kFar << qint64(2500000);
    Clip earlyReversed = early;
    earlyReversed.reverse = true;
    QTest::newRow("reverse, 2^62 after a clip at -2^62") << earlyReversed << kFar << qint64(500000);
}

void TestClip::timelineToSource()
{
    QFETCH(Clip, clip);
    QFETCH(qint64, timelineUs);
    QFETCH(qint64, expected);
    QCOMPARE(clip.timelineToSourceUs(timelineUs), expected);
}

// The one fade law of picture and sound.
void TestClip::fadeGain_data()
{
    QTest::addColumn<qint64>("durationUs");
    QTest::addColumn<qint64>("fadeInUs");
    QTest::addColumn<qint64>("fadeOutUs");
    // The enum travels through the table as an int, and fadeGain casts it back.
    QTest::addColumn<int>("curve");
    QTest::addColumn<qint64>("localUs");
    QTest::addColumn<double>("gain");
    // The local time counts from the clip start; fadeGain adds the start before it calls the clip.
    const auto row = [](const char* name, qint64 duration, qint64 in, qint64 out, FadeCurve curve, qint64 local,
                        double gain) { QTest::newRow(name) << duration << in << out << int(curve) << local << gain; };
    row("no fades", 4000000, 0, 0, FadeCurve::Linear, 100, 1.0);
    row("in, linear, half way", 4000000, 1000000, 0, FadeCurve::Linear, 500000, 0.5);
    row("in, smooth, half way", 4000000, 1000000, 0, FadeCurve::Smooth, 500000, 0.5);
    // Equal power follows a quarter sine wave, so half way gives sin(pi / 4), about 0.707, where
    // the other two curves give 0.5.
    row("in, equal power, half way", 4000000, 1000000, 0, FadeCurve::EqualPower, 500000, std::sin(M_PI / 4));
    row("out, linear", 4000000, 0, 1000000, FadeCurve::Linear, 3750000, 0.25);
    // With 250000 of the 1000000 fade left, t is 0.25, and 3t^2 - 2t^3 = 0.1875 - 0.03125 =
    // 0.15625.
    row("out, smooth", 4000000, 0, 1000000, FadeCurve::Smooth, 3750000, 0.15625);
    row("out, equal power", 4000000, 0, 1000000, FadeCurve::EqualPower, 3750000, std::sin(M_PI / 8));
    // At 400000 the fade-in has reached 400000 / 800000 = 0.5 and the fade-out has 600000 / 800000
    // = 0.75 left, so the gain is 0.375.
    row("overlapping fades multiply", 1000000, 800000, 800000, FadeCurve::Linear, 400000, 0.5 * 0.75);
    row("before the clip: start of the fade-in", 4000000, 1000000, 0, FadeCurve::Linear, -500000, 0.0);
    row("after the clip: end of the fade-out", 4000000, 0, 1000000, FadeCurve::Linear, 5000000, 0.0);
    row("negative duration", -10, 1000000, 1000000, FadeCurve::Linear, 0, 0.0);
}

void TestClip::fadeGain()
{
    QFETCH(qint64, durationUs);
    QFETCH(qint64, fadeInUs);
    QFETCH(qint64, fadeOutUs);
    QFETCH(int, curve);
    QFETCH(qint64, localUs);
    QFETCH(double, gain);
    Clip clip;
    // A start other than 0 makes the rows fail if the gain were computed from the timeline time
    // without subtracting the clip start.
    clip.timelineStartUs = 2000000;
    clip.timelineDurationUs = durationUs;
    clip.fadeInUs = fadeInUs;
    clip.fadeOutUs = fadeOutUs;
    clip.fadeCurve = FadeCurve(curve);
    // The tolerance is absolute because some rows expect 0, where the relative comparison of
    // QCOMPARE would accept nothing but an exact 0.
    QVERIFY(std::abs(clip.fadeGainAt(clip.timelineStartUs + localUs) - gain) < 1e-9);
}

QTEST_GUILESS_MAIN(TestClip)
#include "tst_clip.moc"
