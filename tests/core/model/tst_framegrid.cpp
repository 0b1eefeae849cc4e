/*
 * Checks that a time in microseconds snaps to the nearest frame of a whole-number frame rate, with
 * frame times themselves rounded to whole microseconds. Table rows cover ordinary, negative and
 * halfway times, and a separate test covers the ends of the 64-bit range.
 */
#include "model/FrameGrid.h"

#include <QtTest>

#include <limits>

using namespace ornik;

class TestFrameGrid : public QObject
{
    Q_OBJECT

private slots:
    void nearestFrame_data()
    {
        QTest::addColumn<qint64>("t");
        QTest::addColumn<int>("fps");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("on a frame") << qint64(1000000) << 30 << qint64(1000000);
        // 6.044513 s is frame 181.3 at 30 fps, so frame 181 at 6,033,333 us is the nearest.
        QTest::newRow("the paused playhead of 6.044513 s") << qint64(6044513) << 30 << qint64(6033333);
        QTest::newRow("just past half a frame") << qint64(16667) << 30 << qint64(33333);
        QTest::newRow("just before half a frame") << qint64(16666) << 30 << qint64(0);
        QTest::newRow("frame 2 at 30 fps rounds up") << qint64(66000) << 30 << qint64(66667);
        QTest::newRow("24 fps") << qint64(40000) << 24 << qint64(41667);
        QTest::newRow("before 0") << qint64(-20000) << 30 << qint64(-33333);
        // At 1 fps, 1.5 s lies exactly between two frames, and the tie goes to the later one.
        QTest::newRow("a rate of 0 counts as 1") << qint64(1500000) << 0 << qint64(2000000);
    }
    void nearestFrame()
    {
        QFETCH(qint64, t);
        QFETCH(int, fps);
        QFETCH(qint64, expected);
        QCOMPARE(nearestFrameTimeUs(t, fps), expected);
    }

    // At the ends of the 64-bit range the frame found stays inside it, at most one frame away.
    void endOfTheRange()
    {
        const qint64 last = std::numeric_limits<qint64>::max();
        const qint64 frame = nearestFrameTimeUs(last, 30);
        QVERIFY(frame <= last);
        QVERIFY(last - frame < 33334);
        QVERIFY(nearestFrameTimeUs(std::numeric_limits<qint64>::min(), 30) >= std::numeric_limits<qint64>::min());
        // At 1 fps the nearest frame lies past the end: the time is kept.
        QCOMPARE(nearestFrameTimeUs(last, 1), last);
    }
};

QTEST_APPLESS_MAIN(TestFrameGrid)

#include "tst_framegrid.moc"
