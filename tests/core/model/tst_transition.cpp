/*
 * Checks the timing rules of transitions: which clips may be joined, how far they overlap, when a
 * transition runs, which one is active at a given time, and the progress and audio gains that
 * follow. Where two clips overlap, the overlap is the window; otherwise it is the transition's own
 * duration centred on the end of the outgoing clip. A window includes its start and excludes its
 * end, and a lookup that finds nothing leaves the output variables alone.
 */
#include "model/Track.h"

#include <QtTest>

#include <limits>

using namespace ornik;

namespace {

Clip clip(const QString& id, TimeUs start, TimeUs duration)
{
    Clip c;
    c.id = id;
    c.timelineStartUs = start;
    c.timelineDurationUs = duration;
    return c;
}

Transition transition(const QString& from, const QString& to, TimeUs durationUs = 500000)
{
    Transition t;
    t.id = from + to;
    t.fromClipId = from;
    t.toClipId = to;
    t.durationUs = durationUs;
    return t;
}

Track trackOf(QList<Clip> clips, QList<Transition> transitions = {})
{
    Track track;
    track.clips = clips;
    track.transitions = transitions;
    return track;
}

} // namespace

class TestTransition : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data();
    void pairs();
    void missingAndDegenerate();
    void active();
    void progress();
    void audioGains_data();
    void audioGains();
};

// Clip A at [0, 2,000,000); B varies.
void TestTransition::pairs_data()
{
    QTest::addColumn<qint64>("bStart");
    QTest::addColumn<qint64>("bDuration");
    QTest::addColumn<bool>("eligible");
    QTest::addColumn<qint64>("overlap");
    QTest::addColumn<qint64>("windowStart");
    QTest::addColumn<qint64>("windowEnd");
    QTest::addColumn<qint64>("center");

    QTest::newRow("overlapping") << qint64(1500000) << qint64(2000000) << true << qint64(500000) << qint64(1500000)
                                 << qint64(2000000) << qint64(1750000);
    // 500000 centred on A's end at 2000000 gives 1750000 to 2250000. The two gap rows share this
    // window, so B's start plays no part in it.
    QTest::newRow("touching") << qint64(2000000) << qint64(1000000) << true << qint64(0) << qint64(1750000)
                              << qint64(2250000) << qint64(2000000);
    QTest::newRow("gap 1000") << qint64(2001000) << qint64(1000000) << true << qint64(0) << qint64(1750000)
                              << qint64(2250000) << qint64(2000000);
    // One microsecond past the tolerance ends eligibility, yet a window is still computed:
    // transitionWindow() does not require an eligible pair.
    QTest::newRow("gap 1001") << qint64(2001001) << qint64(1000000) << false << qint64(0) << qint64(1750000)
                              << qint64(2250000) << qint64(2000000);
    // The overlap runs from B's start to A's end, 2000000 - 500000 = 1500000, though B itself
    // lasts only 500000.
    QTest::newRow("inside A") << qint64(500000) << qint64(500000) << true << qint64(1500000) << qint64(500000)
                              << qint64(2000000) << qint64(1250000);
}

void TestTransition::pairs()
{
    QFETCH(qint64, bStart);
    QFETCH(qint64, bDuration);
    QFETCH(bool, eligible);
    QFETCH(qint64, overlap);
    QFETCH(qint64, windowStart);
    QFETCH(qint64, windowEnd);
    QFETCH(qint64, center);

    const Clip a = clip("a", 0, 2000000);
    const Clip b = clip("b", bStart, bDuration);
    QCOMPARE(clipsEligibleForTransition(a, b), eligible);
    QCOMPARE(physicalOverlapDurationUs(a, b), overlap);
    QCOMPARE(clipsPhysicallyOverlap(a, b), overlap > 0);

    const Track track = trackOf({a, b});
    // With an overlap the duration is ignored, so 80000 must give the same window. Without one the
    // table holds the window for 500000 only, and 80000 just has to yield some window.
    for (const TimeUs durationUs : {TimeUs(500000), TimeUs(80000)}) {
        TimeUs start = -1;
        TimeUs end = -1;
        QVERIFY(transitionWindow(track, transition("a", "b", durationUs), start, end));
        if (overlap > 0 || durationUs == 500000) {
            QCOMPARE(start, windowStart);
            QCOMPARE(end, windowEnd);
        }
    }
    QCOMPARE(transitionCenterUs(track, transition("a", "b")), center);

    // Starting 1 µs before A is enough to be refused, however long the overlap, so the order of
    // the arguments matters.
    QVERIFY(!clipsEligibleForTransition(a, clip("before", -1, 5000000)));
}

void TestTransition::missingAndDegenerate()
{
    const Track track = trackOf({clip("a", 0, 2000000), clip("b", 2000000, 1000000)});
    TimeUs start = 11;
    TimeUs end = 22;
    QVERIFY(!transitionWindow(track, transition("a", "nope"), start, end));
    QVERIFY(!transitionWindow(track, transition("nope", "b"), start, end));
    QVERIFY(!transitionWindow(track, transition("A", "b"), start, end)); // ids are case-sensitive
    QCOMPARE(start, TimeUs(11));
    QCOMPARE(end, TimeUs(22));
    // Without the outgoing clip there is nothing to centre on and the result is 0. Without the
    // incoming one the end of `a` still serves.
    QCOMPARE(transitionCenterUs(track, transition("nope", "b")), TimeUs(0));
    QCOMPARE(transitionCenterUs(track, transition("a", "nope")), TimeUs(2000000));

    QVERIFY(!transitionWindow(track, transition("a", "b", 0), start, end));
    QVERIFY(!transitionWindow(track, transition("a", "b", -5), start, end));
    QCOMPARE(start, TimeUs(11));

    // Half of 1000001 is 500000 in whole numbers, applied on both sides of 2000000, so the window
    // is 1 µs shorter than the duration.
    QVERIFY(transitionWindow(track, transition("a", "b", 1000001), start, end));
    QCOMPARE(start, TimeUs(1500000));
    QCOMPARE(end, TimeUs(2500000));

    const Track withMissing = trackOf({clip("a", 0, 2000000)}, {transition("a", "gone")});
    QCOMPARE(activeTransitionAt(withMissing, 2000000, start, end), nullptr);
}

void TestTransition::active()
{
    // a→b also covers 1600000 with its window [1500000, 2000000), so list order decides, not the
    // closer fit. The results are compared by address, which relies on `track` being const:
    // indexing a non-const QList may detach it and move its elements.
    const Track track = trackOf({clip("a", 0, 2000000), clip("b", 1500000, 2000000), clip("c", 3000000, 1000000)},
                                {transition("a", "c", 3000000), transition("a", "b"), transition("b", "c")});
    TimeUs start = -1;
    TimeUs end = -1;
    // a→c has no overlap: window [500,000, 3,500,000) and it is first in the list.
    QCOMPARE(activeTransitionAt(track, 1600000, start, end), &track.transitions[0]);
    QCOMPARE(start, TimeUs(500000));
    QCOMPARE(end, TimeUs(3500000));

    const Track pair = trackOf({clip("a", 0, 2000000), clip("b", 1500000, 2000000)}, {transition("a", "b")});
    QCOMPARE(activeTransitionAt(pair, 1500000, start, end), &pair.transitions[0]);
    QCOMPARE(start, TimeUs(1500000));
    QCOMPARE(end, TimeUs(2000000));
    start = 7;
    end = 8;
    QCOMPARE(activeTransitionAt(pair, 2000000, start, end), nullptr);
    QCOMPARE(activeTransitionAt(pair, 1499999, start, end), nullptr);
    QCOMPARE(start, TimeUs(7));
    QCOMPARE(end, TimeUs(8));
}

void TestTransition::progress()
{
    QCOMPARE(transitionProgress(100, 100, 300), 0.0);
    QCOMPARE(transitionProgress(200, 100, 300), 0.5);
    QCOMPARE(transitionProgress(300, 100, 300), 1.0);
    QCOMPARE(transitionProgress(900, 100, 300), 1.0);
    QCOMPARE(transitionProgress(50, 100, 300), 0.0);
    // An empty window gives 0 instead of dividing by its zero length.
    QCOMPARE(transitionProgress(100, 100, 100), 0.0);
}

void TestTransition::audioGains_data()
{
    QTest::addColumn<QString>("curve");
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("outgoing");
    QTest::addColumn<double>("incoming");

    // A dip silences one side before the other starts: outgoing is 1 - 2 × 0.25 = 0.5 in the first
    // half, incoming 2 × 0.75 - 1 = 0.5 in the second.
    QTest::newRow("dip 0.25") << "dip" << 0.25 << 0.5 << 0.0;
    QTest::newRow("dip 0.5") << "dip" << 0.5 << 0.0 << 0.0;
    QTest::newRow("dip 0.75") << "dip" << 0.75 << 0.0 << 0.5;
    QTest::newRow("crossfade 0.25") << "crossfade" << 0.25 << 0.75 << 0.25;
    QTest::newRow("hold") << "hold" << 0.4 << 1.0 << 1.0;
    QTest::newRow("below 0") << "crossfade" << -3.0 << 1.0 << 0.0;
    QTest::newRow("above 1") << "dip" << 7.0 << 0.0 << 1.0;
    // NaN counts as progress 0. It needs its own row because ordered comparisons with NaN are
    // false, so a plain range check can let it through.
    QTest::newRow("NaN") << "crossfade" << std::numeric_limits<double>::quiet_NaN() << 1.0 << 0.0;
    // Curve names are case-sensitive, and this unknown one falls back to a crossfade.
    QTest::newRow("Hold is no hold") << "Hold" << 0.25 << 0.75 << 0.25;
    QTest::newRow("empty crossfades") << "" << 0.25 << 0.75 << 0.25;
}

void TestTransition::audioGains()
{
    QFETCH(QString, curve);
    QFETCH(double, progress);
    QFETCH(double, outgoing);
    QFETCH(double, incoming);
    const auto [out, in] = transitionAudioGains(curve, progress);
    QCOMPARE(out, outgoing);
    QCOMPARE(in, incoming);
}

QTEST_GUILESS_MAIN(TestTransition)
#include "tst_transition.moc"
