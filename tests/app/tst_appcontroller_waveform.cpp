/*
 * Checks the waveform data that AppController hands out: whole-file peaks, peaks of a time range,
 * and the lane built from the timeline's clips. The requests share one pattern: the first call
 * answers at once with an empty list or zeros, a job does the work, a signal reports it, and the
 * same request then returns the values. So the tests ask, wait on a QSignalSpy, let the jobs
 * settle and ask again, while runningJobs shows that a repeated or refused request started no
 * work. Each test gets a fresh controller, and generated audio of known level makes the expected
 * numbers computable.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "PeakMemory.h"
#include "ToolJobTestSetup.h"
#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;
using Floats = QList<float>;
using Doubles = QList<double>;

namespace {

// 30 s of a 440 Hz tone at half scale, mono 8 kHz: 3,000 whole-file peaks.
QString toneFile()
{
    // The 30 s hold 240,000 samples, so each of the 3,000 peaks covers 80 samples, or 10 ms. Tests
    // check the returned path for being empty before they use it.
    return TestMedia::make(QStringLiteral("waveform-tone-30s.wav"),
                           {"-f", "lavfi", "-i", "aevalsrc='0.5*sin(2*PI*440*t)':s=8000:d=30", "-c:a", "pcm_s16le"});
}

// One audio track holding one clip of `path` on [0, seconds).
void audioTimeline(AppController& c, const QString& path, int seconds)
{
    Clip clip = clipOf(QStringLiteral("sound"), 0, seconds * kSecond, ClipType::Audio);
    clip.path = path;
    Track audio;
    audio.type = TrackType::Audio;
    audio.clips = {clip};
    // Writing straight to the project replaces all its tracks without a finished edit, and a
    // finished edit is what drops stored lane lists. This therefore belongs before the first lane
    // request of a test.
    Access::project(c).tracks = {audio};
}

// A value whose display level is 1 - 0.1 k on the 48 dB scale.
float levelStep(int k)
{
    // The display level is 1 + 20 * log10(value) / 48. For k = 1 the value is 10^-0.24 = 0.575,
    // which is -4.8 dB and shows as 0.9.
    return float(std::pow(10.0, -0.24 * k));
}

Doubles doublesOf(const QVariantList& list)
{
    Doubles values;
    for (const QVariant& v : list)
        values.append(v.toDouble());
    return values;
}

// The tolerance of 1e-4 fits expected values written with four decimals, such as 0.8746 for
// 0.87457. Lists of different length fail before any element is read.
bool near(const Doubles& actual, const Doubles& expected)
{
    if (actual.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (std::abs(actual.at(i) - expected.at(i)) > 1e-4)
            return false;
    }
    return true;
}

// Prints the list for a failure message with the same four decimals that the expected values have.
QByteArray text(const Doubles& values)
{
    QStringList parts;
    for (double v : values)
        parts << QString::number(v, 'f', 4);
    return parts.join(QLatin1Char(' ')).toUtf8();
}

} // namespace

class TestAppControllerWaveform : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // The fixture is declared before the controller it makes, so the controller would also be
    // destroyed first at the end. In normal runs cleanup() has already freed it after each test or
    // data row.
    ControllerFixture fixture;
    std::unique_ptr<AppController> c;

private slots:
    void initTestCase()
    {
        // Runs once, before init() makes the first controller, so the settings directory is set by
        // the time a controller exists.
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_waveform"));
    }
    void init() { c = fixture.make(); }
    void cleanup() { c.reset(); }

    void reduceDensePeaks_data()
    {
        QTest::addColumn<Floats>("values");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("buckets");
        QTest::addColumn<Doubles>("expected");

        Floats falling;
        Floats rising;
        // Levels step by 0.1 between 1.0 and 0.1, so the level of a bucket's peak tells which
        // index it came from.
        for (int k = 0; k < 10; ++k) {
            falling << levelStep(k);
            rising << levelStep(9 - k);
        }
        // Falling values show each bucket's first value, rising ones its last.
        QTest::newRow("10 into 4 starts at 0 2 5 7") << falling << 10 << 4 << Doubles{1.0, 0.8, 0.5, 0.3};
        // Bucket i covers the values from i * 10 / 4 up to, but not including, (i + 1) * 10 / 4,
        // both rounded down. The loudest rising value is the last one, at index 1, 4, 6 and 9,
        // hence 0.2, 0.5, 0.7 and 1.0.
        QTest::newRow("10 into 4 ends at 2 5 7 10") << rising << 10 << 4 << Doubles{0.2, 0.5, 0.7, 1.0};
        // With more buckets than values the starts are 0, 0, 1, 1 and 2, so a bucket whose range
        // is empty still shows the value at its start. 0.5 is 6.02 dB down and gives 0.8746; 0.25
        // is 12.04 dB down and gives 0.7491.
        QTest::newRow("3 into 5 repeats values")
            << Floats{1.0f, 0.5f, 0.25f} << 3 << 5 << Doubles{1.0, 1.0, 0.8746, 0.8746, 0.7491};
        // 0.004 is about -47.96 dB, a raw level of only 0.0008, and 0 has no logarithm at all.
        // Both are lifted to 0.05, which keeps silence distinct from missing data.
        QTest::newRow("quiet and silent peaks give the floor") << Floats{0.004f, 0.0f} << 2 << 2 << Doubles{0.05, 0.05};
        // A peak of -1 marks missing data. It shows as 0, below the floor that real silence gets.
        QTest::newRow("only missing data gives 0") << Floats{-1.0f, -1.0f, 0.5f} << 3 << 3 << Doubles{0.0, 0.0, 0.8746};
        QTest::newRow("missing beside a value shows the value") << Floats{-1.0f, 0.5f} << 2 << 1 << Doubles{0.8746};
        // 2.0 is 6.02 dB above full scale, which would be a level of 1.125.
        QTest::newRow("above full scale clamps to 1") << Floats{2.0f} << 1 << 1 << Doubles{1.0};
        // Reading the third value too would raise the second bucket to 1.0.
        QTest::newRow("n limits the values read") << Floats{0.5f, 0.5f, 1.0f} << 2 << 2 << Doubles{0.8746, 0.8746};
        QTest::newRow("n above the count reads them all") << Floats{0.5f, 1.0f} << 10 << 1 << Doubles{1.0};
        QTest::newRow("no values") << Floats{} << 4 << 4 << Doubles{};
        // A bucket count of zero or less, like an n of 0, gives an empty list and not an error.
        QTest::newRow("no buckets") << Floats{1.0f} << 1 << 0 << Doubles{};
        QTest::newRow("negative buckets") << Floats{1.0f} << 1 << -3 << Doubles{};
        QTest::newRow("n of 0") << Floats{1.0f} << 0 << 4 << Doubles{};
    }

    void reduceDensePeaks()
    {
        QFETCH(Floats, values);
        QFETCH(int, n);
        QFETCH(int, buckets);
        QFETCH(Doubles, expected);
        const Doubles actual = doublesOf(AppController::reduceDensePeaks(values, n, buckets));
        QVERIFY2(near(actual, expected), text(actual).constData());
    }

    // The first call starts the one job; the stored peaks are reduced to at most 2,000 values.
    void wholeFilePeaks()
    {
        const QString tone = toneFile();
        QVERIFY(!tone.isEmpty());
        QSignalSpy ready(c.get(), &AppController::waveformReady);

        QVERIFY(c->waveformPeaks(tone).isEmpty());
        // Null means that no result is stored yet. A file that was tried and failed gives a
        // non-null result with no peaks instead.
        QVERIFY(c->densePeaksFor(tone) == nullptr);
        // Asking again while the job is pending must not start a second one; the signal count of 1
        // below proves it.
        QVERIFY(c->waveformPeaks(tone).isEmpty());
        QVERIFY(ready.wait(20000));
        // Letting all jobs finish before counting makes sure that a duplicate job would have had
        // time to signal.
        QVERIFY(settleJobs(*c));
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready.at(0).at(0).toString(), tone);

        const MediaWaveform::DensePeaks* dense = c->densePeaksFor(tone);
        QVERIFY(dense != nullptr);
        QCOMPARE(dense->peaks.size(), 3000);
        QVERIFY(std::abs(dense->durationSeconds - 30.0) < 0.01);
        const Doubles peaks = doublesOf(c->waveformPeaks(tone));
        // The full 3,000 peaks stay in the store; only the returned list is cut down to the limit.
        QCOMPARE(peaks.size(), 2000);
        // A half-scale tone is 6 dB down: 1 - 6.02 / 48.
        for (double v : peaks)
            QVERIFY2(std::abs(v - 0.8746) < 0.01, qPrintable(QString::number(v)));

        // Served from the cache: no job, no signal.
        QCOMPARE(Access::runningJobs(*c), 0);
        QCOMPARE(ready.count(), 1);
    }

    // A file that does not open keeps its stored (empty) result and is not read again.
    void undecodableFileIsNotRetried()
    {
        QTemporaryDir dir;
        const QString fake = dir.filePath(QStringLiteral("notes.wav"));
        QFile file(fake);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a sound file\n");
        // Closing flushes the text to disk before the controller opens the file.
        file.close();
        QSignalSpy ready(c.get(), &AppController::waveformReady);

        QVERIFY(c->waveformPeaks(fake).isEmpty());
        // The signal also comes when decoding fails, so a listener is not left waiting.
        QVERIFY(ready.wait(20000));
        QVERIFY(settleJobs(*c));
        const MediaWaveform::DensePeaks* dense = c->densePeaksFor(fake);
        QVERIFY(dense != nullptr);
        QVERIFY(dense->peaks.isEmpty());
        QCOMPARE(dense->durationSeconds, 0.0);
        // The list is empty just as before the job ran, so only the job count and the silent 200
        // ms that follow show that no new attempt was made.
        QVERIFY(c->waveformPeaks(fake).isEmpty());
        QCOMPARE(Access::runningJobs(*c), 0);
        QVERIFY(!ready.wait(200));
        QCOMPARE(ready.count(), 1);
    }

    void emptyRequestsStartNothing()
    {
        QSignalSpy ready(c.get(), &AppController::waveformReady);
        QSignalSpy lane(c.get(), &AppController::subtitleWaveformReady);
        QVERIFY(c->densePeaksFor(QString()) == nullptr);
        QVERIFY(c->waveformPeaks(QString()).isEmpty());
        // The path need not exist, because each request below is refused for its range or its
        // count before the file matters.
        const QString tone = QStringLiteral("/media/tone.wav");
        QVERIFY(c->waveformPeaksRange(QString(), 0, 1, 100).isEmpty());
        QVERIFY(c->waveformPeaksRange(tone, 0, 0, 100).isEmpty());
        QVERIFY(c->waveformPeaksRange(tone, 0, -1, 100).isEmpty());
        QVERIFY(c->waveformPeaksRange(tone, 0, 1, 0).isEmpty());
        QVERIFY(c->subtitleWaveformPeaks(0, 0).isEmpty());
        QVERIFY(c->subtitleWaveformPeaks(0, 1, 0).isEmpty());
        QVERIFY(c->subtitleWaveformPeaks(0, 1, -64).isEmpty());
        QCOMPARE(Access::runningJobs(*c), 0);
        // Signals queued by the calls above would be delivered here, so the zero counts that
        // follow also cover late ones.
        QCoreApplication::processEvents();
        QCOMPARE(ready.count(), 0);
        QCOMPARE(lane.count(), 0);
    }

    // Range peaks come from the block cache, 4,096 at most, missing blocks drawn as 0 until they arrive.
    void rangePeaks()
    {
        const QString tone = toneFile();
        QVERIFY(!tone.isEmpty());
        QSignalSpy rangeReady(c.get(), &AppController::waveformRangeReady);

        const Doubles first = doublesOf(c->waveformPeaksRange(tone, 2.0, 20.0, 10000));
        QCOMPARE(first.size(), 4096);
        // A zero is not the floor of 0.05 that silence gets, so the list has its full length from
        // the start but shows that nothing is loaded.
        QVERIFY(std::all_of(first.cbegin(), first.cend(), [](double v) { return v == 0.0; }));

        QTRY_VERIFY_WITH_TIMEOUT(!rangeReady.isEmpty(), 20000);
        QCOMPARE(rangeReady.at(0).at(0).toString(), tone);
        // The first signal need not mean that the whole range has arrived, so the request is
        // repeated until all values match. The range of 2 s to 22 s lies inside the 30 s tone, so
        // no value has a reason to stay 0.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const Doubles now = doublesOf(c->waveformPeaksRange(tone, 2.0, 20.0, 10000));
                return now.size() == 4096
                       && std::all_of(now.cbegin(), now.cend(), [](double v) { return std::abs(v - 0.8746) < 0.02; });
            }(),
            20000);
        QCOMPARE(c->waveformPeaksRange(tone, 2.0, 20.0, 300).size(), 300);
    }

    // The speech-band lane: one job per request key, stored until the next edit.
    void subtitleLane()
    {
        const QString clicks = clickTrack();
        QVERIFY(!clicks.isEmpty());
        audioTimeline(*c, clicks, 10);
        QSignalSpy lane(c.get(), &AppController::subtitleWaveformReady);

        QVERIFY(c->subtitleWaveformPeaks(1.5, 2.0, 240).isEmpty());
        // The same start, duration and count form the same key, so this call joins the pending
        // job.
        QVERIFY(c->subtitleWaveformPeaks(1.5, 2.0, 240).isEmpty());
        QVERIFY(lane.wait(20000));
        QVERIFY(settleJobs(*c));
        QCOMPARE(lane.count(), 1);
        // The signal carries the request itself, which lets a listener match it to what it asked
        // for.
        QCOMPARE(lane.at(0), QVariantList({1.5, 2.0, 240}));
        const Doubles peaks = doublesOf(c->subtitleWaveformPeaks(1.5, 2.0, 240));
        QCOMPARE(peaks.size(), 240);
        QCOMPARE(*std::max_element(peaks.cbegin(), peaks.cend()), 1.0);
        // Stretches between clicks show the floor of 0.05, not 0.
        QVERIFY(std::all_of(peaks.cbegin(), peaks.cend(), [](double v) { return v >= 0.05 && v <= 1.0; }));
        QCOMPARE(Access::runningJobs(*c), 0);

        // 0.01 s is 80 frames at 8 kHz: 80 values, fewer than asked.
        lane.clear();
        QVERIFY(c->subtitleWaveformPeaks(0, 0.01, 240).isEmpty());
        QVERIFY(lane.wait(20000));
        QCOMPARE(c->subtitleWaveformPeaks(0, 0.01, 240).size(), 80);

        // 0.0001 s is no frame: an empty list, stored and signalled.
        lane.clear();
        // At 8 kHz this is 0.8 of a frame. An empty answer can mean pending or finished, so the
        // signal and the job count have to tell the two apart.
        QVERIFY(c->subtitleWaveformPeaks(0, 0.0001, 240).isEmpty());
        QVERIFY(lane.wait(20000));
        QCOMPARE(lane.at(0), QVariantList({0.0, 0.0001, 240}));
        QVERIFY(settleJobs(*c));
        QVERIFY(c->subtitleWaveformPeaks(0, 0.0001, 240).isEmpty());
        QCOMPARE(Access::runningJobs(*c), 0);

        // Counts above 8,192 are clamped.
        lane.clear();
        c->subtitleWaveformPeaks(0, 2.0, 10000);
        QVERIFY(lane.wait(20000));
        // The signal reports the clamped count, not the 10,000 asked for. The 2 s hold 16,000
        // frames, so it is the limit and not the audio that sets 8,192.
        QCOMPARE(lane.at(0), QVariantList({0.0, 2.0, 8192}));
        QCOMPARE(c->subtitleWaveformPeaks(0, 2.0, 10000).size(), 8192);

        // Any finished edit drops the stored lists.
        lane.clear();
        Access::finishEdit(*c, QString());
        // This key was answered from the store earlier, so an empty list now shows that the edit
        // dropped it.
        QVERIFY(c->subtitleWaveformPeaks(1.5, 2.0, 240).isEmpty());
        QVERIFY(lane.wait(20000));
        QCOMPARE(c->subtitleWaveformPeaks(1.5, 2.0, 240).size(), 240);
    }

    // Ranges far beyond the media cost what the media costs: the lane over 10^5 s of a 30 s timeline
    // and a file's range over 10^9 s of its 30 s stay under 200 MB above where they started, answer
    // with the tone where it is, and a range with a non-finite end is refused.
    void absurdRangesStayWithinTheMedia()
    {
        const QString tone = toneFile();
        QVERIFY(!tone.isEmpty());
        audioTimeline(*c, tone, 30);
        QSignalSpy lane(c.get(), &AppController::subtitleWaveformReady);
        // The last pair has finite parts, but their sum of 2e308 overflows a double to infinity,
        // so the end must be checked and not just the two inputs.
        for (const auto& [start, duration] : {std::pair{0.0, qInf()}, {qQNaN(), 5.0}, {1e308, 1e308}}) {
            QVERIFY(c->subtitleWaveformPeaks(start, duration, 240).isEmpty());
            QVERIFY(c->waveformPeaksRange(tone, start, duration, 240).isEmpty());
        }
        QCOMPARE(Access::runningJobs(*c), 0);

        // The cast comes before the shift because 4 << 30 is 2^32, which does not fit an int.
        const PeakMemory::AddressSpaceCap cap(qint64(4) << 30);
        // VmHWM is the highest resident size so far. Without the reset it could still hold a peak
        // from an earlier test.
        QVERIFY(PeakMemory::resetPeak());
        const qint64 residentKb = PeakMemory::statusKb("VmRSS");
        QVERIFY(c->subtitleWaveformPeaks(0, 1e5, 240).isEmpty());
        QVERIFY(lane.wait(60000));
        // 30 s of 10^5 s is the first 0.072 values: all of the tone lies in value 0.
        const Doubles peaks = doublesOf(c->subtitleWaveformPeaks(0, 1e5, 240));
        QCOMPARE(peaks.size(), 240);
        // The lane gives 1.0 for the same tone that whole-file peaks show as 0.8746, so the two
        // scales cannot be compared directly.
        QCOMPARE(peaks.first(), 1.0);
        // Each value spans about 417 s, so values 1 to 239 lie past the end of the timeline and
        // show the floor.
        QVERIFY(std::all_of(peaks.cbegin() + 1, peaks.cend(), [](double v) { return v == 0.05; }));

        QCOMPARE(c->waveformPeaksRange(tone, 0, 1e9, 240).size(), 240);
        // The first call may still answer with zeros, so this polls until the tone's level of
        // about 0.87 shows in value 0.
        QTRY_VERIFY_WITH_TIMEOUT(c->waveformPeaksRange(tone, 0, 1e9, 240).first().toDouble() > 0.8, 60000);
        const qint64 grownKb = PeakMemory::statusKb("VmHWM") - residentKb;
        qInfo("peak resident size grew by %lld kB", grownKb);
        QVERIFY2(grownKb < 200 * 1024, qPrintable(QStringLiteral("peak grew by %1 kB").arg(grownKb)));
    }

    // The lane's waveform spans the media clips: video and audio tracks, clips of positive length.
    void subtitleLaneRangeSpansTheMediaClips()
    {
        // The range is asked for again at each call, after tracks were swapped without a finished
        // edit, so it has to follow the current tracks.
        const auto range = [&] {
            const QVariantMap map = c->subtitleWaveformRange();
            return QList<double>{map.value("start").toDouble(), map.value("duration").toDouble()};
        };
        Track video;
        video.type = TrackType::Video;
        video.clips = {clipOf("v", 3 * kSecond, 2 * kSecond), clipOf("empty", kSecond, 0)};
        Track audio;
        audio.type = TrackType::Audio;
        audio.clips = {clipOf("a", 4 * kSecond, 5 * kSecond, ClipType::Audio)};
        Track text;
        text.type = TrackType::Text;
        text.clips = {clipOf("t", 0, 20 * kSecond, ClipType::Text)};
        Access::project(*c).tracks = {text, video, audio};
        // The video clip covers 3 s to 5 s and the audio clip 4 s to 9 s, which gives start 3 and
        // duration 6. Counting the zero-length clip would move the start to 1, and counting the
        // text clip would give 0 to 20.
        QCOMPARE(range(), QList<double>({3.0, 6.0}));
        Access::project(*c).tracks = {text};
        QCOMPARE(range(), QList<double>({0.0, 0.0}));
        Access::project(*c).tracks.clear();
        QCOMPARE(range(), QList<double>({0.0, 0.0}));
    }
};

QTEST_MAIN(TestAppControllerWaveform)
#include "tst_appcontroller_waveform.moc"
