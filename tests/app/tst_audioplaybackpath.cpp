#include "playback/AudioPlaybackIODevice.h"
#include "playback/AudioPlaybackPath.h"
#include "playback/PlaybackClock.h"

#include "audio/AudioMixer.h"
#include "model/Project.h"

#include "MediaFixtures.h"
#include "app/CallOnObjectThread.h"
#include "app/StandInAudioOutput.h"

#include <QMutex>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace ornik;

namespace {

// path is declared last because it is given clock and mixer, and its factory uses log and
// processedUs. Members are destroyed in reverse order, so the path goes before anything it refers
// to.
struct Fixture
{
    qint64 nowNs = 1000000000;
    PlaybackClock clock{[this] { return nowNs; }};
    AudioMixer mixer;
    AudioOutputLog log;
    std::atomic<qint64> processedUs{0};
    AudioPlaybackPath path{clock, mixer, [this](int rate, QObject*) {
                               return std::make_unique<StandInAudioOutput>(rate, log, processedUs);
                           }};

    // Reads `bytes` from the device on the audio thread, as the output's pull would.
    std::vector<float> pull(qint64 bytes, qint64* returned = nullptr)
    {
        // Filled with 9, which no expected block contains, so a sample the device left unwritten
        // fails the comparison. The extra float covers byte counts that are not a multiple of 4.
        std::vector<float> buffer(size_t(bytes / 4) + 1, 9.0f);
        qint64 got = 0;
        // The lambda writes got and buffer by reference, so the call may return only after the
        // read is done.
        callOnObjectThread(path.device(),
                           [&] { got = path.device()->read(reinterpret_cast<char*>(buffer.data()), bytes); });
        if (returned)
            *returned = got;
        buffer.resize(size_t(got / 4));
        return buffer;
    }
};

std::shared_ptr<const Project> projectWithAudio(const QString& path)
{
    Project project;
    Track track;
    track.type = TrackType::Audio;
    Clip clip;
    clip.id = QStringLiteral("a");
    clip.type = ClipType::Audio;
    clip.path = path;
    clip.timelineStartUs = 0;
    clip.timelineDurationUs = 2000000;
    clip.srcInUs = 0;
    clip.srcOutUs = 2000000;
    track.clips = { clip };
    project.tracks = { track };
    return std::make_shared<const Project>(project.detachedCopy());
}

} // namespace

class TestAudioPlaybackPath : public QObject
{
    Q_OBJECT

private slots:
    void silenceWhilePausedOrWithoutProject()
    {
        Fixture f;
        f.clock.reset(0, 48000);
        f.clock.start();
        qint64 returned = 0;
        // A stereo float frame takes 8 bytes, so 4000 bytes are 500 frames or 1000 samples.
        QCOMPARE(f.pull(4000, &returned), std::vector<float>(1000, 0.0f)); // nothing to play
        QCOMPARE(returned, qint64(4000));

        f.path.setProjectSnapshot(projectWithAudio(MediaFixtures::constantFloatWav()));
        QCOMPARE(f.pull(4000), std::vector<float>(1000, 0.0f)); // paused
        f.path.setPlaying(true);
        f.path.setProjectSnapshot(nullptr);
        QCOMPARE(f.pull(4000), std::vector<float>(1000, 0.0f)); // playing, no project
        // Had the three pulls of 500 frames counted, the produce time would stand at 31,250 us.
        QCOMPARE(f.clock.produceTimeUs(), 0); // silence is not counted
        // A null destination yields 0 frames, although playing is still set here.
        QCOMPARE(f.path.fillAudio(nullptr, 10), 0);
    }

    void playingMixesAtTheProduceTimeAndSyncs()
    {
        Fixture f;
        f.path.setProjectSnapshot(projectWithAudio(MediaFixtures::constantFloatWav()));
        f.path.ensureOutput(48000);
        f.clock.reset(1000000, 48000);
        f.clock.start();
        f.path.startOutput();
        f.path.setPlaying(true);
        // The output reports 5 ms played while 10 ms get mixed, so the current time ends at
        // 1,005,000 and the produce time at 1,000,000 + 480 / 48,000 s = 1,010,000.
        f.processedUs = 5000;
        const std::vector<float> block = f.pull(480 * 8);
        QCOMPARE(block.size(), size_t(960));
        QVERIFY2(std::abs(block[500] - 0.25f) < 0.02f, qPrintable(QString::number(block[500])));
        QCOMPARE(f.clock.produceTimeUs(), 1010000);
        QCOMPARE(f.clock.currentTimeUs(), 1005000);
        f.pull(480 * 8);
        QCOMPARE(f.clock.produceTimeUs(), 1020000);
        // Past the clip's end the mix is silent.
        f.clock.reset(2500000, 48000);
        // Playing is still set after the reset, so this silence comes from the mix at 2.5 s,
        // beyond the 2 s clip, and not from a paused path.
        f.clock.start();
        QCOMPARE(f.pull(64 * 8), std::vector<float>(128, 0.0f));
    }

    void outputLivesOnTheAudioThread()
    {
        Fixture f;
        QCOMPARE(f.path.audioThread()->objectName(), QStringLiteral("PlaybackAudio"));
        QCOMPARE(f.path.device()->thread(), f.path.audioThread());
        f.path.ensureOutput(48000);
        f.path.ensureOutput(48000); // same rate: kept
        f.path.startOutput();
        f.path.stopOutput();
        f.path.ensureOutput(44100); // another rate: a new output
        f.path.stopOutput();
        // The second of the two adjacent stops belongs to the change of rate: the old output is
        // stopped again and deleted before the new one is created.
        QCOMPARE(f.log.take(),
                 QStringList({ "create 48000@PlaybackAudio", "start@PlaybackAudio", "stop@PlaybackAudio",
                               "stop@PlaybackAudio", "delete 48000@PlaybackAudio", "create 44100@PlaybackAudio",
                               "stop@PlaybackAudio" }));
    }

    void destructionStopsAndDeletesOnTheAudioThread()
    {
        // The log and the counter outlive the inner block, since the path's destructor still makes
        // the output log its stop and delete.
        auto log = std::make_shared<AudioOutputLog>();
        std::atomic<qint64> processed{0};
        {
            PlaybackClock clock;
            AudioMixer mixer;
            AudioPlaybackPath path(clock, mixer, [&](int rate, QObject*) {
                return std::make_unique<StandInAudioOutput>(rate, *log, processed);
            });
            path.ensureOutput(44100);
        }
        // The output was never started, yet destruction stops it before deleting it, and both
        // calls are logged by the time the block ends.
        QCOMPARE(log->take(), QStringList({ "create 44100@PlaybackAudio", "stop@PlaybackAudio",
                                            "delete 44100@PlaybackAudio" }));
    }

    // The system's sink, with or without an output device: starting and stopping must not block.
    void systemOutputStartsAndStops()
    {
        PlaybackClock clock;
        AudioMixer mixer;
        AudioPlaybackPath path(clock, mixer);
        path.ensureOutput(48000);
        clock.reset(0, 48000);
        clock.start();
        path.setPlaying(true);
        path.startOutput();
        QTest::qWait(50);
        path.setPlaying(false);
        path.stopOutput();
        clock.stop();
        // How far the position gets depends on the machine's output, so only its lower bound is
        // checked.
        QVERIFY(clock.positionUs() >= 0);
    }

    // The GUI thread replaces the snapshot while the audio side keeps mixing from its own copy. A plain
    // thread pulls, so that ThreadSanitizer sees every hand-off.
    void snapshotSwapsWhilePulling()
    {
        Fixture f;
        const QString media = MediaFixtures::constantFloatWav();
        f.clock.reset(0, 48000);
        f.clock.start();
        f.path.setPlaying(true);
        f.path.setProjectSnapshot(projectWithAudio(media));
        std::atomic<bool> done{false};
        std::atomic<int> pulls{0};
        std::thread audio([&] {
            std::vector<float> buffer(2 * 256);
            while (!done.load()) {
                // A full count is expected on every pass, also while the snapshot is null and the
                // buffer gets silence.
                QCOMPARE(f.path.fillAudio(buffer.data(), 256), 256);
                ++pulls;
            }
        });
        Project live = *projectWithAudio(media);
        for (int i = 0; i < 200; ++i) {
            live.tracks[0].clips[0].timelineDurationUs = 1000000 + (i % 10) * 100000;
            live.tracks[0].clips.append(live.tracks[0].clips[0]);
            live.tracks[0].clips.last().id = QString::number(i);
            live.tracks[0].clips.last().timelineStartUs = 2000000 + i * 1000;
            // The next pass edits live again, so the snapshot must share no clip data with it.
            f.path.setProjectSnapshot(std::make_shared<const Project>(live.detachedCopy()));
            // Passes 0, 50, 100 and 150 take the project away until the next pass, so pulls can
            // meet a null snapshot too.
            if (i % 50 == 0)
                f.path.setProjectSnapshot(nullptr);
            QThread::usleep(200);
        }
        // The swaps may finish before the thread has got going, so 20 pulls are awaited before it
        // is told to stop.
        while (pulls.load() < 20)
            QThread::msleep(1);
        done = true;
        audio.join();
        // Silence leaves the produce time alone, so a value above 0 shows that some pulls mixed a
        // project.
        QVERIFY(f.clock.produceTimeUs() > 0);
    }
};

QTEST_GUILESS_MAIN(TestAudioPlaybackPath)
#include "tst_audioplaybackpath.moc"
