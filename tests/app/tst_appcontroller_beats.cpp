/*
 * Runs beat analyses on a real AppController and checks what it stores, what it refuses and what
 * throws a result away. Tests of the detector put click audio on the timeline, call
 * analyzeBeats(), poll beatAnalysisRunning() until the job ends and then read beatAnalysis().
 * Tests of the rules around a result skip the detector and hand a made-up one to
 * applyBeatAnalysis(), along with its range and an audio layout fingerprint. That fingerprint
 * matters because a result filed under another layout does not count as ready for a clip. Two
 * layer flags, set separately, decide which beats and onsets become snap targets.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "ClickTracks.h"
#include "PeakMemory.h"
#include "ToolJobTestSetup.h"
#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;
using Seconds = QList<double>;
using Targets = QList<TimeUs>;

namespace {

// A video track, then an audio track holding one audio clip of `path` on [0, 10 s).
void audioTimeline(AppController& c, const QString& path)
{
    // The clip ends at 10 s whatever the length of the file, so a longer click track is heard up
    // to 10 s.
    Clip clip = clipOf(QStringLiteral("music"), 0, 10 * kSecond, ClipType::Audio);
    clip.path = path;
    Track audio;
    audio.type = TrackType::Audio;
    audio.clips = {clip};
    // The whole track list is replaced, which lets a test call this again to swap the audio. Track
    // 0 stays empty, so the audio track has index 1.
    Access::project(c).tracks = {Track{}, audio};
}

// Builds a detector result by hand. Each onset gets strength 1, and the tempo is set when there
// are beats: analysisOf({}, {4.5}) has one onset and keeps the default bpm.
AudioBeatAnalysis analysisOf(const Seconds& beats, const Seconds& onsets)
{
    AudioBeatAnalysis result;
    result.beats = beats;
    for (double seconds : onsets)
        result.onsets.append(AudioOnset{seconds, 1.0f});
    if (!beats.isEmpty())
        result.bpm = 120.0;
    return result;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so no analysis,
// layer flag or running job is carried over from one row to the next.
class TestAppControllerBeats : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Declared before the controller it makes, so that it is destroyed after it.
    ControllerFixture fixture;
    std::unique_ptr<AppController> c;

private slots:
    void initTestCase()
    {
        // Runs once, before init() makes the first controller, so that no controller starts on the
        // settings of the user running the tests.
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_beats"));
    }
    void init() { c = fixture.make(); }
    void cleanup() { c.reset(); }

    // One job per new range: a call while it runs, the same range after it and empty ranges start none.
    void oneJobPerRange()
    {
        QSignalSpy changed(c.get(), &AppController::beatAnalysisChanged);
        // NaN is listed beside zero and a negative length because it fails every ordered
        // comparison: a bare check for duration <= 0 would let it through.
        for (double empty : {0.0, -1.0, qQNaN()})
            c->analyzeBeats(10, empty);
        QCOMPARE(changed.count(), 0);

        // The start is announced within the call itself, so the running flag and the first signal
        // can be checked without turning the event loop.
        c->analyzeBeats(10, 5);
        QVERIFY(c->beatAnalysisRunning());
        QCOMPARE(changed.count(), 1);
        c->analyzeBeats(10, 5);
        // A different range is dropped too while a job runs, not queued: the result read below is
        // still the one for 10 s.
        c->analyzeBeats(20, 5);
        QCOMPARE(changed.count(), 1);

        QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 20000);
        // One signal for the start and one for the finish. A listener therefore has to read
        // beatAnalysisRunning() to tell the two apart.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(c->beatAnalysis().value("rangeStart").toDouble(), 10.0);
        QCOMPARE(c->beatAnalysis().value("rangeDuration").toDouble(), 5.0);
        // The stored range answers this call, so the running flag stays down and the count stays
        // at 2.
        c->analyzeBeats(10, 5);
        QVERIFY(!c->beatAnalysisRunning());
        QCOMPARE(changed.count(), 2);
    }

    // A range with a non-finite or unrepresentable start or end starts nothing and stores nothing.
    void unusableRangesAreRefused_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("duration");
        QTest::newRow("NaN start") << qQNaN() << 5.0;
        QTest::newRow("infinite start") << -qInf() << 5.0;
        QTest::newRow("infinite length") << 0.0 << qInf();
        // Both numbers are finite, but their sum of 2e308 is beyond the largest double, about
        // 1.8e308, so the end becomes infinite.
        QTest::newRow("end beyond doubles") << 1e308 << 1e308;
        // Here the end is finite as well. In microseconds the start is 1e306, though, while a
        // 64-bit integer stops near 9.2e18.
        QTest::newRow("start beyond times") << 1e300 << 5.0;
    }

    void unusableRangesAreRefused()
    {
        QFETCH(double, start);
        QFETCH(double, duration);
        QSignalSpy changed(c.get(), &AppController::beatAnalysisChanged);
        c->analyzeBeats(start, duration);
        QVERIFY(!c->beatAnalysisRunning());
        QCOMPARE(changed.count(), 0);
        // An empty map means that nothing is stored. A range that was analysed without finding
        // anything still leaves a map with its range in it.
        QVERIFY(c->beatAnalysis().isEmpty());
    }

    // A new project, an opened one and a restored one start without the analysis: the stored result,
    // the layers, the snap targets and a template request are gone, and a job still running for the
    // old project delivers nothing.
    void aReplacedProjectDropsTheAnalysis_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("new") << "new";
        QTest::newRow("open") << "open";
    }

    void aReplacedProjectDropsTheAnalysis()
    {
        QFETCH(QString, how);
        const QString clicks = ClickTracks::clickTrack(120, 12);
        QVERIFY(!clicks.isEmpty());
        audioTimeline(*c, clicks);
        // Taken from the timeline as it stands, so the "open" row loads a project with the same
        // audio. The analysis must go because the project was replaced, not because the audio
        // differs.
        const QByteArray otherProject = c->serializeProjectJson();
        c->applyBeatAnalysis(analysisOf({1.0, 1.5}, {1.2}), 0, 10, c->audioLayoutFingerprint());
        c->setBeatGridVisible(true);
        c->setOnsetsVisible(true);
        // With the two layers and the stored result this makes up the state a replaced project
        // must not inherit.
        Access::setPendingTemplate(*c, 1, 0, QStringLiteral("beat_zoom_pulse"));
        // 12 s instead of the stored 10 s: with the same range the call would find its answer in
        // the stored result, and no job would be running when the project is replaced.
        c->analyzeBeats(0, 12);
        QVERIFY(c->beatAnalysisRunning());

        if (how == QLatin1String("new")) {
            c->newProject();
        } else {
            QString error;
            QVERIFY(c->applyProjectJson(otherProject, &error));
        }
        // Checked before the event loop runs again, so the replacing call itself has to clear
        // everything.
        QVERIFY(c->beatAnalysis().isEmpty());
        QVERIFY(!c->beatAnalysisRunning());
        QVERIFY(!c->beatGridVisible());
        QVERIFY(!c->onsetsVisible());
        QVERIFY(Access::beatSnapTargets(*c).isEmpty());
        QVERIFY(!Access::hasPendingTemplate(*c));
        // The old job may still be working at this point. Once the jobs have settled, the second
        // check shows whether it delivered its result to the new project.
        QVERIFY(settleJobs(*c));
        QVERIFY(c->beatAnalysis().isEmpty());
    }

    void storedRangeComparesFuzzily_data()
    {
        QTest::addColumn<double>("storedStart");
        QTest::addColumn<bool>("starts");
        // Relative to 10 the two differences are 1e-13 and 1e-10, on either side of the 1e-12 that
        // qFuzzyCompare() allows for doubles.
        QTest::newRow("10 + 1e-12 is the same") << 10.0 + 1e-12 << false;
        QTest::newRow("10 + 1e-9 is new") << 10.0 + 1e-9 << true;
    }

    void storedRangeComparesFuzzily()
    {
        QFETCH(double, storedStart);
        QFETCH(bool, starts);
        // The stored result holds no beats at all. It still counts as the answer for its range, so
        // a silent passage is not analysed again on each call.
        c->applyBeatAnalysis({}, storedStart, 5, c->audioLayoutFingerprint());
        c->analyzeBeats(10, 5);
        QCOMPARE(c->beatAnalysisRunning(), starts);
        // In the second row a job is running; it has to end before cleanup() destroys the
        // controller.
        QVERIFY(settleJobs(*c));
    }

    // A clear during the run drops the late result.
    void clearDuringRunDropsTheResult()
    {
        c->setBeatGridVisible(true);
        c->analyzeBeats(0, 1);
        QVERIFY(c->beatAnalysisRunning());
        // The flag drops at once even though the job cannot be finished yet, and the grid is
        // switched off with it.
        Access::clearBeatAnalysis(*c);
        QVERIFY(!c->beatAnalysisRunning());
        QVERIFY(!c->beatGridVisible());
        QVERIFY(settleJobs(*c));
        // A late result would turn up here, after the job has had its chance to deliver.
        QVERIFY(c->beatAnalysis().isEmpty());
        QVERIFY(!c->beatAnalysisRunning());
    }

    // The timeline mix of a 120 bpm click track, analysed in timeline seconds.
    void analysesTheTimelineMix()
    {
        const QString clicks = clickTrack();
        QVERIFY(!clicks.isEmpty());
        audioTimeline(*c, clicks);

        // The range is [2 s, 8 s), starting away from 0 on purpose: times counted from the start
        // of the range instead of the timeline would begin near 0 and fail the bounds below.
        c->analyzeBeats(2, 6);
        QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 30000);
        const QVariantMap map = c->beatAnalysis();
        QStringList keys = map.keys();
        keys.sort();
        // The complete set of keys is compared, so adding, dropping or renaming one fails here.
        QCOMPARE(keys, QStringList({"beats", "beatsPerBar", "bpm", "confidence", "firstDownbeat", "onsets",
                                    "rangeDuration", "rangeStart"}));
        QCOMPARE(map.value("rangeStart").toDouble(), 2.0);
        QCOMPARE(map.value("rangeDuration").toDouble(), 6.0);
        QVERIFY2(std::abs(map.value("bpm").toDouble() - 120.0) <= 2.0, qPrintable(map.value("bpm").toString()));
        QVERIFY(map.value("confidence").toDouble() > 0.0);
        QCOMPARE(map.value("beatsPerBar").toInt(), 4);
        QVERIFY(map.value("firstDownbeat").toInt() >= 0);

        const QVariantList beats = map.value("beats").toList();
        const QVariantList onsets = map.value("onsets").toList();
        // At 120 bpm a click falls every 0.5 s, so 6 s hold 12 of them. The lower bounds leave
        // room for beats or onsets missed at the edges of the range.
        QVERIFY(beats.size() >= 8);
        QVERIFY(onsets.size() >= 10);
        for (const QVariant& beat : beats)
            QVERIFY2(beat.toDouble() >= 2.0 && beat.toDouble() < 8.0, qPrintable(beat.toString()));
        for (const QVariant& onset : onsets) {
            const QVariantMap entry = onset.toMap();
            QCOMPARE(entry.keys(), QStringList({"seconds", "strength"}));
            const double seconds = entry.value("seconds").toDouble();
            QVERIFY2(seconds >= 2.0 && seconds < 8.0, qPrintable(QString::number(seconds)));
            // Each onset lies on a click of the source, 0.5 s apart from 0 s.
            const double fromClick = std::remainder(seconds, 0.5);
            // std::remainder() gives the signed distance to the nearest multiple: 2.98 gives -0.02
            // and 2.52 gives 0.02. With std::fmod(), 2.98 would give 0.48 and an onset just ahead
            // of its click would fail.
            QVERIFY2(std::abs(fromClick) < 0.03, qPrintable(QString::number(seconds)));
        }

        // 0.05 s mix 1,102 frames at 22,050 Hz, too few for the detector: an empty result is stored.
        c->analyzeBeats(0, 0.05);
        QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 20000);
        const QVariantMap tooShort = c->beatAnalysis();
        // The range is stored along with the empty result, which tells "analysed, nothing found"
        // from "not analysed".
        QCOMPARE(tooShort.value("rangeStart").toDouble(), 0.0);
        QCOMPARE(tooShort.value("rangeDuration").toDouble(), 0.05);
        QCOMPARE(tooShort.value("bpm").toDouble(), 0.0);
        QVERIFY(tooShort.value("beats").toList().isEmpty());
        QVERIFY(tooShort.value("onsets").toList().isEmpty());
    }

    // A range far past the timeline's end is analysed up to its end, in bounded memory: the result is
    // that of the audible part, and the peak resident size grows by well under 100 MB.
    void longRangeEndsWithTheTimeline()
    {
        const QString clicks = ClickTracks::clickTrack(120, 12);
        QVERIFY(!clicks.isEmpty());
        Clip clip = clipOf(QStringLiteral("music"), 0, 12 * kSecond, ClipType::Audio);
        clip.path = clicks;
        Track audio;
        audio.type = TrackType::Audio;
        audio.clips = {clip};
        Access::project(*c).tracks = {Track{}, audio};

        QVariantMap huge;
        {
            // At 22,050 Hz, 1e9 s are about 2.2e13 frames, so a buffer sized by the requested
            // range could not fit under this 4 GiB cap. The cast comes before the shift because 4
            // << 30 overflows an int.
            const PeakMemory::AddressSpaceCap cap(qint64(4) << 30);
            QVERIFY(PeakMemory::resetPeak());
            // Read after the peak was reset. VmHWM is the kernel's highest resident size, so the
            // difference below is what the analysis added, without earlier peaks of the process.
            const qint64 residentKb = PeakMemory::statusKb("VmRSS");
            c->analyzeBeats(5, 1e9);
            QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 60000);
            const qint64 grownKb = PeakMemory::statusKb("VmHWM") - residentKb;
            qInfo("peak resident size grew by %lld kB", grownKb);
            QVERIFY2(grownKb < 100 * 1024, qPrintable(QStringLiteral("peak grew by %1 kB").arg(grownKb)));
            huge = c->beatAnalysis();
        }
        // The stored range is the one asked for, not the shortened one. Otherwise a repeated call
        // for 1e9 s would not recognise its own result.
        QCOMPARE(huge.value("rangeDuration").toDouble(), 1e9);

        // 5 s + 7 s is exactly the clip's end at 12 s.
        c->analyzeBeats(5, 7);
        QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 60000);
        const QVariantMap audible = c->beatAnalysis();
        QVERIFY(audible.value("bpm").toDouble() > 0.0);
        // 7 s hold 14 clicks. The check keeps the comparison below from passing on two empty
        // lists.
        QVERIFY(audible.value("beats").toList().size() >= 12);
        // Compared without tolerance. The range's own keys are left out, since 1e9 and 7 differ by
        // design.
        for (const char* key : {"bpm", "confidence", "firstDownbeat", "beats", "onsets"})
            QVERIFY2(huge.value(key) == audible.value(key), key);
    }

    // A range reaching far before 0 and past the end analyses only the audible part: the result in
    // timeline seconds is that of the range from 0.
    void rangeBeforeZeroStartsAtZero()
    {
        const QString clicks = ClickTracks::clickTrack(120, 12);
        QVERIFY(!clicks.isEmpty());
        audioTimeline(*c, clicks);
        // Covers -1e9 s to +1e9 s, while the clip is audible on [0, 10 s).
        c->analyzeBeats(-1e9, 2e9);
        QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 30000);
        const QVariantMap wide = c->beatAnalysis();
        // The start is stored as asked too, although the beats are counted from the timeline's 0.
        QCOMPARE(wide.value("rangeStart").toDouble(), -1e9);
        c->analyzeBeats(0, 10);
        QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 30000);
        const QVariantMap fromZero = c->beatAnalysis();
        QVERIFY(fromZero.value("beats").toList().size() >= 15);
        for (const char* key : {"bpm", "beats", "onsets"})
            QVERIFY2(wide.value(key) == fromZero.value(key), key);
    }

    // The same clicks as WAV and as MP3 give the same onsets and beats: the MP3's encoder delay is not
    // heard as a late start.
    void mp3ClicksLandWhereTheWavsDo()
    {
        const QString wav = ClickTracks::clickTrack(120, 12);
        QVERIFY(!wav.isEmpty());
        // Encoded from the WAV itself, so any shift between the two comes from encoding and
        // decoding, not from the clicks.
        const QString mp3 = TestMedia::make(QStringLiteral("clicks-120bpm-12s.mp3"),
                                            {"-i", wav, "-c:a", "libmp3lame", "-b:a", "192k"});
        QVERIFY(!mp3.isEmpty());
        QList<QVariantMap> results;
        for (const QString& path : {wav, mp3}) {
            audioTimeline(*c, path);
            // The ranges are 10 s and 11 s long. The clip ends at 10 s, so both cover the same
            // audible part.
            c->analyzeBeats(0, 10 + results.size()); // a new range each time
            QTRY_VERIFY_WITH_TIMEOUT(!c->beatAnalysisRunning(), 60000);
            results.append(c->beatAnalysis());
        }
        const QVariantList wavOnsets = results[0].value("onsets").toList();
        const QVariantList mp3Onsets = results[1].value("onsets").toList();
        QVERIFY(wavOnsets.size() >= 19);
        // Equal sizes also keep the index into the MP3's list valid: QCOMPARE leaves the test when
        // they differ.
        QCOMPARE(mp3Onsets.size(), wavOnsets.size());
        for (qsizetype i = 0; i < wavOnsets.size(); ++i) {
            const double wavSeconds = wavOnsets[i].toMap().value("seconds").toDouble();
            const double mp3Seconds = mp3Onsets[i].toMap().value("seconds").toDouble();
            // An MP3 frame of 1,152 samples lasts 24 ms at 48 kHz, so a delay of even a fraction
            // of a frame left in the decoded audio would exceed these 2 ms.
            QVERIFY2(std::abs(mp3Seconds - wavSeconds) < 0.002,
                     qPrintable(QStringLiteral("onset %1: %2 s against %3 s").arg(i).arg(mp3Seconds).arg(wavSeconds)));
        }
        const QVariantList wavBeats = results[0].value("beats").toList();
        const QVariantList mp3Beats = results[1].value("beats").toList();
        QCOMPARE(mp3Beats.size(), wavBeats.size());
        for (qsizetype i = 0; i < wavBeats.size(); ++i)
            QVERIFY(std::abs(mp3Beats[i].toDouble() - wavBeats[i].toDouble()) < 0.002);
    }

    void snapTargets_data()
    {
        QTest::addColumn<Seconds>("beats");
        QTest::addColumn<Seconds>("onsets");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("onsetLayer");
        QTest::addColumn<Targets>("expected");

        // Deliberately out of order: the targets come out in the order given, beats first, and are
        // not sorted.
        const Seconds beats{3.0, 2.0};
        const Seconds onsets{3.1, 3.2, 1.9, 5.0, 5.1};
        // 3.1 goes for being 0.1 s from the beat at 3.0, 3.2 stays at 0.2 s, 1.9 goes because of
        // the beat at 2.0, and 5.1 because of the onset at 5.0.
        QTest::newRow("both layers: beats, then onsets 150 ms from every earlier target")
            << beats << onsets << true << true << Targets{3000000, 2000000, 3200000, 5000000};
        // Hidden beats push nothing away, so 3.1 and 1.9 return. 3.2 now goes, being 0.1 s from
        // 3.1.
        QTest::newRow("onsets only: the first of two 0.1 s apart")
            << beats << onsets << false << true << Targets{3100000, 1900000, 5000000};
        QTest::newRow("grid only") << beats << onsets << true << false << Targets{3000000, 2000000};
        QTest::newRow("no layer") << beats << onsets << false << false << Targets{};
    }

    void snapTargets()
    {
        QFETCH(Seconds, beats);
        QFETCH(Seconds, onsets);
        QFETCH(bool, grid);
        QFETCH(bool, onsetLayer);
        QFETCH(Targets, expected);
        c->applyBeatAnalysis(analysisOf(beats, onsets), 0, 10, c->audioLayoutFingerprint());
        c->setBeatGridVisible(grid);
        c->setOnsetsVisible(onsetLayer);
        QCOMPARE(Access::beatSnapTargets(*c), expected);

        // Writing the current values emits nothing and keeps the targets.
        QSignalSpy changed(c.get(), &AppController::beatAnalysisChanged);
        c->setBeatGridVisible(grid);
        c->setOnsetsVisible(onsetLayer);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(Access::beatSnapTargets(*c), expected);
    }

    // Timeline snapping lands on a beat 0.1 s away.
    void snappingLandsOnBeats()
    {
        Track video;
        // The clip edges lie at 0, 1, 20 and 21 s, far from 6.1 s, so the beat at 6 s is what can
        // attract a time there.
        video.clips = {clipOf(QStringLiteral("a"), 0, kSecond), clipOf(QStringLiteral("b"), 20 * kSecond, kSecond)};
        Access::project(*c).tracks = {video, Track{}};
        c->applyBeatAnalysis(analysisOf({6.0}, {}), 0, 10, c->audioLayoutFingerprint());
        // A stored beat does not attract while its layer is hidden.
        QCOMPARE(c->snapTime(6.1), 6.1);
        c->setBeatGridVisible(true);
        QCOMPARE(c->snapTime(6.1), 6.0);

        // Moves the second clip, "b", from track 0 to track 1. The move snaps by itself: it is
        // given 6.1 and the clip lands on 6 s.
        c->moveClipToTrack(0, 1, 1, 6.1);
        const Track& target = Access::project(*c).tracks.at(1);
        QCOMPARE(target.clips.size(), 1);
        QCOMPARE(target.clips.at(0).timelineStartUs, 6 * kSecond);
    }

    void readiness_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("sameLayout");
        QTest::addColumn<double>("rangeStart");
        QTest::addColumn<double>("rangeDuration");
        QTest::addColumn<Seconds>("beats");
        QTest::addColumn<Seconds>("onsets");
        QTest::addColumn<QString>("sync");
        QTest::addColumn<bool>("ready");

        const Seconds beats{4.5, 5.0};
        const Seconds onsets{4.5};
        QTest::newRow("clip needs nothing stored") << false << true << 0.0 << 0.0 << Seconds{} << Seconds{} << "clip" << true;
        QTest::newRow("nothing stored") << false << true << 0.0 << 0.0 << Seconds{} << Seconds{} << "beat" << false;
        QTest::newRow("changed layout") << true << false << 0.0 << 10.0 << beats << onsets << "beat" << false;
        // The clip occupies [4 s, 8 s). This range runs from 4.0005 to 7.9995 s, 0.5 ms short at
        // either end.
        QTest::newRow("covered within 1 ms") << true << true << 4.0005 << 3.999 << beats << onsets << "beat" << true;
        QTest::newRow("starts 2 ms late") << true << true << 4.002 << 10.0 << beats << onsets << "beat" << false;
        // Starts exactly with the clip but ends at 7.998 s, so the end is checked as well as the
        // start.
        QTest::newRow("ends 2 ms early") << true << true << 4.0 << 3.998 << beats << onsets << "beat" << false;
        QTest::newRow("onset with onsets") << true << true << 0.0 << 10.0 << Seconds{} << onsets << "onset" << true;
        QTest::newRow("onset without onsets") << true << true << 0.0 << 10.0 << beats << Seconds{} << "onset" << false;
        // "beat" and "bar" need beats and "onset" needs onsets; having the other kind does not
        // help.
        QTest::newRow("beat without beats") << true << true << 0.0 << 10.0 << Seconds{} << onsets << "beat" << false;
        QTest::newRow("bar with beats") << true << true << 0.0 << 10.0 << beats << Seconds{} << "bar" << true;
    }

    void readiness()
    {
        QFETCH(bool, stored);
        QFETCH(bool, sameLayout);
        QFETCH(double, rangeStart);
        QFETCH(double, rangeDuration);
        QFETCH(Seconds, beats);
        QFETCH(Seconds, onsets);
        QFETCH(QString, sync);
        QFETCH(bool, ready);
        if (stored) {
            // Any bytes unlike the current fingerprint will do to pose as an analysis made before
            // the audio changed.
            const QByteArray fingerprint = sameLayout ? c->audioLayoutFingerprint() : QByteArray("older layout");
            c->applyBeatAnalysis(analysisOf(beats, onsets), rangeStart, rangeDuration, fingerprint);
        }
        // The clip is passed in without being on the timeline, so adding it cannot alter the
        // layout behind the fingerprint.
        const Clip clip = clipOf(QStringLiteral("clip"), 4 * kSecond, 4 * kSecond);
        QCOMPARE(c->beatAnalysisReadyForClip(clip, sync), ready);
    }

    // An edit that changes what is heard clears the analysis and both layers; other edits keep it.
    void audioEditsClearTheAnalysis()
    {
        audioTimeline(*c, QStringLiteral("/media/music.wav"));
        // The result is applied directly, so this test needs no decodable file behind the clip's
        // path.
        c->applyBeatAnalysis(analysisOf({1.0}, {1.5}), 0, 10, c->audioLayoutFingerprint());
        c->setBeatGridVisible(true);
        c->setOnsetsVisible(true);

        Access::edit(*c, [](Project& p) { p.projectName = QStringLiteral("Renamed"); });
        QVERIFY(!c->beatAnalysis().isEmpty());
        QVERIFY(c->beatGridVisible());

        QSignalSpy changed(c.get(), &AppController::beatAnalysisChanged);
        // Track 1 is the audio track, so muting it silences the analysed music.
        c->setTrackMuted(1, true);
        QVERIFY(c->beatAnalysis().isEmpty());
        QVERIFY(!c->beatGridVisible());
        QVERIFY(!c->onsetsVisible());
        QVERIFY(Access::beatSnapTargets(*c).isEmpty());
        // The result and both layers go in one step with one signal. A signal for each would let
        // listeners see a half-cleared state.
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(TestAppControllerBeats)
#include "tst_appcontroller_beats.moc"
