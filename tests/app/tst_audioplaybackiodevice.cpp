/*
 * Exercises the audio source device by reading raw bytes from it and checking what its fill
 * callback was asked for and what reached the buffer. The first tests call read() directly on the
 * test's own thread with stub callbacks. The last one moves the device to a worker thread and lets
 * the callback drive a real mixer and clock, so that frame counting and thread affinity are
 * checked together.
 */
#include "playback/AudioPlaybackIODevice.h"
#include "playback/PlaybackClock.h"

#include "audio/AudioMixer.h"

#include "app/CallOnObjectThread.h"

#include <QThread>
#include <QtTest>

#include <vector>

using namespace ornik;

class TestAudioPlaybackIODevice : public QObject
{
    Q_OBJECT

private slots:
    void readsWholeStereoFrames_data()
    {
        QTest::addColumn<qint64>("maxSize");
        QTest::addColumn<qint64>("returned");
        QTest::addColumn<int>("framesAsked");
        // A stereo float frame takes 2 * 4 = 8 bytes, so 12 bytes hold one whole frame and the 4
        // left over are not filled.
        QTest::newRow("12 bytes: one frame") << qint64(12) << qint64(8) << 1;
        QTest::newRow("7 bytes: nothing") << qint64(7) << qint64(0) << 0;
        QTest::newRow("0 bytes") << qint64(0) << qint64(0) << 0;
        QTest::newRow("4096 bytes") << qint64(4096) << qint64(4096) << 512;
    }
    void readsWholeStereoFrames()
    {
        QFETCH(qint64, maxSize);
        QFETCH(qint64, returned);
        QFETCH(int, framesAsked);
        int asked = 0;
        int calls = 0;
        AudioPlaybackIODevice device([&](float* out, int frames) {
            ++calls;
            asked = frames;
            for (int i = 0; i < frames * 2; ++i)
                out[i] = 0.5f;
            return frames;
        });
        // The largest row fills 4096 / 4 = 1024 floats; the four extra keep the check one past the
        // end inside the buffer.
        std::vector<float> buffer(1024 + 4, -1.0f);
        auto* bytes = reinterpret_cast<char*>(buffer.data());
        QCOMPARE(device.read(bytes, maxSize), returned);
        // When not even one frame fits, the callback must not be called at all.
        QCOMPARE(calls, framesAsked > 0 ? 1 : 0);
        QCOMPARE(asked, framesAsked);
        for (int i = 0; i < framesAsked * 2; ++i)
            QCOMPARE(buffer[i], 0.5f);
        QCOMPARE(buffer[framesAsked * 2], -1.0f); // nothing beyond the whole frames
    }

    void isAnEndlessReadOnlySequentialSource()
    {
        AudioPlaybackIODevice device([](float*, int frames) { return frames; });
        QVERIFY(device.isOpen());
        // Unbuffered matters: with its own buffer, QIODevice could read ahead and ask the callback
        // for more frames than the reader wanted.
        QCOMPARE(device.openMode(), QIODevice::ReadOnly | QIODevice::Unbuffered);
        QVERIFY(device.isSequential());
        QCOMPARE(device.bytesAvailable(), qint64(1048576));
    }

    // A short answer from the fill function is padded with silence: the sink never underruns.
    void shortFillIsPaddedWithSilence()
    {
        AudioPlaybackIODevice device([](float* out, int) {
            out[0] = out[1] = 0.25f;
            return 1;
        });
        std::vector<float> buffer(8, -1.0f);
        // 32 bytes are four frames; the callback delivers one, and the read still returns the full
        // size with three frames of zeros.
        QCOMPARE(device.read(reinterpret_cast<char*>(buffer.data()), 32), qint64(32));
        QCOMPARE(buffer, (std::vector<float>{0.25f, 0.25f, 0, 0, 0, 0, 0, 0}));
    }

    // The playback path: the mixer without a project leaves silence, the clock counts the frames.
    void feedsFromMixerAndClockOnTheAudioThread()
    {
        AudioMixer mixer;
        // A wall clock that stands: the first block starts where the run does.
        PlaybackClock clock([] { return qint64(1); });
        clock.reset(1000000, 48000);
        clock.start();
        QThread thread;
        thread.setObjectName(QStringLiteral("PlaybackAudio"));
        QString fillThread;
        qint64 firstBlockUs = -1;
        auto* device = new AudioPlaybackIODevice([&](float* out, int frames) {
            fillThread = QThread::currentThread()->objectName();
            if (firstBlockUs < 0)
                firstBlockUs = clock.produceTimeUs();
            std::fill(out, out + 2 * frames, 0.0f);
            mixer.mix(clock.produceTimeUs(), frames, clock.sampleRate(), out);
            // Advances the clock only after the block is mixed, since produceTimeUs() above must
            // still give the block's start.
            clock.onAudioSamplesRendered(frames);
            return frames;
        });
        // Done before the thread starts and while the device has no parent, as moveToThread()
        // requires.
        device->moveToThread(&thread);
        thread.start();
        std::vector<float> buffer(2 * 480, 1.0f);
        callOnObjectThread(device, [&] {
            device->read(reinterpret_cast<char*>(buffer.data()), 480 * 8);
            device->read(reinterpret_cast<char*>(buffer.data()), 480 * 8);
        });
        // The device is deleted on its own thread, so this has to come before quit() ends that
        // thread's event loop.
        callOnObjectThread(device, [device] { delete device; });
        thread.quit();
        QVERIFY(thread.wait());
        QCOMPARE(fillThread, QStringLiteral("PlaybackAudio"));
        QCOMPARE(firstBlockUs, qint64(1000000));
        // Two reads of 480 frames at 48000 Hz are 960 frames, or 20000 us past the start at
        // 1000000.
        QCOMPARE(clock.produceTimeUs(), qint64(1020000));
        for (float sample : buffer)
            QCOMPARE(sample, 0.0f);
    }
};

QTEST_GUILESS_MAIN(TestAudioPlaybackIODevice)
#include "tst_audioplaybackiodevice.moc"
