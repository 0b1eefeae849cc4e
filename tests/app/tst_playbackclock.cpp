/*
 * Drives PlaybackClock with a wall time moved by hand and checks the two times it gives out: the
 * produce time, which counts rendered audio frames, and the current time, which runs on the wall
 * clock or from the last playback sync. Positions are in microseconds and wall times in
 * nanoseconds. The order of calls matters throughout: reset sets position and rate, start begins a
 * run, and samples and syncs are fed in after that. One test uses the real clock instead.
 */
#include "playback/PlaybackClock.h"

#include <QtTest>

namespace {

constexpr qint64 kMs = 1000000; // nanoseconds
constexpr qint64 kBaseNs = 1000 * kMs;

// A clock reading a wall time the test moves by hand.
struct ManualClock
{
    qint64 now = kBaseNs;
    // The clock's time source captures this, so a ManualClock must stay where it was made: a copy
    // would go on reading the now of the first object.
    PlaybackClock clock{[this] { return now; }};
};

} // namespace

class TestPlaybackClock : public QObject
{
    Q_OBJECT

private slots:
    void resetRaisesTimeAndRate()
    {
        ManualClock m;
        // A negative start becomes 0 and a rate of 0 becomes 1, so a division by the rate stays
        // defined.
        m.clock.reset(-5, 0);
        QCOMPARE(m.clock.positionUs(), 0);
        QCOMPARE(m.clock.sampleRate(), 1);
        QCOMPARE(m.clock.currentTimeUs(), 0);
        QCOMPARE(m.clock.produceTimeUs(), 0);
        QVERIFY(!m.clock.isRunning());
    }

    void produceTimeCountsFrames_data()
    {
        QTest::addColumn<qint64>("startUs");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("frames");
        QTest::addColumn<qint64>("produceUs");
        QTest::newRow("48 kHz, 480 frames") << qint64(1000000) << 48000 << 480 << qint64(1010000);
        // One frame at 44100 Hz lasts 22.67 us, which is cut to 22, not rounded to 23.
        QTest::newRow("44.1 kHz, 1 frame truncates") << qint64(0) << 44100 << 1 << qint64(22);
        QTest::newRow("no frames") << qint64(300) << 48000 << 0 << qint64(300);
        QTest::newRow("negative count ignored") << qint64(300) << 48000 << -10 << qint64(300);
    }
    void produceTimeCountsFrames()
    {
        QFETCH(qint64, startUs);
        QFETCH(int, sampleRate);
        QFETCH(int, frames);
        QFETCH(qint64, produceUs);
        ManualClock m;
        m.clock.reset(startUs, sampleRate);
        m.clock.onAudioSamplesRendered(480); // not running: the position stands
        QCOMPARE(m.clock.produceTimeUs(), startUs);
        m.clock.start();
        m.clock.onAudioSamplesRendered(frames);
        QCOMPARE(m.clock.produceTimeUs(), produceUs);
    }

    void currentTime_data()
    {
        QTest::addColumn<qint64>("syncUs"); // -1: no sync
        QTest::addColumn<qint64>("afterNs");
        QTest::addColumn<qint64>("expectedUs"); // from the start time
        QTest::newRow("wall clock from the start, 0 ms") << qint64(-1) << qint64(0) << qint64(0);
        QTest::newRow("wall clock from the start, 40 ms") << qint64(-1) << 40 * kMs << qint64(40000);
        QTest::newRow("wall clock from the start, 700 ms") << qint64(-1) << 700 * kMs << qint64(700000);
        QTest::newRow("synced, 5 ms later") << qint64(100000) << 5 * kMs << qint64(105000);
        // 500 ns is less than a whole microsecond and is cut to 0; the next row's 1000 ns is the
        // first step that shows.
        QTest::newRow("synced, 0.5 us later") << qint64(100000) << qint64(500) << qint64(100000);
        QTest::newRow("synced, 1 us later") << qint64(100000) << qint64(1000) << qint64(100001);
        QTest::newRow("negative sync raised") << qint64(-7) << qint64(0) << qint64(0);
    }
    void currentTime()
    {
        QFETCH(qint64, syncUs);
        QFETCH(qint64, afterNs);
        QFETCH(qint64, expectedUs);
        ManualClock m;
        m.clock.reset(2000000, 48000);
        m.clock.start();
        if (syncUs != -1) {
            // With a sync of 100000 and 5 ms after it the result is 105000 past the start;
            // counting from the start instead would give 8000.
            m.now += 3 * kMs; // the sync time, not the start, is the base
            m.clock.syncPlaybackUs(syncUs);
        }
        m.now += afterNs;
        QCOMPARE(m.clock.currentTimeUs(), 2000000 + expectedUs);
    }

    // The current time never steps back within a run. The second sync puts the computed time at
    // 1050000, below the 1080000 already given out, so the clock holds. After 20 ms it computes
    // 1070000, after 10 ms more exactly 1080000, and one further microsecond moves it to 1080001.
    void backwardSyncHoldsUntilCaughtUp()
    {
        ManualClock m;
        m.clock.reset(1000000, 48000);
        m.clock.start();
        m.now += 10 * kMs;
        m.clock.syncPlaybackUs(80000);
        QCOMPARE(m.clock.currentTimeUs(), 1080000);
        m.clock.syncPlaybackUs(50000);
        QCOMPARE(m.clock.currentTimeUs(), 1080000);
        m.now += 20 * kMs;
        QCOMPARE(m.clock.currentTimeUs(), 1080000);
        m.now += 10 * kMs;
        QCOMPARE(m.clock.currentTimeUs(), 1080000);
        m.now += 1000;
        QCOMPARE(m.clock.currentTimeUs(), 1080001);
    }

    // Pause turns the current time into the new start position: the sync at 40000 plus 2 ms gives
    // 42000. The second that passes while paused adds nothing.
    void pauseFreezesAndStartContinues()
    {
        ManualClock m;
        m.clock.reset(0, 48000);
        m.clock.start();
        m.clock.onAudioSamplesRendered(4800);
        m.clock.syncPlaybackUs(40000);
        m.now += 2 * kMs;
        m.clock.pause();
        QVERIFY(!m.clock.isRunning());
        QCOMPARE(m.clock.positionUs(), 42000);
        m.now += 1000 * kMs;
        QCOMPARE(m.clock.currentTimeUs(), 42000);
        // The 4800 frames had taken the produce time to 100000. Pausing brings it back to the
        // position heard, so a new run produces its sound from there.
        QCOMPARE(m.clock.produceTimeUs(), 42000);
        QCOMPARE(m.clock.renderedFrameCount(), 4800); // pause keeps the count

        m.clock.start();
        QCOMPARE(m.clock.produceTimeUs(), 42000);
        m.now += 400 * kMs; // the old sync is gone: the wall clock runs from the new start
        QCOMPARE(m.clock.currentTimeUs(), 442000);
        m.now += 200 * kMs;
        QCOMPARE(m.clock.currentTimeUs(), 642000);

        // Stop, unlike pause, clears the frame count; the position it leaves is the same current
        // time.
        m.clock.onAudioSamplesRendered(480);
        m.clock.stop();
        QCOMPARE(m.clock.renderedFrameCount(), 0);
        QCOMPARE(m.clock.currentTimeUs(), 642000);
        m.clock.stop(); // stopped already: nothing moves
        QCOMPARE(m.clock.positionUs(), 642000);
    }

    void resetWhileRunningDropsTheRun()
    {
        ManualClock m;
        m.clock.reset(0, 48000);
        m.clock.start();
        m.clock.syncPlaybackUs(500000);
        QCOMPARE(m.clock.currentTimeUs(), 500000);
        m.clock.reset(100, 44100);
        QVERIFY(!m.clock.isRunning());
        QCOMPARE(m.clock.currentTimeUs(), 100);
        m.clock.start();
        // Had the lowest allowed time of the old run survived, this would still read 500000.
        QCOMPARE(m.clock.currentTimeUs(), 100); // the floor was reset too
    }

    void wallClockIsMonotonic()
    {
        PlaybackClock clock;
        const qint64 a = PlaybackClock::nowNs();
        const qint64 b = PlaybackClock::nowNs();
        QVERIFY(a > 0 && b >= a);
        clock.reset(0, 48000);
        clock.start();
        QVERIFY(clock.currentTimeUs() < 1000000); // moving from 0 on the real clock
    }

    // The picture moves from the start; the sound, asked for late, starts where the picture is and the
    // time then follows the sink from there, without a step back.
    void soundJoinsWherePictureIs()
    {
        ManualClock m;
        m.clock.reset(1000000, 48000);
        m.clock.start();
        m.now += 300 * kMs;
        QCOMPARE(m.clock.currentTimeUs(), 1300000);
        // Asking for the produce time before any frame is rendered gives the moving position,
        // 1300000, and the 4800 frames that follow count from there: 100 ms more makes 1400000.
        QCOMPARE(m.clock.produceTimeUs(), 1300000);
        m.clock.onAudioSamplesRendered(4800);
        QCOMPARE(m.clock.produceTimeUs(), 1400000);
        // The sink counts from its own 0, which stands for the place where the sound joined,
        // 1300000, not for the start of the run at 1000000.
        m.clock.syncPlaybackUs(0);
        QCOMPARE(m.clock.currentTimeUs(), 1300000);
        m.now += 50 * kMs;
        m.clock.syncPlaybackUs(50000);
        QCOMPARE(m.clock.currentTimeUs(), 1350000);
        // A new run asks afresh where its sound starts.
        m.clock.pause();
        m.clock.start();
        m.now += 10 * kMs;
        // The pause left the position at 1350000, and 10 ms of the new run pass before the
        // question.
        QCOMPARE(m.clock.produceTimeUs(), 1360000);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackClock)
#include "tst_playbackclock.moc"
