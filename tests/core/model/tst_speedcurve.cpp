/*
 * Checks a playback speed curve: how its points are normalised, how it maps timeline offsets to
 * source offsets and back in microseconds, and how it is stored as JSON. The helpers build curves
 * through setPoints, so the tests see points already sorted and clamped. Flat curves give results
 * that can be worked out by hand, while seeded random curves check ordering and round trips where
 * no exact value is known. Each test builds its own curves and shares no state with the others.
 */
#include "model/SpeedCurve.h"

#include "AllocationCounter.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

using namespace ornik;

namespace {

// Both horizontal handle offsets come before the vertical ones, and all arguments are plain
// doubles, so a swapped pair compiles silently. corner keeps the struct's default.
SpeedPoint point(double pos, double speed, double inDx = 0, double outDx = 0, double inDy = 0, double outDy = 0)
{
    SpeedPoint p;
    p.pos = pos;
    p.speed = speed;
    p.inDx = inDx;
    p.outDx = outDx;
    p.inDy = inDy;
    p.outDy = outDy;
    return p;
}

// Goes through setPoints instead of assigning points, because that call sorts and clamps the
// input; tests that pass points out of order or out of range rely on it.
SpeedCurve curveOf(const QList<SpeedPoint>& points)
{
    SpeedCurve c;
    c.setPoints(points);
    return c;
}

// A random normalised curve: 2..8 points with random speeds and handles.
SpeedCurve randomCurve(QRandomGenerator& rng)
{
    const int n = 2 + int(rng.bounded(7));
    QList<SpeedPoint> points;
    for (int i = 0; i < n; ++i) {
        // Positions come unsorted and speeds may run from 0.05 to just under 9.05, past both ends
        // of the allowed 0.1 to 8, so setPoints has real work to do. The incoming handle is
        // negated because it must point backwards; a positive one would become 0.
        points.append(point(rng.generateDouble(), 0.05 + rng.generateDouble() * 9.0, -rng.generateDouble() * 0.3,
                            rng.generateDouble() * 0.3, rng.generateDouble() * 4.0 - 2.0,
                            rng.generateDouble() * 4.0 - 2.0));
    }
    return curveOf(points);
}

} // namespace

class TestSpeedCurve : public QObject
{
    Q_OBJECT

private slots:
    void inactiveCurveIsIdentity();
    void flatCurves();
    void setPointsNormalises();
    void offsetsStayInSpan();
    void nonPositiveSpanPassesThrough();
    void subRange();
    void json();
    void randomCurvesAreMonotonicAndInvertible();
    void queriesAllocateNothing();
};

void TestSpeedCurve::inactiveCurveIsIdentity()
{
    const SpeedCurve c;
    QVERIFY(!c.isActive());
    QCOMPARE(c.retimedDurationUs(4000000), TimeUs(4000000));
    QCOMPARE(c.sourceOffsetForTimelineOffset(123456, 4000000), TimeUs(123456));
    // Without a curve a negative offset comes back as it is; an active curve would clamp it to 0.
    QCOMPARE(c.timelineOffsetForSourceOffset(-5, 4000000), TimeUs(-5));
    QCOMPARE(c.speedAt(0.4), 1.0);
    QCOMPARE(c.speedAtTimelineOffset(1000, 4000000), 1.0);
    QCOMPARE(QJsonDocument(c.toJson()).toJson(QJsonDocument::Compact), QByteArray("[]"));

    // Clearing must empty the derived tables along with the points, or they would still describe
    // the 2x curve.
    SpeedCurve cleared = SpeedCurve::flat(2.0);
    cleared.clear();
    QVERIFY(cleared.points.isEmpty() && cleared.speedTable.isEmpty() && cleared.cumulativeTime.isEmpty());
}

void TestSpeedCurve::flatCurves()
{
    const SpeedCurve twice = SpeedCurve::flat(2.0);
    QVERIFY(twice.isActive());
    // 257 samples are the ends of 256 intervals.
    QCOMPARE(twice.speedTable.size(), 257);
    QCOMPARE(twice.cumulativeTime.size(), 257);
    // At 2x, 4 s of source lasts 2 s on the timeline, so timeline offset 1 s lands on source
    // offset 2 s and the reverse maps 2 s to 1 s.
    QCOMPARE(twice.retimedDurationUs(4000000), TimeUs(2000000));
    QCOMPARE(twice.sourceOffsetForTimelineOffset(1000000, 4000000), TimeUs(2000000));
    QCOMPARE(twice.timelineOffsetForSourceOffset(2000000, 4000000), TimeUs(1000000));
    QCOMPARE(twice.speedAtTimelineOffset(500000, 4000000), 2.0);

    // Speeds are held between 0.1 and 8: asking for 20 gives 8, and 8 s of source then takes 1 s.
    QCOMPARE(SpeedCurve::flat(20.0).speedAt(0.5), 8.0);
    QCOMPARE(SpeedCurve::flat(20.0).retimedDurationUs(8000000), TimeUs(1000000));
    QCOMPARE(SpeedCurve::flat(0.01).speedAt(0.5), 0.1);
    // A flat 1x curve changes no timing but is still active, so being active does not depend on
    // the speeds.
    QVERIFY(SpeedCurve::flat(1.0).isActive());
}

void TestSpeedCurve::setPointsNormalises()
{
    // The point given at 0.3 sorts first and moves to 0, the one at 0.6 moves to 1. Handles are
    // limited against these new positions, which is why an outDx of 0.9 survives although the
    // points were given only 0.3 apart.
    const SpeedCurve c = curveOf({point(0.6, 12.0, -0.5, 0.2), point(0.3, 0.0, 0.4, 0.9, 0.25, -0.75)});
    QCOMPARE(c.points.size(), 2);
    const SpeedPoint& first = c.points[0];
    const SpeedPoint& last = c.points[1];
    QCOMPARE(first.pos, 0.0);
    QCOMPARE(first.speed, 0.1);
    QCOMPARE(first.inDx, 0.0);   // positive inDx becomes 0, first point bounded by 0
    QCOMPARE(first.outDx, 0.9); // within the distance to the next point
    QCOMPARE(first.inDy, 0.25);  // value offsets untouched
    QCOMPARE(first.outDy, -0.75);
    QCOMPARE(last.pos, 1.0);
    QCOMPARE(last.speed, 8.0);
    QCOMPARE(last.inDx, -0.5);
    QCOMPARE(last.outDx, 0.0);   // last point has no outgoing handle

    // Neighbours stand 0.5 apart, so handles of 0.8 and -0.9 are cut to 0.5 and -0.5 and cannot
    // reach past the next point.
    const SpeedCurve cut = curveOf({point(0.0, 1.0, 0, 0.8), point(0.5, 1.0, -0.9, 0.1), point(1.0, 1.0)});
    QCOMPARE(cut.points[0].outDx, 0.5);
    QCOMPARE(cut.points[1].inDx, -0.5);

    // A single point does not make a curve, so no table is built for it.
    QVERIFY(!curveOf({point(0.5, 2.0)}).isActive());
    QVERIFY(curveOf({point(0.5, 2.0)}).speedTable.isEmpty());
}

void TestSpeedCurve::offsetsStayInSpan()
{
    const SpeedCurve c = SpeedCurve::flat(2.0);
    const TimeUs span = 4000000;
    // At 2x the 4 s span lasts 2 s, which makes 2000001 the first offset past the end.
    for (const TimeUs t : {TimeUs(-1000000), TimeUs(-1), TimeUs(0), TimeUs(2000000), TimeUs(2000001), TimeUs(90000000)}) {
        const TimeUs s = c.sourceOffsetForTimelineOffset(t, span);
        QVERIFY2(s >= 0 && s <= span, qPrintable(QString::number(s)));
    }
    QCOMPARE(c.sourceOffsetForTimelineOffset(-1000000, span), TimeUs(0));
    QCOMPARE(c.sourceOffsetForTimelineOffset(90000000, span), span);
    for (const TimeUs s : {TimeUs(4000000), TimeUs(4000001), TimeUs(10000000)})
        QCOMPARE(c.timelineOffsetForSourceOffset(s, span), TimeUs(2000000));
    for (const TimeUs s : {TimeUs(0), TimeUs(-1), TimeUs(-9000000)})
        QCOMPARE(c.timelineOffsetForSourceOffset(s, span), TimeUs(0));
}

void TestSpeedCurve::nonPositiveSpanPassesThrough()
{
    const SpeedCurve c = SpeedCurve::flat(3.0);
    // A span of zero or less switches the curve off: offsets pass unclamped and the speed reads 1
    // although the curve is flat at 3.
    for (const TimeUs span : {TimeUs(0), TimeUs(-4000000)}) {
        QCOMPARE(c.retimedDurationUs(span), span);
        QCOMPARE(c.sourceOffsetForTimelineOffset(777, span), TimeUs(777));
        QCOMPARE(c.timelineOffsetForSourceOffset(-777, span), TimeUs(-777));
        QCOMPARE(c.speedAtTimelineOffset(777, span), 1.0);
    }
}

void TestSpeedCurve::subRange()
{
    const SpeedCurve ramp = curveOf({point(0.0, 0.5), point(0.4, 4.0, -0.1, 0.2), point(1.0, 2.0, -0.3)});
    QVERIFY(!ramp.subRange(0.25, 0.25).isActive());
    QVERIFY(!SpeedCurve().subRange(0.0, 1.0).isActive());

    const SpeedCurve half = ramp.subRange(0.5, 1.0);
    // The cut is resampled into 33 points, 32 steps of 1/32 = 0.03125. Point 8 sits at 0.25 and
    // takes the ramp's speed at 0.5 + 0.5 * 8 / 32 = 0.625.
    QCOMPARE(half.points.size(), 33);
    for (int i = 0; i <= 32; ++i) {
        const SpeedPoint& p = half.points[i];
        QCOMPARE(p.pos, i * 0.03125);
        QCOMPARE(p.speed, ramp.speedAt(0.5 + 0.5 * i / 32.0));
        QVERIFY(p.corner);
        QCOMPARE(p.inDx, 0.0);
        QCOMPARE(p.outDx, 0.0);
    }
}

void TestSpeedCurve::json()
{
    const SpeedCurve original = curveOf({point(0.0, 0.5, 0, 0.1, 0, 0.3), point(0.35, 4.0, -0.2, 0.1, -1.5, 1.5),
                                         point(1.0, 2.0, -0.3, 0, 0.5, 0)});
    SpeedCurve withCorner = original;
    // Writing into points directly bypasses setPoints, so rebuild has to follow before the whole
    // curve is compared with one read from JSON.
    withCorner.points[1].corner = true;
    withCorner.rebuild();
    const QJsonArray array = withCorner.toJson();
    QCOMPARE(array.size(), 3);
    QCOMPARE(array[1].toObject().keys().size(), 7);
    QCOMPARE(SpeedCurve::fromJson(array).points, withCorner.points);
    QCOMPARE(SpeedCurve::fromJson(array), withCorner);

    QVERIFY(!SpeedCurve::fromJson(QJsonArray{}).isActive());
    QVERIFY(!SpeedCurve::fromJson(QJsonArray{QJsonObject{{"pos", 0.5}, {"speed", 2.0}}}).isActive());

    // Missing keys, wrong types and non-object elements read as defaults.
    const QJsonArray lenient{QJsonObject{{"pos", 0.0}}, QString("junk"),
                             QJsonObject{{"pos", 1.0}, {"speed", "3"}, {"corner", 1}}};
    // The string element still counts as a point, hence three. Speed "3" is a string and corner 1
    // a number; neither is converted.
    const SpeedCurve read = SpeedCurve::fromJson(lenient);
    QCOMPARE(read.points.size(), 3);
    for (const SpeedPoint& p : read.points) {
        QCOMPARE(p.speed, 1.0);
        QVERIFY(!p.corner);
    }
}

// Over many random curves: the source offset reached never leaves [0, span] and never decreases as
// the timeline offset grows, and mapping a source offset to the timeline and back lands within a
// few microseconds.
void TestSpeedCurve::randomCurvesAreMonotonicAndInvertible()
{
    QRandomGenerator rng(20261221);
    const TimeUs span = 10000000;
    for (int iteration = 0; iteration < 300; ++iteration) {
        const SpeedCurve c = randomCurve(rng);
        QVERIFY(c.isActive());
        // Value handles reach up to 2 either way, so the sampled speeds need checking as well as
        // the points.
        for (double s : c.speedTable)
            QVERIFY(s >= 0.1 && s <= 8.0);
        const TimeUs retimed = c.retimedDurationUs(span);
        TimeUs previous = -1;
        // Runs from 1 % before the start to 1 % past the end, so the clamped stretches must keep
        // the order too.
        for (int i = -10; i <= 1010; ++i) {
            // Multiplying before dividing keeps the step precise. At the slowest speed, 0.1, the
            // 10 s span lasts 100 s, and 100000000 * 1010 fits easily in 64 bits.
            const TimeUs t = retimed * i / 1000;
            const TimeUs s = c.sourceOffsetForTimelineOffset(t, span);
            QVERIFY(s >= 0 && s <= span);
            QVERIFY2(s >= previous, qPrintable(QStringLiteral("iteration %1, t %2").arg(iteration).arg(t)));
            previous = s;
        }
        for (int i = 0; i <= 200; ++i) {
            const TimeUs source = span * i / 200;
            const TimeUs t = c.timelineOffsetForSourceOffset(source, span);
            const TimeUs back = c.sourceOffsetForTimelineOffset(t, span);
            // One microsecond of timeline time is worth up to 8 of source time at the top speed.
            QVERIFY2(std::abs(back - source) <= 12, qPrintable(QStringLiteral("iteration %1, source %2, back %3")
                                                                 .arg(iteration).arg(source).arg(back)));
        }
    }
}

void TestSpeedCurve::queriesAllocateNothing()
{
    const SpeedCurve c = curveOf({point(0.0, 0.5), point(0.4, 4.0, -0.1, 0.2), point(1.0, 2.0, -0.3)});
    // Queries run on a copy: with Qt's implicitly shared containers, an access that detached the
    // data would allocate and be counted.
    const SpeedCurve shared = c;
    // Opened only after the curves exist, since building them may allocate.
    AllocationCounter::Scope scope;
    double sink = 0.0;
    // Offsets run from about -0.05 s to 4.98 s, so the paths before and after the 4 s span are
    // measured too.
    for (int i = -50; i < 5000; ++i) {
        const TimeUs t = TimeUs(i) * 997;
        sink += shared.speedAt(i / 4000.0);
        sink += double(shared.sourceOffsetForTimelineOffset(t, 4000000));
        sink += double(shared.timelineOffsetForSourceOffset(t, 4000000));
        sink += shared.speedAtTimelineOffset(t, 4000000);
        sink += double(shared.retimedDurationUs(t));
    }
    QCOMPARE(scope.allocations(), std::size_t(0));
    // Using the sum keeps the compiler from dropping the queries.
    QVERIFY(sink != 0.0);
}

// Q_OBJECT in a source file needs moc's output included after the class, as the next line does.
QTEST_GUILESS_MAIN(TestSpeedCurve)
#include "tst_speedcurve.moc"
