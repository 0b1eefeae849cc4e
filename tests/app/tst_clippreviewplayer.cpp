#include "clippreview/ClipPreviewAudioDevice.h"
#include "clippreview/ClipPreviewImageStore.h"
#include "clippreview/ClipPreviewPlayer.h"

#include "audio/AudioMixer.h"
#include "model/Clip.h"

#include "TestMedia.h"
#include "app/CallOnObjectThread.h"
#include "app/StandInAudioOutput.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <memory>
#include <vector>

using namespace ornik;

namespace {

// Wall time is counted in nanoseconds, while positions, clip times and kSecond below are in
// microseconds.
constexpr qint64 kMsNs = 1000000;
constexpr TimeUs kSecond = 1000000;

// A frame source that records every read (on the decode thread) and can hold a read until released.
struct FrameRecorder
{
    struct Read
    {
        QString path;
        TimeUs sourceUs = 0;
        QSize box;
    };

    // Guards reads, size and returnNull, which the test thread and the decode thread both touch.
    // The hold flag is atomic instead, because it is looked at outside the lock.
    std::mutex mutex;
    QList<Read> reads;
    QSize size{320, 180};
    bool returnNull = false;
    std::atomic<bool> hold{false};
    // Counts the reads that have reached the hold; gate below lets them go on, one per release.
    QSemaphore entered;
    QSemaphore gate;

    // Records the request first, then waits if a hold is set, then answers with a flat picture. A
    // held read is therefore already visible in the list.
    QImage read(const QString& path, TimeUs sourceUs, int maxWidth, int maxHeight)
    {
        QSize imageSize;
        bool null = false;
        {
            // The size and the null flag are copied together with the entry, so a later set()
            // changes later reads only and not one that is being held.
            std::lock_guard lock(mutex);
            reads.append({ path, sourceUs, QSize(maxWidth, maxHeight) });
            imageSize = size;
            null = returnNull;
        }
        // The wait happens after the lock is given up; otherwise lastSourceUs() and the other
        // accessors would block the test thread for as long as a read is held.
        if (hold.load()) {
            entered.release();
            gate.acquire();
        }
        if (null)
            return {};
        QImage image(imageSize, QImage::Format_RGBA8888);
        // The red value tells the source time in steps of 20 ms: 2,000,000 / 20,000 = 100. It
        // repeats after 256 steps, or 5.12 s.
        image.fill(QColor::fromRgb(int(sourceUs / 20000) % 256, 0, 0));
        return image;
    }
    QList<TimeUs> sourceTimes()
    {
        std::lock_guard lock(mutex);
        QList<TimeUs> times;
        for (const Read& r : reads)
            times << r.sourceUs;
        return times;
    }
    // Gives -1 when nothing has been read, so that an empty list differs from a read at source
    // time 0.
    TimeUs lastSourceUs()
    {
        std::lock_guard lock(mutex);
        return reads.isEmpty() ? -1 : reads.last().sourceUs;
    }
    qsizetype count()
    {
        std::lock_guard lock(mutex);
        return reads.size();
    }
    void set(QSize imageSize, bool null)
    {
        std::lock_guard lock(mutex);
        size = imageSize;
        returnNull = null;
    }
    // Holds the next read in the reader until release().
    void holdNext() { hold = true; }
    // Returns once a read has been recorded and is waiting at the gate; after 5 s without one the
    // check fails.
    void waitUntilHeld() { QVERIFY(entered.tryAcquire(1, 5000)); }
    // The flag must fall before the gate opens. In the other order the freed decode thread could
    // start the next queued read, still see the hold and wait for a release that nobody sends.
    void release()
    {
        hold = false;
        gate.release();
    }
};

// The player on a wall time the test moves, a stand-in output and a recording frame source.
struct Fixture
{
    // Atomic because the player's callback may read the time on another thread while the test
    // moves it.
    std::atomic<qint64> nowNs{1000 * kMsNs};
    AudioOutputLog log;
    std::atomic<qint64> processedUs{0};
    std::atomic<QIODevice*> source{nullptr};
    FrameRecorder frames;
    // Held by pointer so that a test can destroy the player while the log lives on. The reference
    // below is dangling from then on.
    std::unique_ptr<ClipPreviewPlayer> owned = std::make_unique<ClipPreviewPlayer>(ClipPreviewPlayer::Backends{
        [this] { return nowNs.load(); },
        [this](int rate, QObject*) { return std::make_unique<StandInAudioOutput>(rate, log, processedUs, &source); },
        [this](const QString& path, TimeUs sourceUs, int w, int h) { return frames.read(path, sourceUs, w, h); } });
    ClipPreviewPlayer& player = *owned;

    void advanceMs(qint64 ms) { nowNs += ms * kMsNs; }

    // Reads `bytes` from the output's device on the audio thread, as the output's pull would.
    std::vector<float> pull(qint64 bytes, qint64* returned = nullptr)
    {
        QIODevice* device = source.load();
        if (!device) {
            qWarning("no output was started");
            return {};
        }
        // Two extra floats leave room for odd byte counts, and the value 9 exposes samples that
        // were never written.
        std::vector<float> buffer(size_t(bytes / 4) + 2, 9.0f);
        qint64 got = 0;
        callOnObjectThread(device, [&] { got = device->read(reinterpret_cast<char*>(buffer.data()), bytes); });
        if (returned)
            *returned = got;
        // read() may return -1 on failure, which is treated as 0 here; the division drops an
        // incomplete sample.
        buffer.resize(size_t(std::max<qint64>(0, got) / 4));
        return buffer;
    }
};

Clip videoClip(TimeUs srcInUs, TimeUs srcOutUs, double speed = 1.0, bool reverse = false)
{
    Clip clip;
    clip.id = QStringLiteral("v");
    clip.type = ClipType::Video;
    clip.path = QStringLiteral("/media/clip.mp4");
    clip.srcInUs = srcInUs;
    clip.srcOutUs = srcOutUs;
    clip.speed = speed;
    clip.reverse = reverse;
    // The timeline length is the source length divided by the speed, so 4 s of source at 0.5x
    // lasts 8 s.
    clip.timelineDurationUs = std::llround(double(srcOutUs - srcInUs) / speed);
    return clip;
}

// An 8 kHz stereo float WAV whose samples rise by 1/8 per second: a sample tells its source time.
QString rampSource()
{
    // At 2 s the sample is 2 / 8 = 0.25. The ramp stays below 0.5 for its 4 s, so it never reaches
    // full scale.
    return TestMedia::make(QStringLiteral("clippreview-ramp.wav"),
                           { "-f", "lavfi", "-i", "aevalsrc=t/8|t/8:s=8000:d=4", "-c:a", "pcm_f32le" });
}

Clip rampClip()
{
    Clip clip;
    clip.id = QStringLiteral("a");
    clip.type = ClipType::Audio;
    clip.path = rampSource();
    clip.srcInUs = 0;
    clip.srcOutUs = 4 * kSecond;
    clip.timelineDurationUs = 4 * kSecond;
    return clip;
}

// The timer is found by its object name alone; if that name changes in the player, this returns
// null.
QTimer* frameTimer(ClipPreviewPlayer& player)
{
    return player.findChild<QTimer*>(QStringLiteral("frameTimer"));
}

} // namespace

class TestClipPreviewPlayer : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and data row, so a picture left in the static store by one
    // test cannot satisfy a check in the next.
    void init() { ClipPreviewImageStore::clear(); }

    void setClipStartsPausedAtZero()
    {
        Fixture f;
        QCOMPARE(f.player.durationUs(), 0);
        // An invalid size, which QSize has by default, stands for no picture.
        QCOMPARE(f.player.frameSize(), QSize(-1, -1));
        f.player.setClip(videoClip(0, 4 * kSecond), 48000, 30);
        QTRY_COMPARE(f.player.frameSize(), QSize(320, 180));
        QVERIFY(!ClipPreviewImageStore::frame().isNull());
        f.player.play();
        QVERIFY(f.player.isPlaying());

        Clip clip = videoClip(1 * kSecond, 3 * kSecond);
        clip.timelineStartUs = 5 * kSecond;
        QSignalSpy duration(&f.player, &ClipPreviewPlayer::durationChanged);
        QSignalSpy position(&f.player, &ClipPreviewPlayer::positionChanged);
        QSignalSpy playing(&f.player, &ClipPreviewPlayer::playingChanged);
        // Holding the read keeps the new clip's picture from arriving before the checks below have
        // seen the empty store and the invalid size.
        f.frames.holdNext();
        f.player.setClip(clip, 48000, 30);
        QVERIFY(!f.player.isPlaying());
        QCOMPARE(playing.count(), 1);
        QCOMPARE(duration.count(), 1);
        QCOMPARE(position.count(), 2); // the pause, then the clip's start
        QCOMPARE(f.player.positionUs(), 0);
        QCOMPARE(f.player.durationUs(), 2 * kSecond);
        QCOMPARE(f.player.frameSize(), QSize(-1, -1));
        QVERIFY(ClipPreviewImageStore::frame().isNull());
        f.frames.waitUntilHeld();
        // Position 0 maps to the clip's in point, 1 s into the source.
        QCOMPARE(f.frames.lastSourceUs(), 1 * kSecond);
        f.frames.release();

        // The copy starts at 0 on its own timeline, whatever the clip's place in the project.
        f.player.seek(500000);
        // 500,000 into the preview plus the in point of 1,000,000; the timeline start of 5 s plays
        // no part.
        QTRY_COMPARE(f.frames.lastSourceUs(), 1500000);
        QCOMPARE(f.log.take(),
                 QStringList({ "create 48000@ClipPreviewAudio", "start@ClipPreviewAudio", "stop@ClipPreviewAudio" }));
    }

    // Rates are raised to 8,000 Hz and 1 frame per second; the output is made, started and stopped on
    // the audio thread, each call done by the time the player's call returns.
    void ratesAndTheOutputThread_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("fps");
        QTest::addColumn<int>("outputRate");
        QTest::addColumn<int>("periodMs");
        QTest::newRow("4000 Hz, 0 fps") << 4000 << 0 << 8000 << 1000;
        QTest::newRow("48000 Hz, 30 fps") << 48000 << 30 << 48000 << 33;
        // 1000 / 2000 is 0 in whole milliseconds, and the interval is kept at 1 at least; 30 fps
        // gives 33 by the same division.
        QTest::newRow("44100 Hz, 2000 fps") << 44100 << 2000 << 44100 << 1;
    }
    void ratesAndTheOutputThread()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, fps);
        QFETCH(int, outputRate);
        QFETCH(int, periodMs);
        Fixture f;
        f.player.setClip(videoClip(0, 4 * kSecond), sampleRate, fps);
        f.player.play();
        QCOMPARE(frameTimer(f.player)->interval(), periodMs);
        const QString create = QStringLiteral("create %1@ClipPreviewAudio").arg(outputRate);
        // take() empties the log, so each comparison sees only the calls made since the one
        // before.
        QCOMPARE(f.log.take(), QStringList({ create, "start@ClipPreviewAudio" }));
        f.player.pause();
        QCOMPARE(f.log.take(), QStringList({ "stop@ClipPreviewAudio" }));
        f.player.play(); // same rate: the output stays
        QCOMPARE(f.log.take(), QStringList({ "start@ClipPreviewAudio" }));
        f.player.setClip(videoClip(0, 4 * kSecond), 22050, fps);
        f.player.play();
        // The first stop pauses the running player for the new clip. The second belongs to
        // replacing the output, whose rate no longer fits, and comes before its deletion.
        QCOMPARE(f.log.take(), QStringList({ "stop@ClipPreviewAudio", "stop@ClipPreviewAudio",
                                             "delete " + QString::number(outputRate) + "@ClipPreviewAudio",
                                             "create 22050@ClipPreviewAudio", "start@ClipPreviewAudio" }));
    }

    // play() itself asks for no picture: the first comes with the first frame tick, at the clock's time.
    void firstFrameComesWithTheFrameTick()
    {
        Fixture f;
        // At 1 fps the first tick is a full second of real time away, which leaves room to see
        // that 300 ms after play() nothing new was asked for.
        f.player.setClip(videoClip(0, 4 * kSecond), 48000, 1);
        QTRY_COMPARE(f.frames.count(), qsizetype(1));
        f.player.play();
        f.advanceMs(700); // the clock runs from play on: 700 ms in
        QTest::qWait(300);
        QCOMPARE(f.frames.count(), qsizetype(1));
        QTRY_COMPARE_WITH_TIMEOUT(f.frames.count(), qsizetype(2), 3000);
        // The tick takes its time from the fixture's clock, moved by 700 ms, and not from the
        // second of real time that went by.
        QCOMPARE(f.frames.lastSourceUs(), 700000);
    }

    void sourceTimes_data()
    {
        QTest::addColumn<Clip>("clip");
        QTest::addColumn<qint64>("previewUs");
        QTest::addColumn<qint64>("sourceUs"); // -1: no picture asked for
        // A reversed clip counts back from its out point: 5 s - 1 s = 4 s. Position 3.5 s is first
        // clamped to the 3 s duration, which gives the in point, 2 s.
        const Clip reversed = videoClip(2 * kSecond, 5 * kSecond, 1.0, true);
        QTest::newRow("reversed, at 0") << reversed << qint64(0) << qint64(5000000);
        QTest::newRow("reversed, at 1 s") << reversed << qint64(1000000) << qint64(4000000);
        QTest::newRow("reversed, past the end") << reversed << qint64(3500000) << qint64(2000000);
        // 1 s + 0.5 s * 2 = 2 s.
        QTest::newRow("2x from 1 s, at 0.5 s") << videoClip(1 * kSecond, 5 * kSecond, 2.0) << qint64(500000)
                                              << qint64(2000000);
        Clip audio = videoClip(0, 4 * kSecond);
        audio.type = ClipType::Audio;
        QTest::newRow("audio clip") << audio << qint64(1000000) << qint64(-1);
        Clip noPath = videoClip(0, 4 * kSecond);
        noPath.path.clear();
        QTest::newRow("no path") << noPath << qint64(1000000) << qint64(-1);
    }
    void sourceTimes()
    {
        QFETCH(Clip, clip);
        QFETCH(qint64, previewUs);
        QFETCH(qint64, sourceUs);
        Fixture f;
        f.player.setClip(clip, 48000, 30);
        f.player.seek(previewUs);
        if (sourceUs < 0) {
            // Nothing signals that no picture was asked for, so the decode thread is given time to
            // show a stray read.
            QTest::qWait(100);
            QCOMPARE(f.frames.count(), qsizetype(0));
            QCOMPARE(f.player.frameSize(), QSize(-1, -1));
            return;
        }
        // Only the last read is compared: the picture that setClip asks for at position 0 may be
        // decoded or be overtaken by the seek.
        QTRY_COMPARE(f.frames.lastSourceUs(), sourceUs);
        // Reads may still be appended on the decode thread, so the list is walked under its lock.
        // No accessor of frames may be called in this scope, as the mutex is not recursive.
        std::lock_guard lock(f.frames.mutex);
        for (const FrameRecorder::Read& read : f.frames.reads) {
            QCOMPARE(read.path, clip.path);
            QCOMPARE(read.box, QSize(960, 540));
        }
    }

    void speedCurveSetsTheDuration()
    {
        Fixture f;
        Clip clip = videoClip(0, 4 * kSecond);
        // An active curve overrides the clip's own timeline duration: 4 s of source at a flat 2x
        // last 2 s, and position 1.5 s shows source time 3 s.
        clip.speedCurve = SpeedCurve::flat(2.0);
        f.player.setClip(clip, 48000, 30);
        QCOMPARE(f.player.durationUs(), 2 * kSecond);
        f.player.seek(1500000);
        QTRY_COMPARE(f.frames.lastSourceUs(), 3 * kSecond);

        QSignalSpy duration(&f.player, &ClipPreviewPlayer::durationChanged);
        f.player.setSpeedCurve(SpeedCurve::flat(4.0)); // 1 s now, below the position
        QCOMPARE(f.player.durationUs(), 1 * kSecond);
        // The position of 1.5 s is pulled back to the new end, 1 s, where a picture is asked for
        // at 1 s * 4 = 4 s.
        QCOMPARE(f.player.positionUs(), 1 * kSecond);
        QCOMPARE(duration.count(), 1);
        QTRY_COMPARE(f.frames.lastSourceUs(), 4 * kSecond);

        f.player.seek(500000);
        QTRY_COMPARE(f.frames.lastSourceUs(), 2 * kSecond);
        SpeedCurve single;
        single.setPoints({ SpeedPoint{ 0.0, 3.0 } });
        f.player.setSpeedCurve(single); // inactive: the duration stays, the source follows the constant speed
        QCOMPARE(f.player.durationUs(), 1 * kSecond);
        // The second signal shows that setSpeedCurve announces the duration even when its value
        // has not changed.
        QCOMPARE(duration.count(), 2);
        // 0.5 s at the clip's constant speed of 1; the point's 3.0 has no effect.
        QTRY_COMPARE(f.frames.lastSourceUs(), 500000);

        // Without a curve the clip's own duration holds.
        f.player.setClip(videoClip(0, 4 * kSecond, 0.5), 48000, 30);
        QCOMPARE(f.player.durationUs(), 8 * kSecond);
    }

    void playWithoutDurationDoesNothing()
    {
        Fixture f;
        QSignalSpy playing(&f.player, &ClipPreviewPlayer::playingChanged);
        f.player.play();
        // A clip of zero length counts like no clip: play() changes no state and does not even
        // create an output.
        f.player.setClip(videoClip(0, 0), 48000, 30);
        f.player.play();
        QVERIFY(!f.player.isPlaying());
        QCOMPARE(playing.count(), 0);
        QCOMPARE(f.log.take(), QStringList());
    }

    void playingToTheEndStopsOnTheLastFrame()
    {
        Fixture f;
        f.player.setClip(videoClip(1 * kSecond, 2 * kSecond), 48000, 30);
        QSignalSpy playing(&f.player, &ClipPreviewPlayer::playingChanged);
        f.player.play();
        // The clock runs behind wall time here, standing at 2.5 s after 3,000 ms, so this first
        // step leaves the position short of the 1 s end and the player still runs.
        f.advanceMs(1000);
        QTRY_VERIFY(f.player.positionUs() > 0);
        QVERIFY(f.player.isPlaying());
        f.advanceMs(2000); // clock at 2.5 s
        QTRY_VERIFY(!f.player.isPlaying());
        QCOMPARE(playing.count(), 2);
        // The clock has gone past the end, but the position is held at the duration, and the last
        // picture is the one at the out point.
        QCOMPARE(f.player.positionUs(), 1 * kSecond);
        QTRY_COMPARE(f.frames.lastSourceUs(), 2 * kSecond);
        QCOMPARE(f.log.take(), QStringList({ "create 48000@ClipPreviewAudio", "start@ClipPreviewAudio",
                                             "stop@ClipPreviewAudio" }));

        f.player.play(); // from the end: starts over
        QVERIFY(f.player.isPlaying());
        QCOMPARE(f.player.positionUs(), 0);
        QCOMPARE(f.log.take(), QStringList({ "start@ClipPreviewAudio" }));
    }

    void seekClampsAndRestartsTheSound()
    {
        Fixture f;
        const Clip clip = rampClip();
        QVERIFY(!clip.path.isEmpty());
        f.player.setClip(clip, 8000, 30);
        f.player.seek(-5);
        QCOMPARE(f.player.positionUs(), 0);
        f.player.seek(9 * kSecond);
        QCOMPARE(f.player.positionUs(), 4 * kSecond);
        f.player.seek(0);

        f.player.play();
        f.pull(800 * 8);
        f.advanceMs(1200);
        QVERIFY(f.player.positionUs() > 0);
        f.log.take();

        QSignalSpy position(&f.player, &ClipPreviewPlayer::positionChanged);
        f.player.seek(2 * kSecond);
        QVERIFY(f.player.isPlaying());
        QCOMPARE(f.log.take(), QStringList({ "stop@ClipPreviewAudio", "start@ClipPreviewAudio" }));
        QVERIFY(position.count() >= 1);
        QCOMPARE(f.player.positionUs(), 2 * kSecond); // a new run, in its grace
        const std::vector<float> block = f.pull(400 * 8);
        // The same stretch of the clip read straight from the mixer. Comparing for equality
        // demands that the device adds no gain, gap or offset of its own.
        const QList<float> expected = AudioMixer::readClipAudio(clip, 2 * kSecond, 400, 8000);
        QCOMPARE(block, std::vector<float>(expected.begin(), expected.end()));
        // The ramp at 2 s is 2 / 8 = 0.25, so the sound does start at the new position.
        QVERIFY2(std::abs(block[0] - 0.25f) < 0.01f, qPrintable(QString::number(block[0])));
        f.advanceMs(600); // synced by the pull to the output's time since its restart
        QCOMPARE(f.player.positionUs(), 2 * kSecond + 600000);
    }

    void soundIsPulledInWholeFrames()
    {
        Fixture f;
        const Clip clip = rampClip();
        f.player.setClip(clip, 8000, 30);
        f.player.play();
        qint64 returned = -1;
        // One stereo float frame takes 8 bytes. A request for 7 gets none, and one for 15 gets a
        // single frame, so the channels cannot slip against each other.
        QCOMPARE(f.pull(7, &returned).size(), size_t(0));
        QCOMPARE(returned, qint64(0));
        f.pull(15, &returned);
        QCOMPARE(returned, qint64(8));
        QCOMPARE(f.source.load()->bytesAvailable(), qint64(1048576));

        // Playing: the clip's own sound from the produce time, and the clock synced to the output.
        f.player.seek(1 * kSecond);
        f.processedUs = 5000;
        const std::vector<float> first = f.pull(400 * 8, &returned);
        QCOMPARE(returned, qint64(400 * 8));
        // Read in one go as 800 frames or 1600 samples; the two pulls must give its halves, split
        // at sample 800.
        const QList<float> expected = AudioMixer::readClipAudio(clip, 1 * kSecond, 800, 8000);
        QCOMPARE(first, std::vector<float>(expected.begin(), expected.begin() + 800));
        // The seek target of 1,000,000 plus the 5,000 us the output reports as played.
        QCOMPARE(f.player.positionUs(), 1005000);
        const std::vector<float> second = f.pull(400 * 8);
        QCOMPARE(second, std::vector<float>(expected.begin() + 800, expected.end()));
        // The second block starts 400 / 8000 = 0.05 s later, at source time 1.05 s.
        QVERIFY2(std::abs(second[0] - 1.05f / 8) < 0.01f, qPrintable(QString::number(second[0])));

        // Paused: every pull is silence.
        f.player.pause();
        QCOMPARE(f.pull(100 * 8), std::vector<float>(200, 0.0f));

        // At another speed the pulls continue one stretch, as a single read of both blocks does.
        Clip fast = clip;
        fast.speed = 2.0;
        fast.timelineDurationUs = 2 * kSecond;
        f.player.setClip(fast, 8000, 30);
        f.player.play();
        std::vector<float> joined = f.pull(400 * 8);
        const std::vector<float> next = f.pull(400 * 8);
        joined.insert(joined.end(), next.begin(), next.end());
        // Stretching carries state from one block to the next. A device that began afresh with
        // each pull could part from this single read after the first 400 frames.
        ClipStretchState stretch;
        const QList<float> once = AudioMixer::readClipAudio(fast, 0, 800, 8000, stretch);
        QCOMPARE(joined, std::vector<float>(once.begin(), once.end()));

        // Built on null, the device hands out 0 bytes, neither silence nor an error.
        ClipPreviewAudioDevice orphan(nullptr);
        char buffer[64];
        QCOMPARE(orphan.read(buffer, 64), qint64(0));
    }

    // Of two requests queued while a decode runs only the newer is decoded; a late older result, a
    // null picture and an unchanged size change nothing they should not.
    void newerRequestsMakeOlderOnesObsolete()
    {
        Fixture f;
        QSignalSpy frame(&f.player, &ClipPreviewPlayer::frameChanged);
        QSignalSpy size(&f.player, &ClipPreviewPlayer::frameSizeChanged);
        // The request at 0 is held in the reader while those for 1 s and 2 s queue up behind it.
        // After the release the one at 0 is still shown, the one at 1 s is skipped and the one at
        // 2 s is decoded, which makes two pictures from three requests.
        f.frames.holdNext();
        f.player.setClip(videoClip(0, 4 * kSecond), 48000, 30);
        f.frames.waitUntilHeld();
        f.player.seek(1 * kSecond);
        f.player.seek(2 * kSecond);
        f.frames.release();
        QTRY_COMPARE(frame.count(), 2);
        QCOMPARE(f.frames.sourceTimes(), QList<TimeUs>({ 0, 2 * kSecond }));
        // Both pictures are 320 x 180, so the size is announced for the first one only.
        QCOMPARE(size.count(), 1);
        QCOMPARE(f.player.frameSize(), QSize(320, 180));
        const QImage shown = ClipPreviewImageStore::frame();
        QCOMPARE(shown.pixelColor(0, 0).red(), 100);

        // A late result of an older token after a newer frame was shown.
        QImage late(64, 64, QImage::Format_RGBA8888);
        late.fill(Qt::green);
        // Called by name, so the check also fails if the slot's name or argument types change. The
        // player lives on this thread, so the call runs at once and its effect can be checked
        // straight away.
        QVERIFY(QMetaObject::invokeMethod(&f.player, "onDecoded", Q_ARG(QImage, late), Q_ARG(quint64, 2)));
        QCOMPARE(frame.count(), 2);
        QCOMPARE(ClipPreviewImageStore::frame(), shown);

        // A picture the reader cannot decode is not shown.
        f.frames.set(QSize(320, 180), true);
        f.player.seek(3 * kSecond);
        QTRY_COMPARE(f.frames.lastSourceUs(), 3 * kSecond);
        // The read is recorded before its result gets back to the player, so a wrong frameChanged
        // needs time to arrive.
        QTest::qWait(50);
        QCOMPARE(frame.count(), 2);
        QCOMPARE(ClipPreviewImageStore::frame(), shown);

        // Same size: frameChanged only; another size: both.
        f.frames.set(QSize(320, 180), false);
        f.player.seek(1 * kSecond);
        QTRY_COMPARE(frame.count(), 3);
        QCOMPARE(size.count(), 1);
        f.frames.set(QSize(160, 90), false);
        f.player.seek(2 * kSecond);
        QTRY_COMPARE(frame.count(), 4);
        QCOMPARE(size.count(), 2);
        QCOMPARE(f.player.frameSize(), QSize(160, 90));
    }

    void clearForgetsTheClip()
    {
        Fixture f;
        f.player.setClip(videoClip(0, 4 * kSecond), 48000, 30);
        QTRY_COMPARE(f.player.frameSize(), QSize(320, 180));
        f.player.play();

        QSignalSpy frame(&f.player, &ClipPreviewPlayer::frameChanged);
        QSignalSpy duration(&f.player, &ClipPreviewPlayer::durationChanged);
        QSignalSpy position(&f.player, &ClipPreviewPlayer::positionChanged);
        f.player.clear();
        QVERIFY(!f.player.isPlaying());
        // Taking the picture away counts as a frame change as well, so that whoever shows it
        // learns that the store is empty.
        QCOMPARE(frame.count(), 1);
        QCOMPARE(duration.count(), 1);
        QCOMPARE(position.count(), 2); // the pause, then the reset
        QCOMPARE(f.player.durationUs(), 0);
        QCOMPARE(f.player.positionUs(), 0);
        QCOMPARE(f.player.frameSize(), QSize(-1, -1));
        QVERIFY(ClipPreviewImageStore::frame().isNull());
        f.player.play();
        QVERIFY(!f.player.isPlaying());

        // A decode of the cleared clip that finishes afterwards shows nothing.
        f.frames.holdNext();
        f.player.setClip(videoClip(0, 4 * kSecond), 48000, 30);
        f.frames.waitUntilHeld();
        f.player.clear();
        // clear() can announce a frame itself, so the spy is emptied before the held decode is let
        // go; what it counts afterwards can only come from that late result.
        frame.clear();
        f.frames.release();
        QTest::qWait(50);
        QCOMPARE(frame.count(), 0);
        QCOMPARE(f.player.frameSize(), QSize(-1, -1));
        QVERIFY(ClipPreviewImageStore::frame().isNull());

        // The threads and the output stay.
        f.player.setClip(videoClip(0, 4 * kSecond), 48000, 30);
        QTRY_COMPARE(frame.count(), 1);
        f.player.play();
        QCOMPARE(f.log.take(), QStringList({ "create 48000@ClipPreviewAudio", "start@ClipPreviewAudio",
                                             "stop@ClipPreviewAudio", "start@ClipPreviewAudio" }));
    }

    // A plain thread pulls, as the output does, while the GUI thread edits the curve and reads the
    // position, so that ThreadSanitizer sees every hand-off between them.
    void curveEditsWhileSoundIsPulled()
    {
        Fixture f;
        Clip clip = rampClip();
        clip.speedCurve = SpeedCurve::flat(1.0);
        f.player.setClip(clip, 8000, 30);
        f.player.play();
        // Fetched once, after play() has started the output; the curve edits below keep the sample
        // rate, so the pointer is used for the whole run.
        QIODevice* device = f.source.load();
        QVERIFY(device);
        std::atomic<bool> done{false};
        std::atomic<int> pulls{0};
        std::thread audio([&] {
            std::vector<float> buffer(2 * 256);
            while (!done.load()) {
                // Every pull must be filled to the last byte while the curve changes. A shortfall
                // ends the process, since a failed check on this thread could not end the test
                // function.
                if (device->read(reinterpret_cast<char*>(buffer.data()), 256 * 8) != 256 * 8)
                    qFatal("short pull");
                ++f.processedUs; // stays far from the clip's end
                ++pulls;
            }
        });
        TimeUs last = 0;
        bool monotonic = true;
        for (int i = 0; i < 100; ++i) {
            // Even passes set 0.5x and odd ones 1x, so the duration swings between 8 s and 4 s.
            // The last pass, 99, leaves it at the 4 s checked at the end.
            f.player.setSpeedCurve(SpeedCurve::flat(i % 2 ? 1.0 : 0.5));
            const TimeUs now = f.player.positionUs();
            // Collected here and checked after the join: a failing QVERIFY would return from the
            // test while the thread is still joinable, and destroying such a std::thread ends the
            // process.
            monotonic = monotonic && now >= last;
            last = now;
            QThread::usleep(200);
        }
        // Guarantees some overlap on a slow machine, where the edits could be over before the
        // thread has pulled much.
        while (pulls.load() < 20)
            QThread::msleep(1);
        done = true;
        audio.join();
        QVERIFY(monotonic);
        QVERIFY(last < 4 * kSecond);
        QCOMPARE(f.player.durationUs(), 4 * kSecond);
    }

    // The system's output, with or without a device: nothing blocks, and without a device the clock
    // runs on wall time after its grace, so the picture still moves.
    void systemOutputPlays()
    {
        // Declared before the player, whose decode thread calls into it until the player is
        // destroyed.
        FrameRecorder frames;
        // The first two callbacks are left empty, so the player falls back on its own wall time
        // and the system's output.
        ClipPreviewPlayer player(ClipPreviewPlayer::Backends{
            {}, {}, [&](const QString& path, TimeUs sourceUs, int w, int h) { return frames.read(path, sourceUs, w, h); } });
        player.setClip(videoClip(0, 4 * kSecond), 48000, 30);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.positionUs() > 0, 3000);
        QTRY_VERIFY(frames.lastSourceUs() > 0);
        player.pause();
        QVERIFY(!player.isPlaying());
        QVERIFY(player.positionUs() > 0);
    }

    void destructionStopsBothThreads()
    {
        Fixture f;
        f.player.setClip(videoClip(0, 4 * kSecond), 8000, 30);
        f.player.play();
        for (int i = 0; i < 20; ++i)
            f.player.seek(i * 100000); // decodes still queued
        // Drops the entries for the creation, the start and the restarts caused by seeking, so
        // that only the destructor's calls remain to be compared.
        f.log.take();
        // The destructor has to wait for the audio thread, as the log is read right after it.
        // f.player must not be used from here on.
        f.owned.reset();
        QCOMPARE(f.log.take(), QStringList({ "stop@ClipPreviewAudio", "delete 8000@ClipPreviewAudio" }));
    }
};

QTEST_GUILESS_MAIN(TestClipPreviewPlayer)
#include "tst_clippreviewplayer.moc"
