/*
 * Checks how a keyframe track turns a time into a value and how edits change its keys. Data
 * functions store whole tracks in rows with a time, an expected value and a tolerance, and the
 * slot of the matching name runs once per row. The remaining slots build their own track, edit it
 * and inspect the stored keys, or count allocations while reading. The tests share no state, so
 * their order does not matter.
 */
#include "model/KeyframeTrack.h"

#include "AllocationCounter.h"

#include <QtTest>

using namespace ornik;
using Track = KeyframeTrack<double>;

namespace {

// Both keys keep their default handles, which makes the segment linear. The end must differ from
// 0, because setKeyframe at an existing time replaces the value there instead of adding a key.
Track twoKeys(double first, double second, TimeUs end = 1000000)
{
    Track track;
    track.setKeyframe(0, first);
    track.setKeyframe(end, second);
    return track;
}

} // namespace

class TestKeyframeTrack : public QObject
{
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void flatHandleThreshold_data();
    void flatHandleThreshold();
    void setEasing();
    void setKeyframeKeepsShape();
    void copiesShareUntilWritten();
    void evaluateAllocatesNothing();
};

void TestKeyframeTrack::evaluate_data()
{
    QTest::addColumn<Track>("track");
    QTest::addColumn<qint64>("t");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("empty") << Track{} << qint64(123) << 0.0 << 0.0;
    Track emptyDisabled;
    emptyDisabled.enabled = false;
    QTest::newRow("empty disabled") << emptyDisabled << qint64(0) << 0.0 << 0.0;

    // The first value is 1.0 so that a disabled track can be told apart from an empty one, which
    // gives 0.0, and from interpolation, which would give 0.5 at 500000.
    Track disabled = twoKeys(1.0, 0.0);
    disabled.enabled = false;
    QTest::newRow("disabled mid") << disabled << qint64(500000) << 1.0 << 0.0;
    QTest::newRow("disabled after") << disabled << qint64(2000000) << 1.0 << 0.0;

    const Track linear = twoKeys(0.0, 10.0);
    QTest::newRow("linear mid") << linear << qint64(500000) << 5.0 << 0.0;
    QTest::newRow("before first") << linear << qint64(-50) << 0.0 << 0.0;
    QTest::newRow("after last") << linear << qint64(3000000) << 10.0 << 0.0;
    QTest::newRow("on key") << linear << qint64(1000000) << 10.0 << 0.0;

    Track hold = linear;
    // The flag on the earlier key governs the whole segment: 0.0 lasts through 999999 and the
    // value jumps to 10.0 at the next key.
    hold.keyframes[0].hold = true;
    QTest::newRow("hold before next") << hold << qint64(999999) << 0.0 << 0.0;
    QTest::newRow("hold at next") << hold << qint64(1000000) << 10.0 << 0.0;

    // Ease handles are a third of the segment long with no value offset, so time runs evenly along
    // the curve and the value is 3*s^2 - 2*s^3. At s = 0.25 that is 0.1875 - 0.03125 = 0.15625.
    Track eased = twoKeys(0.0, 1.0);
    eased.setEasing(0, Interpolation::Ease);
    eased.setEasing(1000000, Interpolation::Ease);
    QTest::newRow("ease quarter") << eased << qint64(250000) << 0.15625 << 1e-6;
    QTest::newRow("ease half") << eased << qint64(500000) << 0.5 << 1e-6;
    QTest::newRow("ease three quarters") << eased << qint64(750000) << 0.84375 << 1e-6;

    // Handle times are clamped into the segment: an over-long handle equals one of full length.
    Track longHandle = twoKeys(0.0, 1.0);
    longHandle.keyframes[0].outDx = 5000000.0;
    Track fullHandle = twoKeys(0.0, 1.0);
    fullHandle.keyframes[0].outDx = 1000000.0;
    for (const TimeUs t : {100000, 400000, 800000}) {
        // The expected value comes from the other track, so these rows prove that the two curves
        // agree, not that they have a particular shape.
        QTest::addRow("clamped handle at %lld", qint64(t)) << longHandle << qint64(t) << fullHandle.evaluateAt(t) << 0.0;
    }

    // Value offsets are used as stored, so the curve overshoots.
    Track overshoot = twoKeys(0.0, 1.0);
    overshoot.keyframes[0].outDx = 300000.0;
    overshoot.keyframes[0].outDy = 3.0;
    // The wide tolerance accepts 1.2 to 1.6, all above the larger key value of 1.0, so limiting
    // the result to the range of the keys would fail here.
    QTest::newRow("overshoot") << overshoot << qint64(300000) << 1.4 << 0.2;
}

void TestKeyframeTrack::evaluate()
{
    QFETCH(Track, track);
    QFETCH(qint64, t);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const double value = track.evaluateAt(t);
    // QCOMPARE on doubles allows a relative error of about 1e-12, so an expected 0.0 needs exactly
    // zero. Rows solved along a curve need the absolute tolerance instead.
    if (tolerance == 0.0)
        QCOMPARE(value, expected);
    else
        QVERIFY2(std::abs(value - expected) <= tolerance, qPrintable(QString::number(value, 'g', 12)));
}

// 1e-12 on any handle offset still counts as linear; 2e-12 switches the segment to the Bezier rule,
// which reaches 5.0 at the midpoint only approximately (bisection), never exactly.
void TestKeyframeTrack::flatHandleThreshold_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("linear");
    for (int field = 0; field < 4; ++field) {
        QTest::addRow("field %d at 1e-12", field) << field << 1e-12 << true;
        QTest::addRow("field %d at 2e-12", field) << field << 2e-12 << false;
    }
}

void TestKeyframeTrack::flatHandleThreshold()
{
    QFETCH(int, field);
    QFETCH(double, offset);
    QFETCH(bool, linear);
    Track track = twoKeys(0.0, 10.0, 3);
    Keyframe<double>& p = track.keyframes[0];
    Keyframe<double>& n = track.keyframes[3];
    // This order gives the field numbers 0 to 3 in the data rows their meaning.
    double* fields[] = {&p.outDx, &p.outDy, &n.inDx, &n.inDy};
    *fields[field] = offset;
    // With keys at 0 and 3, time 1 gives 10/3. The check below uses == because such tiny handles
    // move the result by a rounding-sized amount that a fuzzy comparison could accept.
    const double linearValue = 0.0 + (1.0 - 0.0) / (3.0 - 0.0) * (10.0 - 0.0);
    QCOMPARE(track.evaluateAt(1) == linearValue, linear);
}

void TestKeyframeTrack::setEasing()
{
    Track track;
    track.setKeyframe(0, 1.0);
    track.setKeyframe(300000, 2.0);
    track.setKeyframe(900000, 3.0);
    track.keyframes[300000].corner = true;
    track.keyframes[300000].inDy = 4.0;

    track.setEasing(300000, Interpolation::Ease);
    const Keyframe<double> mid = track.keyframes.value(300000);
    // A third of the gap on each side: 300000 / 3 backwards and 600000 / 3 forwards.
    QCOMPARE(mid.inDx, -100000.0);
    QCOMPARE(mid.outDx, 200000.0);
    QCOMPARE(mid.inDy, 0.0);
    QCOMPARE(mid.outDy, 0.0);
    QVERIFY(!mid.hold);
    QVERIFY(!mid.corner);
    QCOMPARE(track.keyframes.value(0), Keyframe<double>{1.0}); // neighbours untouched

    track.setEasing(0, Interpolation::Ease);
    // An end key has no neighbour on its outer side, so that handle stays 0.
    QCOMPARE(track.keyframes.value(0).inDx, 0.0);
    QCOMPARE(track.keyframes.value(0).outDx, 100000.0);
    track.setEasing(900000, Interpolation::Ease);
    QCOMPARE(track.keyframes.value(900000).outDx, 0.0);

    track.setEasing(300000, Interpolation::Hold);
    QVERIFY(track.keyframes.value(300000).hold);
    QCOMPARE(track.keyframes.value(300000).inDx, 0.0);
    QCOMPARE(track.keyframes.value(300000).outDx, 0.0);

    track.setEasing(300000, Interpolation::Linear);
    QCOMPARE(track.keyframes.value(300000), Keyframe<double>{2.0});

    const Track before = track;
    track.setEasing(123, Interpolation::Ease); // no key there
    QCOMPARE(track, before);
}

void TestKeyframeTrack::setKeyframeKeepsShape()
{
    Track track;
    track.setKeyframe(500, 1.0);
    QCOMPARE(track.keyframes.value(500), Keyframe<double>{1.0});

    Keyframe<double>& key = track.keyframes[500];
    key.hold = true;
    key.corner = true;
    key.inDx = -7.0;
    key.outDy = 2.0;
    track.enabled = false;
    // The key exists, so just its value changes; handles, flags and the track's enabled state
    // survive.
    track.setKeyframe(500, 9.0);
    const Keyframe<double> kept = track.keyframes.value(500);
    QCOMPARE(kept.value, 9.0);
    QVERIFY(kept.hold);
    QVERIFY(kept.corner);
    QCOMPARE(kept.inDx, -7.0);
    QCOMPARE(kept.outDy, 2.0);
    QVERIFY(!track.enabled);
    QCOMPARE(track.keyframes.size(), 1);
}

void TestKeyframeTrack::copiesShareUntilWritten()
{
    Track original = twoKeys(0.0, 10.0);
    const Track copy = original;
    original.setKeyframe(0, 4.0);
    original.setEasing(1000000, Interpolation::Hold);
    QCOMPARE(copy.keyframes.value(0).value, 0.0);
    QVERIFY(!copy.keyframes.value(1000000).hold);
}

void TestKeyframeTrack::evaluateAllocatesNothing()
{
    Track track;
    for (int i = 0; i < 64; ++i)
        track.setKeyframe(i * 100000, double(i % 7));
    for (int i = 0; i < 64; i += 3)
        track.setEasing(i * 100000, Interpolation::Ease);
    const Track shared = track; // a shared map must not detach on read

    // Counting starts after the track is built, since inserting keys allocates.
    AllocationCounter::Scope scope;
    double sum = 0.0;
    // Times run from -33700 to 6739663, past the first key at 0 and the last at 6300000, so the
    // ranges outside the keys are covered too.
    for (int i = -100; i < 20000; ++i)
        sum += shared.evaluateAt(TimeUs(i) * 337);
    QCOMPARE(scope.allocations(), std::size_t(0));
    QVERIFY(sum > 0.0);
}

QTEST_GUILESS_MAIN(TestKeyframeTrack)
#include "tst_keyframetrack.moc"
