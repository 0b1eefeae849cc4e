/*
 * Runs the whole PlaybackEngine with three parts replaced: the wall clock, the audio output and
 * the composer that makes frames. Tests move time through nowNs and processedUs, read sound on the
 * audio thread as a sink would, and then compare composite requests, playhead signals and the log
 * of output calls. In fast mode the clock leads and frames may be passed over; in quality mode
 * each finished composite leads to the next step and no sound is made. Engine results arrive
 * through the event loop, so most checks wait with QTRY or a signal spy.
 */
#include "playback/AudioPlaybackIODevice.h"
#include "playback/PlaybackEngine.h"

#include "model/Project.h"
#include "thread/QueuedCall.h"

#include "MediaFixtures.h"
#include "app/StandInAudioOutput.h"
#include "app/CallOnObjectThread.h"
#include "app/StandInComposer.h"

#include <QMutex>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace ornik;
using Options = FrameCompositor::RenderOptions;

namespace {

constexpr qint64 kMsNs = 1000000;

struct Fixture
{
    // Moves only through advanceMs, so the engine's clock stands still while a test waits in real
    // time. That is what lets exact positions such as 4900000 be compared.
    std::atomic<qint64> nowNs{1000 * kMsNs};
    AudioOutputLog log;
    std::atomic<qint64> processedUs{0};
    StandInComposer composer;
    // Declared last, so it is destroyed first: the seams refer to the time, the log, the played
    // time and the composer, which must outlive the engine.
    PlaybackEngine engine{PlaybackEngine::Seams{
        [this] { return nowNs.load(); },
        [this](int rate, QObject*) { return std::make_unique<StandInAudioOutput>(rate, log, processedUs); },
        composer.function()}};

    void advanceMs(qint64 ms) { nowNs += ms * kMsNs; }

    // Sets the project and waits until the engine has shown its first frame, so that no composite is
    // in flight; forgets that composite.
    void showProject(Project* project)
    {
        // The spy is connected before the project is set, so the first frame cannot be missed.
        QSignalSpy frame(&engine, &PlaybackEngine::currentFrameChanged);
        engine.setProject(project);
        QVERIFY(frame.wait(5000));
        QCOMPARE(composer.count(), 1);
        // Taking the times also empties the list, so tests that use this helper count composites
        // from here on.
        composer.takeTimes();
    }

    // Reads `frames` stereo frames from the engine's device on the audio thread, as a sink's pull would.
    std::vector<float> pull(int frames)
    {
        // Filled with 9, a value no expected sample has, so a sample the device claims to have
        // read but did not write stands out.
        std::vector<float> buffer(size_t(frames) * 2, 9.0f);
        AudioPlaybackIODevice* device = engine.audioPath().device();
        qint64 got = 0;
        // A stereo frame is two floats, 8 bytes. The call runs on the device's own thread and has
        // finished before got is used.
        callOnObjectThread(device,
                           [&] { got = device->read(reinterpret_cast<char*>(buffer.data()), qint64(frames) * 8); });
        // Bytes back to floats: 480 frames give 3840 bytes and 960 values. A short read shortens
        // the result, and a failed one of -1 divides to 0 and gives an empty vector.
        buffer.resize(size_t(got / 4));
        return buffer;
    }
};

// A project whose timeline ends at `durationUs`: one title clip on its video track.
Project projectOf(TimeUs durationUs, int fps = 30, int sampleRate = 48000)
{
    Project project;
    project.fps = fps;
    project.sampleRate = sampleRate;
    Clip clip;
    clip.id = QStringLiteral("t");
    clip.type = ClipType::Text;
    clip.timelineStartUs = 0;
    clip.timelineDurationUs = durationUs;
    // Needs a default Project to come with a first track already; the clip placed on it alone
    // fixes where the timeline ends.
    project.tracks[0].clips = { clip };
    return project;
}

// Adds a track of its own behind the existing ones, so with projectOf the clip ends up at
// tracks[1].clips[0]. The source range is as long as the timeline range, which plays the file at
// its own speed.
void addAudioClip(Project& project, const QString& path, TimeUs startUs, TimeUs durationUs)
{
    Track track;
    track.type = TrackType::Audio;
    Clip clip;
    clip.id = QStringLiteral("a");
    clip.type = ClipType::Audio;
    clip.path = path;
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcInUs = 0;
    clip.srcOutUs = durationUs;
    track.clips = { clip };
    project.tracks.append(track);
}

} // namespace

class TestPlaybackEngine : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;

private slots:
    void initTestCase()
    {
        // The names and the path must be set before the first QSettings is made: the engine reads
        // and writes through default-constructed settings, which take their place from them. The
        // temporary folder keeps the user's own settings out of the tests.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("OrnikTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_playbackengine"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    }
    // Runs before each test function and each data row, so a quality or mode stored by one cannot
    // become the starting value of the next.
    void init() { QSettings().clear(); }

    // The scale is the smaller of the two ratios between preview and project, which the rows take
    // as 1920 x 1080, limited to 1.0, 0.5 or 0.25 by the quality. For 480 x 1080 the ratios are
    // 0.25 and 1.0, so the width decides. A preview 100 wide would give 0.052 and is raised to
    // 0.1. An unknown size leaves just the limit of the quality.
    void renderOptions_data()
    {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("scale");
        QTest::newRow("full, half-size preview") << "full" << 960 << 540 << 0.5;
        QTest::newRow("full, preview larger than the project") << "full" << 3840 << 2160 << 1.0;
        QTest::newRow("full, tiny preview clamps to 0.1") << "full" << 100 << 50 << 0.1;
        QTest::newRow("full, unknown width") << "full" << 0 << 540 << 1.0;
        QTest::newRow("full, narrow preview fits the width") << "full" << 480 << 1080 << 0.25;
        QTest::newRow("half") << "half" << 3840 << 2160 << 0.5;
        QTest::newRow("quarter") << "quarter" << 960 << 540 << 0.25;
        QTest::newRow("half, smaller preview: its size") << "half" << 480 << 270 << 0.25;
        QTest::newRow("quarter, smaller preview: its size") << "quarter" << 240 << 135 << 0.125;
        QTest::newRow("quarter, unknown size") << "quarter" << 0 << 0 << 0.25;
    }
    void renderOptions()
    {
        QFETCH(QString, quality);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, scale);
        Fixture f;
        Project project = projectOf(5000000);
        f.engine.setProject(&project);
        f.engine.setPreviewQuality(quality);
        f.engine.setPreviewRenderSize(width, height);
        QCOMPARE(f.engine.playbackRenderOptions().scale, scale);
    }

    // The clip being edited is left out of the picture only while paused; a run in either mode
    // shows it. Quality playback otherwise uses the same echo and read-ahead values as a paused
    // frame, and only fast playback changes them.
    void renderOptionsFollowPlayback()
    {
        Fixture f;
        Project project = projectOf(5000000);
        f.engine.setProject(&project);
        f.engine.setEditingClipId(QStringLiteral("t"));
        Options paused = f.engine.playbackRenderOptions();
        QCOMPARE(paused.maxEchoFrames, -1);
        QCOMPARE(paused.readAheadUs, 0);
        QCOMPARE(paused.excludedClipId, QStringLiteral("t"));

        f.engine.play();
        const Options fast = f.engine.playbackRenderOptions();
        QCOMPARE(fast.maxEchoFrames, 12);
        QCOMPARE(fast.readAheadUs, 2000000);
        QVERIFY(fast.excludedClipId.isEmpty());
        f.engine.pause();

        f.engine.setPlaybackMode(QStringLiteral("quality"));
        f.engine.play();
        const Options quality = f.engine.playbackRenderOptions();
        QCOMPARE(quality.maxEchoFrames, -1);
        QCOMPARE(quality.readAheadUs, 0);
        QVERIFY(quality.excludedClipId.isEmpty());
    }

    // Both values are cut, not rounded: 1000000 / 24 gives 41666 us, and that gives 41 ms. At
    // 1,000,000 fps the step is 1 us and the period would be 0 ms, so it is raised to 1. Without a
    // project the engine works as if at 30 fps.
    void frameStep_data()
    {
        QTest::addColumn<bool>("hasProject");
        QTest::addColumn<int>("fps");
        QTest::addColumn<qint64>("stepUs");
        QTest::addColumn<int>("periodMs");
        QTest::newRow("30 fps") << true << 30 << qint64(33333) << 33;
        QTest::newRow("24 fps") << true << 24 << qint64(41666) << 41;
        QTest::newRow("60 fps") << true << 60 << qint64(16666) << 16;
        QTest::newRow("1,000,000 fps") << true << 1000000 << qint64(1) << 1;
        QTest::newRow("fps 0 counts as 1") << true << 0 << qint64(1000000) << 1000;
        QTest::newRow("no project") << false << 30 << qint64(33333) << 33;
    }
    void frameStep()
    {
        QFETCH(bool, hasProject);
        QFETCH(int, fps);
        QFETCH(qint64, stepUs);
        QFETCH(int, periodMs);
        Fixture f;
        Project project = projectOf(1000000, fps);
        if (hasProject)
            f.engine.setProject(&project);
        QCOMPARE(f.engine.frameStepUs(), stepUs);
        QCOMPARE(f.engine.compositePeriodMs(), periodMs);
    }

    void previewQualitySetting()
    {
        Fixture f;
        Project project = projectOf(1000000);
        f.engine.setProject(&project);
        // The composite caused by setting the project has to be over before the quality changes,
        // or the counts below could not tell the two apart.
        QTRY_COMPARE(f.composer.count(), 1);
        QSignalSpy changed(&f.engine, &PlaybackEngine::previewQualityChanged);

        f.engine.setPreviewQuality(QStringLiteral("Half"));
        QCOMPARE(f.engine.previewQuality(), QStringLiteral("half"));
        QCOMPARE(QSettings().value("preview/quality").toString(), QStringLiteral("half"));
        QCOMPARE(changed.count(), 1);
        QTRY_COMPARE(f.composer.count(), 2); // refreshed at the new scale

        // Setting the value already in use neither signals nor refreshes, so the counts stay at 1
        // and 2.
        f.engine.setPreviewQuality(QStringLiteral("half"));
        // The expected message is announced before the call that logs it; the test also fails if
        // it never comes.
        QTest::ignoreMessage(QtWarningMsg, "PlaybackEngine: ignoring unknown preview quality 'medium'");
        f.engine.setPreviewQuality(QStringLiteral("medium"));
        QCOMPARE(f.engine.previewQuality(), QStringLiteral("half"));
        QCOMPARE(changed.count(), 1);
        // Gives an unwanted refresh time to show up; without the wait the count would be compared
        // before the event loop could deliver one.
        QTest::qWait(30);
        QCOMPARE(f.composer.count(), 2);

        // With the key gone, a rejected value that was still written, or the old value written
        // again, would be seen.
        QSettings().remove("preview/quality");
        f.engine.setPreviewQuality(QStringLiteral("medium")); // warned again, nothing written
        QVERIFY(!QSettings().contains("preview/quality"));
    }

    // An invalid QVariant stands for a key that is not stored. Known values are matched without
    // regard to capitals, and unknown or absent ones fall back to full and fast.
    void storedSettingsAreReadAtConstruction_data()
    {
        QTest::addColumn<QVariant>("quality");
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QString>("expectedQuality");
        QTest::addColumn<QString>("expectedMode");
        QTest::newRow("capitals") << QVariant("QUARTER") << QVariant("Quality") << "quarter" << "quality";
        QTest::newRow("unknown values") << QVariant("ultra") << QVariant("slow") << "full" << "fast";
        QTest::newRow("nothing stored") << QVariant() << QVariant() << "full" << "fast";
    }
    void storedSettingsAreReadAtConstruction()
    {
        QFETCH(QVariant, quality);
        QFETCH(QVariant, mode);
        QFETCH(QString, expectedQuality);
        QFETCH(QString, expectedMode);
        if (quality.isValid())
            QSettings().setValue("preview/quality", quality);
        if (mode.isValid())
            QSettings().setValue("preview/playbackMode", mode);
        // The engine is made after the settings are written, because it reads them in its
        // constructor.
        Fixture f;
        QCOMPARE(f.engine.previewQuality(), expectedQuality);
        QCOMPARE(f.engine.playbackMode(), expectedMode);
        QCOMPARE(f.engine.compositor().dropLateFrames(), expectedMode != QLatin1String("quality"));
    }

    void playbackModeSetting()
    {
        Fixture f;
        QSignalSpy changed(&f.engine, &PlaybackEngine::playbackModeChanged);
        QVERIFY(f.engine.compositor().dropLateFrames());
        f.engine.setPlaybackMode(QStringLiteral("QUALITY"));
        QCOMPARE(f.engine.playbackMode(), QStringLiteral("quality"));
        QCOMPARE(QSettings().value("preview/playbackMode").toString(), QStringLiteral("quality"));
        QVERIFY(!f.engine.compositor().dropLateFrames());
        f.engine.setPlaybackMode(QStringLiteral("quality"));
        // The warning quotes the value as it was passed, capitals included.
        QTest::ignoreMessage(QtWarningMsg, "PlaybackEngine: ignoring unknown playback mode 'Slow'");
        f.engine.setPlaybackMode(QStringLiteral("Slow"));
        // Still the one change from fast to quality: the repeated and the unknown value do not
        // signal.
        QCOMPARE(changed.count(), 1);
        f.engine.setPlaybackMode(QStringLiteral("fast"));
        QVERIFY(f.engine.compositor().dropLateFrames());
        QCOMPARE(changed.count(), 2);
    }

    void qualityModeStepsOneFramePerComposite()
    {
        Fixture f;
        Project project = projectOf(100000);
        f.engine.setPlaybackMode(QStringLiteral("quality"));
        f.showProject(&project);
        QSignalSpy playhead(&f.engine, &PlaybackEngine::playheadUsChanged);
        QSignalSpy playing(&f.engine, &PlaybackEngine::playingChanged);

        f.engine.play();
        QVERIFY(f.engine.isPlaying());
        QTRY_VERIFY(!f.engine.isPlaying());
        // The pause refreshes the frame at the end, which shows the last frame of the 30 fps grid.
        QTRY_COMPARE(f.composer.count(), 5);
        // The run adds a step of 33333 each time, so its third frame is at 66666, while the
        // refresh after the pause takes its time from the frame grid, where frame 2 lies at 66667.
        // The end itself, 100000, would be frame 3, which is no longer part of the timeline.
        QCOMPARE(f.composer.takeTimes(), std::vector<TimeUs>({ 0, 33333, 66666, 99999, 66667 }));
        QList<quint64> reported;
        for (const QList<QVariant>& args : playhead)
            reported << args.at(0).toULongLong();
        // Three steps, the one past the end, the end itself, then the pause.
        QCOMPARE(reported, QList<quint64>({ 33333, 66666, 99999, 133332, 100000, 100000 }));
        QCOMPARE(f.engine.playheadUs(), 100000);
        // One change for the start and one for the stop.
        QCOMPARE(playing.count(), 2);
        QCOMPARE(f.engine.playbackClock().renderedFrameCount(), 0); // no sound was produced
        QVERIFY(f.log.take().isEmpty()); // no output was made
    }

    void qualityModeServesAMovedPlayhead()
    {
        Fixture f;
        Project project = projectOf(10000000);
        f.engine.setPlaybackMode(QStringLiteral("quality"));
        f.showProject(&project);
        f.composer.hold();
        f.engine.play(); // composite at 0 held
        f.engine.setPreviewRenderSize(640, 360); // taken up by the next step, no extra request
        // The move comes while the composite at 0 is in flight. When that one finishes, the engine
        // has to notice that the playhead is elsewhere and ask for the new place first; a plain
        // step from it would skip the frame at 5000000.
        f.engine.setPlayheadUs(5000000);
        f.composer.release();
        // The run goes on until the pause, so there may be more than three requests; only the
        // first three are fixed.
        QTRY_VERIFY(f.composer.count() >= 3);
        f.engine.pause();
        const std::vector<TimeUs> times = f.composer.takeTimes();
        QCOMPARE(times[0], 0);
        QCOMPARE(times[1], 5000000); // re-requested without advancing
        QCOMPARE(times[2], 5033333);
    }

    void fastModeStopsExactlyAtTheEnd()
    {
        Fixture f;
        // The timeline is longer than the sound: after 2 s the audio clip is over, but the run has
        // to go on to 5 s.
        Project project = projectOf(5000000);
        addAudioClip(project, MediaFixtures::constantFloatWav(), 0, 2000000);
        f.engine.setProject(&project);
        QSignalSpy playhead(&f.engine, &PlaybackEngine::playheadUsChanged);
        f.engine.play();
        QVERIFY(f.engine.isPlaying());
        for (QTimer* timer : { &f.engine.playheadTimer(), &f.engine.compositeTimer() }) {
            QVERIFY(timer->isActive());
            QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        }
        QCOMPARE(f.engine.playheadTimer().interval(), 16);
        QCOMPARE(f.engine.compositeTimer().interval(), 33);
        QCOMPARE(f.engine.playbackClock().produceTimeUs(), 0);
        const std::vector<float> block = f.pull(480);
        // Index 100 is the left sample of frame 50, far enough into the file to show its constant
        // level.
        QVERIFY(std::abs(block[100] - 0.25f) < 0.02f); // the live mix
        // Set before the pull, so the read that follows already finds the sink at 4.9 s.
        f.processedUs = 4900000;
        f.pull(480);
        QTRY_COMPARE(f.engine.playheadUs(), 4900000);
        // The clock would now read 5200000; the engine must report the end itself, 5000000, and
        // not the time of the tick that noticed it.
        f.advanceMs(300); // past the end
        QTRY_VERIFY(!f.engine.isPlaying());
        QCOMPARE(f.engine.playheadUs(), 5000000);
        QCOMPARE(playhead.last().at(0).toULongLong(), quint64(5000000));
        // A paused device still fills the whole request: 960 zeros, not a short read.
        QCOMPARE(f.pull(480), std::vector<float>(960, 0.0f)); // paused: silence
        QCOMPARE(f.log.take(), QStringList({ "create 48000@PlaybackAudio", "start@PlaybackAudio",
                                             "stop@PlaybackAudio" }));
    }

    void movingThePlayheadWhilePlayingFastRestartsFromIt()
    {
        Fixture f;
        Project project = projectOf(20000000);
        f.engine.setProject(&project);
        f.engine.play();
        f.pull(480);
        f.processedUs = 10000000;
        f.pull(480);
        QTRY_COMPARE(f.engine.playheadUs(), 10000000);

        QSignalSpy playhead(&f.engine, &PlaybackEngine::playheadUsChanged);
        // Has to be 0 before the move. With the old 10000000 left in place, the new run would be
        // synced to 12000000 instead of starting at 2000000.
        f.processedUs = 0; // a restarted output counts from 0
        f.engine.setPlayheadUs(2000000);
        // The caller's own move is not signalled back; playheadUsChanged comes only with the ticks
        // that follow.
        QCOMPARE(playhead.count(), 0);
        QCOMPARE(f.engine.playbackClock().produceTimeUs(), 2000000);
        f.pull(480); // the first block after the move starts at the new position
        QCOMPARE(f.engine.playbackClock().produceTimeUs(), 2010000);
        f.advanceMs(5);
        QTRY_VERIFY(playhead.count() > 0);
        const qint64 reported = qint64(playhead.last().at(0).toULongLong());
        // The clock stands 5 ms after the move, but the test accepts the whole range up to the end
        // of the one block pulled, 480 frames or 10000 us. A report near 10000000 would come from
        // the old run.
        QVERIFY2(reported >= 2000000 && reported <= 2010000, qPrintable(QString::number(reported)));
        // The move stops and starts the same output; none is created anew.
        QCOMPARE(f.log.take(), QStringList({ "create 48000@PlaybackAudio", "start@PlaybackAudio",
                                             "stop@PlaybackAudio", "start@PlaybackAudio" }));
        f.engine.pause();
    }

    void switchingToFastWhilePlayingContinuesFromThePlayhead()
    {
        Fixture f;
        Project project = projectOf(10000000);
        f.engine.setPlaybackMode(QStringLiteral("quality"));
        f.showProject(&project);
        // Stops the run at a known place: with five frames done, the playhead stands at 5 x 33333
        // = 166665 and cannot go further while the next composite is held.
        f.composer.holdAfter(5); // frames 0 to 4 composed, the request of frame 5 held
        f.engine.play();
        const TimeUs reached = 5 * 33333;
        QTRY_COMPARE(f.engine.playheadUs(), reached);
        QSignalSpy playingChanges(&f.engine, &PlaybackEngine::playingChanged);
        f.engine.setPlaybackMode(QStringLiteral("fast"));
        f.composer.release();
        QVERIFY(f.engine.isPlaying());
        QCOMPARE(playingChanges.count(), 0); // a restart in the new mode, no stop reported
        // The fast run starts its sound at the playhead reached by steps, not at 0 or where play
        // was pressed.
        QCOMPARE(f.engine.playbackClock().produceTimeUs(), reached);
        f.pull(480);
        f.processedUs = 100000;
        f.pull(480);
        // The sink's 100000 counts from the start of the new run, so the playhead is at 266665.
        QTRY_COMPARE(f.engine.playheadUs(), reached + 100000);
        f.engine.pause();
    }

    void eachProjectPlaysAtItsOwnSampleRate()
    {
        Fixture f;
        Project first = projectOf(5000000, 30, 48000);
        Project second = projectOf(5000000, 30, 44100);
        f.engine.setProject(&first);
        f.engine.play();
        f.engine.pause();
        f.engine.setProject(&second);
        f.engine.play();
        QCOMPARE(f.engine.sampleRate(), 44100);
        QCOMPARE(f.engine.playbackClock().sampleRate(), 44100);
        f.engine.pause();
        // An output is bound to its rate, so the change to 44100 stops the idle output once more,
        // deletes it and creates another, still on the same audio thread.
        QCOMPARE(f.log.take(),
                 QStringList({ "create 48000@PlaybackAudio", "start@PlaybackAudio", "stop@PlaybackAudio",
                               "stop@PlaybackAudio", "delete 48000@PlaybackAudio", "create 44100@PlaybackAudio",
                               "start@PlaybackAudio", "stop@PlaybackAudio" }));
        QCOMPARE(f.engine.audioPath().audioThread()->objectName(), QStringLiteral("PlaybackAudio"));
    }

    void withoutAProjectNothingMoves()
    {
        Fixture f;
        f.engine.play();
        QVERIFY(f.engine.isPlaying());
        // The device can be read without a project and fills the request with silence.
        QCOMPARE(f.pull(64), std::vector<float>(128, 0.0f));
        f.advanceMs(2000);
        // Longer than both timer periods, 16 and 33 ms, so the playhead and composite ticks have
        // run before the checks that nothing moved.
        QTest::qWait(40);
        QCOMPARE(f.engine.playheadUs(), 0);
        QCOMPARE(f.composer.count(), 0);
        f.engine.pause();
        QCOMPARE(f.engine.playheadUs(), 0);
    }

    // Fast playback asks for the frame of the clock on the project's grid, once per frame; the run counts
    // the frames shown and those the clock passed over, and the log gets both when the run ends.
    void fastRunCountsFramesShownAndDropped()
    {
        Fixture f;
        Project project = projectOf(10000000);
        f.showProject(&project);
        f.engine.play();
        QCOMPARE(f.engine.runFrameCounts().shown, 0);
        // Frame 0 is on screen: the run asks at once for frame 1, before the clock has moved.
        QTRY_COMPARE(f.engine.runFrameCounts().shown, 1);
        // Clock times near frame 1 (asked for already), at frame 2, past frames 3 to 5, then at frame 7.
        for (const TimeUs processed : { TimeUs(40000), TimeUs(70000), TimeUs(205000), TimeUs(240000) }) {
            // Read before the clock moves, so that the new frame is counted against it.
            const qint64 shownBefore = f.engine.runFrameCounts().shown;
            f.processedUs = processed;
            f.pull(480);
            if (processed == 40000) {
                // At 40000 the nearest frame is 1, which was asked for when the run began. The
                // wait covers more than one composite period to show that no second request
                // follows.
                QTest::qWait(40);
                QCOMPARE(f.engine.runFrameCounts().shown, shownBefore);
                continue;
            }
            QTRY_COMPARE(f.engine.runFrameCounts().shown, shownBefore + 1);
        }
        QTest::qWait(60); // more ticks at the same clock time ask for nothing new
        // On the 30 fps grid the clock times 70000, 205000 and 240000 belong to frames 2, 6 and 7,
        // at 66667, 200000 and 233333. Going from 2 to 6 passes over 3, 4 and 5, which are the
        // three dropped. The opening request for frame 1 makes four shown.
        QCOMPARE(f.composer.takeTimes(), std::vector<TimeUs>({ 33333, 66667, 200000, 233333 }));
        QCOMPARE(f.engine.runFrameCounts().shown, 4);
        QCOMPARE(f.engine.runFrameCounts().dropped, 3);

        QTest::ignoreMessage(QtInfoMsg, "PlaybackEngine: run ended, 4 frames shown, 3 dropped");
        f.engine.pause();
        QCOMPARE(f.engine.runFrameCounts().shown, 4); // kept after the run
        f.engine.play();
        // The counts are cleared by the start of a run, not by its end, so they can be read in
        // between.
        QCOMPARE(f.engine.runFrameCounts().shown, 0);
        QCOMPARE(f.engine.runFrameCounts().dropped, 0);
        f.engine.pause();
    }

    // A frame asked for before the playhead moved back is not counted, and the jump drops nothing.
    void movingThePlayheadRestartsTheCount()
    {
        Fixture f;
        Project project = projectOf(10000000);
        f.engine.setPlaybackMode(QStringLiteral("quality"));
        f.showProject(&project);
        f.composer.holdAfter(5); // frames 0 to 4 composed, frame 5 held in flight
        f.engine.play();
        QTRY_COMPARE(f.engine.runFrameCounts().shown, 5);
        // Frame 5 was asked for at 166665 and is still in flight when the playhead goes back to 0.
        f.engine.setPlayheadUs(0);
        f.composer.release();
        // Frames 6 to 8 asked for and shown (a loaded machine delivers the last one after it is asked for).
        QTRY_VERIFY(f.composer.count() >= 9 && f.engine.runFrameCounts().shown >= 5 + 3);
        f.engine.pause();
        const std::vector<TimeUs> times = f.composer.takeTimes();
        QCOMPARE(times[5], 166665); // the frame in flight, shown but not counted
        QCOMPARE(times[6], 0);
        const PlaybackEngine::RunFrameCounts counts = f.engine.runFrameCounts();
        QCOMPARE(counts.dropped, 0);
        // Five frames were shown before the move and at least three after it. At most, everything
        // requested was shown and counted except the one in flight, hence the size less one; more
        // frames may pass before the pause, so no exact number is expected.
        QVERIFY2(counts.shown >= 5 + 3 && counts.shown <= qint64(times.size()) - 1, qPrintable(QString::number(counts.shown)));
    }

    // Quality playback shows every frame: nothing is dropped, and the restart of a mode change is one run.
    void qualityRunShowsEveryFrame()
    {
        Fixture f;
        Project project = projectOf(10000000);
        f.engine.setPlaybackMode(QStringLiteral("quality"));
        f.showProject(&project);
        f.engine.play();
        QTRY_VERIFY(f.engine.runFrameCounts().shown >= 10);
        // Holds the composites across the switch, so none is delivered between the change of mode
        // and the check of the count.
        f.composer.hold();
        f.engine.setPlaybackMode(QStringLiteral("fast"));
        // A change of mode while playing starts the engine anew inside the same run; a new run
        // would have begun again from 0.
        QVERIFY(f.engine.runFrameCounts().shown >= 10);
        f.composer.release();
        f.engine.pause();
        const PlaybackEngine::RunFrameCounts counts = f.engine.runFrameCounts();
        QCOMPARE(counts.dropped, 0);
    }

    void framesAreKeptUntilAValidOneArrives()
    {
        Fixture f;
        Project project = projectOf(1000000);
        QSignalSpy frame(&f.engine, &PlaybackEngine::currentFrameChanged);
        QVERIFY(!f.engine.hasFrame());
        f.engine.setProject(&project);
        QTRY_COMPARE(frame.count(), 1);
        QVERIFY(f.engine.hasFrame());
        QCOMPARE(f.engine.previewTextureId(), 7);
        QCOMPARE(f.engine.previewTextureSize(), QSize(64, 36));

        // A default texture stands for a composite that gave no picture. The engine must keep
        // showing texture 7 and not signal a change.
        f.composer.setResult(GpuFrameTexture{});
        f.engine.setPlayheadUs(500000);
        QTRY_COMPARE(f.composer.count(), 2);
        // The composite is counted before its result has reached the engine, so the check waits
        // for a wrong signal that might still come.
        QTest::qWait(20);
        QCOMPARE(frame.count(), 1);
        QCOMPARE(f.engine.previewTextureId(), 7);

        f.composer.setResult(GpuFrameTexture{9, QSize(32, 18)});
        f.engine.refreshFrame();
        QTRY_COMPARE(frame.count(), 2);
        QCOMPARE(f.engine.previewTextureId(), 9);
        QCOMPARE(f.engine.previewTextureSize(), QSize(32, 18));
    }

    // The audio thread mixes from its own snapshot while the GUI thread edits the live project and hands
    // over new copies. Run once under ThreadSanitizer: the snapshot swap is its only hand-off.
    void editsWhilePlayingNeverReachTheAudioThread()
    {
        Fixture f;
        Project project = projectOf(20000000);
        addAudioClip(project, MediaFixtures::constantFloatWav(), 0, 2000000);
        f.engine.setProject(&project);
        f.engine.play();
        // The queued function holds these by reference, so this test may not return before
        // finished is set: the loop would otherwise use variables that no longer exist.
        std::atomic<bool> done{false};
        std::atomic<bool> finished{false};
        std::atomic<int> pulls{0};
        AudioPlaybackIODevice* device = f.engine.audioPath().device();
        // Through the hand-over the thread sanitizer sees (Qt's own event queue it cannot).
        ornik::queueOnObject(device, [&, device] {
            std::vector<float> buffer(2 * 256);
            // The loop keeps the audio thread busy and away from its event queue, so other work
            // queued for that thread waits until done is set.
            while (!done.load()) {
                device->read(reinterpret_cast<char*>(buffer.data()), qint64(buffer.size()) * 4);
                ++pulls;
            }
            finished.store(true);
        });
        for (int i = 0; i < 100; ++i) {
            Clip copy = project.tracks[1].clips[0];
            copy.id = QString::number(i);
            copy.timelineStartUs = 3000000 + i * 10000;
            project.tracks[1].clips.append(copy);
            // Changes the very clip being played, in place and mostly without telling the engine.
            // If the mixer read the live project, this write and the append above would race with
            // it.
            project.tracks[1].clips[0].timelineDurationUs = 1000000 + (i % 10) * 100000;
            // Ten of the hundred rounds hand the engine a new state, so the swap happens several
            // times while the other thread reads.
            if (i % 10 == 0)
                f.engine.refreshFrame();
            QThread::usleep(200);
        }
        // Makes sure the audio thread really mixed before it is told to stop; on a slow machine
        // the edits could be over before its first read.
        while (pulls.load() < 20)
            QThread::msleep(1);
        done = true;
        // Waited for before the pause, because the output is stopped on the audio thread, which is
        // free again only after the loop has ended.
        while (!finished.load())
            QThread::msleep(1);
        f.engine.pause();
        QVERIFY(f.engine.playbackClock().renderedFrameCount() > 0); // mixed, not silenced
    }
};

QTEST_MAIN(TestPlaybackEngine)
#include "tst_playbackengine.moc"
