/*
 * Checks how trimming a clip's edge turns timeline time into source time, and how a clip's speed
 * is limited. The helper builds a clip whose duration already agrees with its speed or curve, and
 * the tests then trim it or ask for a source delta. Expected numbers are worked out by hand,
 * except where a curve is followed; there the curve's own offset or duration function supplies
 * them.
 */
#include "model/ClipTiming.h"

#include <QtTest>

#include <limits>

using namespace ornik;

namespace {

constexpr TimeUs kSecond = 1000000;

// Speed rising from 1 at the source start to 2 at its end.
SpeedCurve risingCurve()
{
    SpeedCurve curve;
    SpeedPoint start;
    start.pos = 0.0;
    start.speed = 1.0;
    SpeedPoint end;
    end.pos = 1.0;
    end.speed = 2.0;
    curve.setPoints({start, end});
    return curve;
}

// A video clip at 3 s showing [srcIn, srcOut) of its source.
Clip mediaClip(TimeUs srcInUs, TimeUs srcOutUs, double speed = 1.0, bool reverse = false, bool curve = false)
{
    Clip clip;
    clip.type = ClipType::Video;
    clip.timelineStartUs = 3 * kSecond;
    clip.srcInUs = srcInUs;
    clip.srcOutUs = srcOutUs;
    clip.speed = speed;
    clip.reverse = reverse;
    if (curve)
        clip.speedCurve = risingCurve();
    // With a curve, the plain speed plays no part in the duration. Without one the speed is the
    // divisor, so it must not be 0: 2 s of source at 1.5 lasts 1,333,333 us.
    clip.timelineDurationUs = curve ? clip.speedCurve.retimedDurationUs(srcOutUs - srcInUs)
                                    : TimeUs(double(srcOutUs - srcInUs) / speed);
    return clip;
}

} // namespace

class TestClipTiming : public QObject
{
    Q_OBJECT

private slots:
    void trimSourceDelta_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("curve");
        QTest::addColumn<bool>("edgeSpeed");
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<TimeUs>("delta");
        QTest::addColumn<TimeUs>("expected"); // -1: the curve's own source offset
        QTest::newRow("constant speed") << 1.5 << false << true << false << kSecond << TimeUs(1500000);
        // 5 us at 0.3 is 1.5 us, which rounds to 2; cutting off the fraction would give 1.
        QTest::newRow("rounded to the nearest") << 0.3 << false << false << false << TimeUs(5) << TimeUs(2);
        QTest::newRow("speed 0 plays at 1") << 0.0 << false << true << true << kSecond << kSecond;
        QTest::newRow("negative speed plays at 1") << -2.0 << false << false << false << kSecond << kSecond;
        QTest::newRow("curve, speed at the start") << 1.0 << true << true << false << kSecond << kSecond;
        QTest::newRow("curve, speed at the end") << 1.0 << true << true << true << kSecond << 2 * kSecond;
        QTest::newRow("curve, along the curve") << 1.0 << true << false << true << TimeUs(500000) << TimeUs(-1);
    }

    void trimSourceDelta()
    {
        QFETCH(double, speed);
        QFETCH(bool, curve);
        QFETCH(bool, edgeSpeed);
        QFETCH(bool, atEnd);
        QFETCH(TimeUs, delta);
        QFETCH(TimeUs, expected);
        // The clip is built with a speed above 0 so that its duration can be computed. The row's
        // own speed, which may be 0 or negative, is set on the copy afterwards.
        const Clip clip = mediaClip(2 * kSecond, 4 * kSecond, speed > 0 ? speed : 1.0, false, curve);
        Clip withSpeed = clip;
        withSpeed.speed = speed;
        if (expected < 0) {
            expected = clip.speedCurve.sourceOffsetForTimelineOffset(delta, 2 * kSecond);
            // Speeds run from 1 to 2, so the offset must lie strictly between one and two deltas.
            // Without this check, a curve function that ignored its points could satisfy both
            // sides of the comparison below.
            QVERIFY(expected > delta && expected < 2 * delta);
        }
        QCOMPARE(ornik::trimSourceDelta(withSpeed, delta, edgeSpeed, atEnd), expected);
    }

    // A reversed clip grows at its source end, so its start edge takes the curve's speed there.
    void reversedCurveExtendsAtItsEndSpeed()
    {
        const TimeUs sourceUs = 10 * kSecond;
        Clip clip = mediaClip(7 * kSecond, 9 * kSecond, 1.0, true, true);
        // Moving the start from 3 s to 2.4 s adds 0.6 s, which takes 1.2 s of source at speed 2.
        // Taking the speed 1 of the curve's start would need just 0.6 s and let the trim through.
        QVERIFY(!trimStartEdge(clip, 2400000, sourceUs)); // needs 1.2 s of the 1 s left
        QCOMPARE(clip.srcOutUs, 9 * kSecond);
        // 0.5 s at speed 2 uses exactly the 1 s left, so an edge may land on the very end of the
        // source.
        QVERIFY(trimStartEdge(clip, 2500000, sourceUs));
        QCOMPARE(clip.timelineStartUs, TimeUs(2500000));
        QCOMPARE(clip.srcInUs, 7 * kSecond);
        QCOMPARE(clip.srcOutUs, sourceUs);
        QCOMPARE(clip.timelineDurationUs, clip.speedCurve.retimedDurationUs(3 * kSecond));
    }

    void clampedClipSpeed_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("expected");
        QTest::newRow("inside") << 1.5 << 1.5;
        QTest::newRow("above 4") << 8.0 << 4.0;
        QTest::newRow("at 4") << 4.0 << 4.0;
        QTest::newRow("0") << 0.0 << 0.25;
        QTest::newRow("negative") << -1.0 << 0.25;
        // Every ordered comparison with NaN is false, so a clamp made of plain comparisons can let
        // it through. This row fixes the lower bound as the result.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.25;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 4.0;
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << 0.25;
    }

    void clampedClipSpeed()
    {
        QFETCH(double, speed);
        QFETCH(double, expected);
        QCOMPARE(ornik::clampedClipSpeed(speed), expected);
    }
};

QTEST_GUILESS_MAIN(TestClipTiming)
#include "tst_cliptiming.moc"
