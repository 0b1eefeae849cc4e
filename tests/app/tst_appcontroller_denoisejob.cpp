/*
 * Runs noise removal through the controller on a fake denoiser and reader, from the request to the
 * preview pair or the cleaned clip. Each test puts one clip at track 1, clip 0, starts a preview
 * or an apply, and waits for the signal that ends it. What the fake was asked to read, the
 * signals, the project and the files in the "denoised" folder are then compared with the expected
 * ones. That folder is shared by the tests, so it is emptied before each. Held denoisers let a
 * test cancel, edit or start a second job in the middle of a run.
 */
#include "controller/AppController.h"

#include "audio/DenoiseFolder.h"
#include "fs/AppFolders.h"
#include "model/Project.h"

#include "DenoiseJobFakes.h"
#include "SpeechJobFakes.h"
#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;
using Read = FakeDenoise::Read;
using Reads = QList<Read>;

// Lets the data tables below hold whole lists of expected reads. The alias is needed because a
// macro argument cannot be split at commas, and it names the column type as well.
Q_DECLARE_METATYPE(Reads)

namespace QTest {
// QCOMPARE calls this when two reads differ, so the log shows start, frame count and rate instead
// of only saying that they are not the same.
template <>
inline char* toString(const Read& r)
{
    // QtTest releases the returned text with delete[], so it has to be a copy made by qstrdup and
    // not a pointer into the temporary string.
    return qstrdup(qPrintable(QStringLiteral("{%1, %2, %3}").arg(r.startUs).arg(r.frames).arg(r.sampleRate)));
}
} // namespace QTest

namespace {

// The rate at which the job is expected to read and write. Frame counts below are seconds times
// this value: 3 s is 144,000 frames.
constexpr int kRate = 48000;

Clip noisyClip(TimeUs srcInUs, TimeUs srcOutUs, const QString& name = QStringLiteral("Interview"))
{
    // Starts at 1 s on the timeline and is as long as its source span, which suits speed 1. The
    // path names no real file; the fake reader answers for it unless a test plugs in the real one.
    Clip clip = clipOf(QStringLiteral("noisy"), kSecond, srcOutUs - srcInUs, ClipType::Audio);
    clip.srcInUs = srcInUs;
    clip.srcOutUs = srcOutUs;
    clip.name = name;
    clip.path = QStringLiteral("/media/noisy.wav");
    return clip;
}

// A video track, then an audio track holding `clip` (track 1, clip 0).
void denoiseTimeline(AppController& c, const Clip& clip)
{
    // The empty video track puts the audio at track 1, so a new track made above the source has to
    // land between the two.
    Track video;
    Track audio;
    audio.type = TrackType::Audio;
    audio.clips = {clip};
    Access::project(c).tracks = {video, audio};
}

QStringList denoisedFiles()
{
    // Gives an empty list when the folder does not exist, so "nothing was left behind" also holds
    // for a run that never created it.
    return QDir(fs::appFolderPath(fs::AppFolder::Denoised)).entryList(QDir::Files, QDir::Name);
}

QSet<QString> fileSet()
{
    // A set, because the random part of the file names decides their order on disk and a
    // comparison of lists would depend on it.
    const QStringList files = denoisedFiles();
    return QSet<QString>(files.begin(), files.end());
}

// A plain file where the "denoised" folder belongs.
bool blockDenoiseFolder()
{
    const QString folder = fs::appFolderPath(fs::AppFolder::Denoised);
    QDir(folder).removeRecursively();
    // The parent folder has to exist or the blocking file could not be created. With a file under
    // that name, the folder cannot be made.
    QDir().mkpath(QFileInfo(folder).path());
    QFile blocker(folder);
    if (!blocker.open(QIODevice::WriteOnly))
        return false;
    blocker.close();
    // Confirms that the block works for both helpers. Otherwise the test would go on with a
    // writable folder and fail somewhere less clear.
    return denoiseCacheDir().isEmpty() && newDenoisePath(QString()).isEmpty();
}

// Every progress and status of the job in the order they were signalled.
struct JobLog
{
    QList<double> progress;
    QStringList statuses;
    // Receiver of both connections and the last member, so it is destroyed first. That cuts the
    // connections before the lists they write to are gone.
    QObject context;
    explicit JobLog(AppController& c)
    {
        // The value is read from the controller at the moment of the signal, so each list shows
        // what a bound view would have seen.
        QObject::connect(&c, &AppController::denoiseProgressChanged, &context, [this, &c] { progress << c.denoiseProgress(); });
        QObject::connect(&c, &AppController::denoiseStatusChanged, &context, [this, &c] { statuses << c.denoiseStatus(); });
    }
};

// Interleaved stereo floats of a file decoded by the ffmpeg tool at 48 kHz, after `filter`.
std::vector<float> decodeStereo(const QString& path, const QString& filter = QString())
{
    // Decodes with the command line tool instead of the program's own reader, so a file is judged
    // independently of the code under test.
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path};
    if (!filter.isEmpty())
        args << QStringLiteral("-af") << filter;
    // Forces two channels at 48 kHz as raw 32-bit floats on standard output. Two values in the
    // result make one frame.
    args << QStringLiteral("-ac") << QStringLiteral("2") << QStringLiteral("-ar") << QString::number(kRate)
         << QStringLiteral("-f") << QStringLiteral("f32le") << QStringLiteral("-");
    bool ok = false;
    const QByteArray bytes = TestMedia::run(QStringLiteral("ffmpeg"), args, &ok);
    if (!ok)
        return {};
    // An incomplete float at the end is dropped by the division. The bytes are then copied, since
    // a byte array is no place to read floats from directly.
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

} // namespace

// A run ends in one of two ways: a successful preview gives denoisePreviewReady, and the other
// ends give denoiseFinished with a flag and a message. The helpers below turn both into plain
// values for the tests.
class TestAppControllerDenoiseJob : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;
    std::unique_ptr<AppController> c;
    // Shared with the engines handed to the controller, so a worker and the test see the same
    // flags and records.
    std::shared_ptr<FakeDenoise> fake;

    // Waits for the end of the run: the preview pair, or the finished signal's message.
    struct End
    {
        // True only for a preview that delivered its two files. The message is then empty;
        // otherwise it says why the run ended and both paths are empty.
        bool ready = false;
        QString message;
        QString original;
        QString clean;
    };
    End waitForEnd(QSignalSpy& ready, QSignalSpy& finished)
    {
        // Up to 1000 turns of 10 ms, so about 10 s. It looks at the spies' contents, so a signal
        // that came before the call counts as well.
        for (int i = 0; i < 1000 && ready.isEmpty() && finished.isEmpty(); ++i)
            QTest::qWait(10);
        if (!ready.isEmpty())
            return {true, {}, ready.first().at(0).toString(), ready.first().at(1).toString()};
        if (!finished.isEmpty())
            return {false, finished.first().at(1).toString(), {}, {}};
        return {false, QStringLiteral("timed out"), {}, {}};
    }
    End preview(double atSeconds)
    {
        // Both spies are connected before the request, since the run may end either way.
        QSignalSpy ready(c.get(), &AppController::denoisePreviewReady);
        QSignalSpy finished(c.get(), &AppController::denoiseFinished);
        c->previewDenoise(1, 0, atSeconds);
        return waitForEnd(ready, finished);
    }
    QPair<bool, QString> apply()
    {
        QSignalSpy finished(c.get(), &AppController::denoiseFinished);
        c->applyDenoise(1, 0);
        // Waits for a signal that arrives from the event loop after the call has returned.
        // Requests refused on the spot are tested by calling applyDenoise directly.
        if (!finished.wait(20000))
            return {false, QStringLiteral("timed out")};
        return {finished.first().at(0).toBool(), finished.first().at(1).toString()};
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_denoisejob"));
    }

    void init()
    {
        const QString folder = fs::appFolderPath(fs::AppFolder::Denoised);
        // noWritableFolder leaves a plain file under the folder's name, which removeRecursively()
        // does not treat as a folder. The file is removed first, then whatever a normal test left
        // behind.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        c = fixture.make();
        fake = std::make_shared<FakeDenoise>();
        c->setJobEngines(fake->engines());
    }

    void cleanup()
    {
        // Frees a worker that a failed test left waiting in the fake, before the controller is
        // destroyed.
        fake->release();
        c.reset();
    }

    void refusals_data()
    {
        QTest::addColumn<int>("clipType");
        QTest::addColumn<bool>("hasPath");
        QTest::addColumn<QString>("message");

        // A video clip passes the type check and is refused only for its missing path. The image
        // and text rows do have a path, so there the type alone is the reason.
        QTest::newRow("video") << int(ClipType::Video) << false << QStringLiteral("Clip has no audio");
        QTest::newRow("image") << int(ClipType::Image) << true << QStringLiteral("Select a video or audio clip");
        QTest::newRow("text") << int(ClipType::Text) << true << QStringLiteral("Select a video or audio clip");
        QTest::newRow("no path") << int(ClipType::Audio) << false << QStringLiteral("Clip has no audio");
    }

    void refusals()
    {
        QFETCH(int, clipType);
        QFETCH(bool, hasPath);
        QFETCH(QString, message);

        Clip clip = noisyClip(0, kSecond);
        clip.type = ClipType(clipType);
        if (!hasPath)
            clip.path.clear();
        denoiseTimeline(*c, clip);
        // Preview and apply have to refuse with the same words, so each row runs through both.
        for (bool isApply : {false, true}) {
            // Without this, the message of the first pass could satisfy the check of the second.
            Access::setLastMessage(*c, QString());
            if (isApply)
                c->applyDenoise(1, 0);
            else
                c->previewDenoise(1, 0, 0.0);
            QCOMPARE(c->lastMessage(), message);
            QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
            QVERIFY(!c->denoising());
        }
        // Indices without a clip, one past the end and one negative, must not start a run. The
        // last check covers all requests of the test: nothing was read.
        c->previewDenoise(1, 5, 0.0);
        c->applyDenoise(-1, 0);
        QVERIFY(!c->denoising());
        QVERIFY(fake->reads.isEmpty());
    }

    void excerpt_data()
    {
        QTest::addColumn<TimeUs>("srcIn");
        QTest::addColumn<TimeUs>("srcOut");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("at");
        QTest::addColumn<Reads>("reads");
        QTest::addColumn<QString>("message");

        // A span shorter than 8 s is read whole: 3 s from the in-point at 2 s, 144,000 frames.
        QTest::newRow("2 s to 5 s at 0") << 2 * kSecond << 5 * kSecond << 1.0 << 0.0
                                         << Reads{{2 * kSecond, 3 * kRate, kRate}} << QString();
        // The excerpt is capped at 8 s, so 384,000 frames of the 20 s are read.
        QTest::newRow("20 s of source: 8 s") << TimeUs(0) << 20 * kSecond << 1.0 << 0.0
                                             << Reads{{0, 8 * kRate, kRate}} << QString();
        // 1.5 s on the timeline at speed 2 is 3 s of source, so the start is 1 s + 3 s = 4 s. From
        // there 6 s remain up to the out-point, less than the cap.
        QTest::newRow("speed 2 at 1.5 s") << kSecond << 10 * kSecond << 2.0 << 1.5
                                          << Reads{{4 * kSecond, 6 * kRate, kRate}} << QString();
        // A negative position is clamped to the in-point, and the whole 2 s are read.
        QTest::newRow("before the start") << kSecond << 3 * kSecond << 1.0 << -4.0
                                          << Reads{{kSecond, 2 * kRate, kRate}} << QString();
        // At 100 s nothing of the span is left. The run ends with a message and no read at all.
        QTest::newRow("past the end") << kSecond << 3 * kSecond << 1.0 << 100.0 << Reads{}
                                      << QStringLiteral("Clip is too short to process");
    }

    // The excerpt a preview reads: its start from the position and speed, at most 8 s long.
    void excerpt()
    {
        QFETCH(TimeUs, srcIn);
        QFETCH(TimeUs, srcOut);
        QFETCH(double, speed);
        QFETCH(double, at);
        QFETCH(Reads, reads);
        QFETCH(QString, message);

        Clip clip = noisyClip(srcIn, srcOut);
        clip.speed = speed;
        denoiseTimeline(*c, clip);
        // An expected empty message doubles as the sign of success, so one column serves both
        // kinds of row.
        const End end = preview(at);
        QCOMPARE(end.message, message);
        QCOMPARE(end.ready, message.isEmpty());
        QCOMPARE(fake->reads, reads);
    }

    void applyReadsTenSecondChunks_data()
    {
        QTest::addColumn<qint64>("sourceFrames");
        QTest::addColumn<Reads>("reads");
        QTest::addColumn<qint64>("framesWritten");

        // The span of 25 s from 1 s is read as 10 s, 10 s and 5 s. The source is set to an hour,
        // so the span and not the file ends the reading.
        QTest::newRow("25 s") << qint64(3600) * kRate
                              << Reads{{kSecond, 10 * kRate, kRate}, {11 * kSecond, 10 * kRate, kRate},
                                       {21 * kSecond, 5 * kRate, kRate}}
                              << qint64(25 * kRate);
        // The source ends after 6 s: the frames read so far are processed.
        QTest::newRow("source ends early") << qint64(6) * kRate
                                           << Reads{{kSecond, 10 * kRate, kRate}, {6 * kSecond, 10 * kRate, kRate}}
                                           << qint64(5 * kRate);
    }

    void applyReadsTenSecondChunks()
    {
        QFETCH(qint64, sourceFrames);
        QFETCH(Reads, reads);
        QFETCH(qint64, framesWritten);

        // In the short row the source ends at 6 s. The first read, from 1 s, gives 5 s; the next
        // starts where those frames ended, gets nothing and stops the loop. That leaves 240,000
        // frames to write.
        fake->sourceFrames = sourceFrames;
        denoiseTimeline(*c, noisyClip(kSecond, 26 * kSecond));
        QCOMPARE(apply(), qMakePair(true, QStringLiteral("Noise removed")));
        QCOMPARE(fake->reads, reads);
        const Clip& made = Access::project(*c).tracks[1].clips[0];
        QCOMPARE(made.srcOutUs, 25 * kSecond); // the span, whatever was decoded
        const std::vector<float> written = decodeStereo(made.path);
        // The vector holds both channels interleaved, so half its length is the number of frames.
        QCOMPARE(qint64(written.size()) / 2, framesWritten);
    }

    void progressBands_data()
    {
        QTest::addColumn<bool>("isApply");
        QTest::newRow("preview") << false;
        QTest::newRow("apply") << true;
    }

    // The statuses and progress of one run with a denoiser that reports 0, 0.5 and 1 per channel.
    void progressBands()
    {
        QFETCH(bool, isApply);

        // One second fits into a single chunk, so reading gives one progress step and the list
        // below stays fixed.
        denoiseTimeline(*c, noisyClip(0, kSecond));
        JobLog log(*c);
        if (isApply) {
            QCOMPARE(apply(), qMakePair(true, QStringLiteral("Noise removed")));
        } else {
            QVERIFY(preview(0.0).ready);
        }
        // Preview and apply go through the same steps in the same order and differ only in the
        // last word.
        QCOMPARE(log.statuses,
                 (QStringList{QStringLiteral("Starting…"), QStringLiteral("Getting noise removal ready…"),
                              QStringLiteral("Reading audio…"), QStringLiteral("Removing noise (left)…"),
                              QStringLiteral("Removing noise (right)…"), QStringLiteral("Writing audio…"),
                              isApply ? QStringLiteral("Done") : QStringLiteral("Ready")}));
        // The left channel fills 0.25 to 0.60 and the right 0.60 to 0.95. A report of 0.5 lands in
        // the middle: 0.25 + 0.5 x 0.35 = 0.425, and 0.60 + 0.175 = 0.775. Values appear twice
        // where one step ends at the point the next begins, and such repeats are signalled too.
        const QList<double> expected{0.0, 0.0, 0.05, 0.25, 0.25, 0.425, 0.60, 0.60, 0.775, 0.95, 0.95, 1.0, 1.0};
        QCOMPARE(log.progress.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(std::abs(log.progress[i] - expected[i]) < 1e-9, qPrintable(QStringLiteral("post %1: %2").arg(i).arg(log.progress[i])));
        // One call for each channel: the denoiser works on mono audio, and the stereo source is
        // split for it.
        QCOMPARE(fake->denoiseCalls, 2);
    }

    // A preview ends in the pair alone; the stored pair is replaced only by a later successful preview.
    void previewPairs()
    {
        denoiseTimeline(*c, noisyClip(0, 2 * kSecond));
        ControllerSignalCounts counts(*c);
        const End first = preview(0.5);
        QVERIFY2(first.ready, qPrintable(first.message));
        // Taken right after the first preview, so the counts belong to that run alone. A preview
        // that succeeds sends neither the finished signal nor a message.
        const QMap<QString, int> seen = counts.take();
        QCOMPARE(seen.value(QStringLiteral("denoisePreviewReady")), 1);
        QVERIFY(!seen.contains(QStringLiteral("denoiseFinished")));
        QVERIFY(!seen.contains(QStringLiteral("lastMessageChanged")));
        QVERIFY(first.original.endsWith(QStringLiteral("-original.flac")));
        QVERIFY(first.clean.endsWith(QStringLiteral("-preview.flac")));
        QCOMPARE(c->denoiseStatus(), QStringLiteral("Ready"));

        const End second = preview(0.0);
        QVERIFY(second.ready);
        const QStringList pair{QFileInfo(second.clean).fileName(), QFileInfo(second.original).fileName()};
        // Two files in all, those of the second run: the first pair was deleted when the second
        // replaced it.
        QCOMPARE(fileSet(), QSet<QString>(pair.begin(), pair.end()));
        // Previews do not touch the project, so there is nothing to undo.
        QCOMPARE(Access::undoStack(*c).count(), 0);

        fake->fails = true;
        End failed = preview(0.0);
        QCOMPARE(failed.message, QStringLiteral("denoiser error"));
        QCOMPARE(c->lastMessage(), QStringLiteral("denoiser error"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
        QCOMPARE(c->denoiseStatus(), QStringLiteral("denoiser error"));
        // The failed run removed its own files and left the last good pair in place, so the user
        // can still listen to it.
        QCOMPARE(denoisedFiles().size(), 2);

        fake->fails = false;
        // Keeps the denoiser busy so that the cancel falls in the middle of the run. The wait for
        // denoiseEntered makes sure it has really begun.
        fake->holdDenoise = true;
        QSignalSpy ready(c.get(), &AppController::denoisePreviewReady);
        QSignalSpy finished(c.get(), &AppController::denoiseFinished);
        c->previewDenoise(1, 0, 0.0);
        QVERIFY(fake->waitUntil([](FakeDenoise& f) { return f.denoiseEntered; }));
        c->cancelDenoise();
        const End cancelled = waitForEnd(ready, finished);
        QCOMPARE(cancelled.message, QStringLiteral("Noise removal cancelled"));
        QCOMPARE(c->lastMessage(), QStringLiteral("Noise removal cancelled"));
        // A cancel is what the user asked for, so it is reported as information and not as an
        // error. The progress goes back to 0.
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QCOMPARE(c->denoiseProgress(), 0.0);
        QCOMPARE(fileSet(), QSet<QString>(pair.begin(), pair.end()));
    }

    // A denoiser that fails after a cancel was asked for, but before it was told so by its progress,
    // reports its own failure as an error: the run did not stop for the cancel.
    void failureBeforeTheCancelIsSeenIsAnError()
    {
        denoiseTimeline(*c, noisyClip(0, kSecond));
        // Both flags are held by shared pointers copied into the engine, so a worker that is still
        // looping after a failed check does not use dead locals.
        auto entered = std::make_shared<std::atomic<bool>>(false);
        auto release = std::make_shared<std::atomic<bool>>(false);
        JobEngines engines = fake->engines();
        // This denoiser never calls its progress function, which is where a run learns of a
        // cancel. Its empty result is therefore an ordinary failure.
        engines.denoiser.denoise = [entered, release](const std::vector<float>&, const std::function<bool(double)>&) {
            *entered = true;
            while (!*release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::vector<float>();
        };
        c->setJobEngines(engines);
        QSignalSpy finished(c.get(), &AppController::denoiseFinished);
        c->applyDenoise(1, 0);
        QTRY_VERIFY(entered->load());
        // The order makes the case: the cancel is asked for while the denoiser is inside its loop,
        // and only afterwards is it allowed to return.
        c->cancelDenoise();
        *release = true;
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first(), (QVariantList{false, QStringLiteral("denoiser error")}));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
        // The output file reserved for the apply was deleted although the run ended by a failure
        // and not by the cancel.
        QCOMPARE(denoisedFiles(), QStringList());
    }

    void noWritableFolder()
    {
        denoiseTimeline(*c, noisyClip(0, kSecond));
        // The clip itself is fine, so the only thing that can stop the run is the missing place
        // for its output.
        QVERIFY(blockDenoiseFolder());
        for (bool isApply : {false, true}) {
            ControllerSignalCounts counts(*c);
            if (isApply)
                c->applyDenoise(1, 0);
            else
                c->previewDenoise(1, 0, 0.0);
            QCOMPARE(c->lastMessage(), isApply ? QStringLiteral("Could not create an output file")
                                               : QStringLiteral("Could not create a preview file"));
            QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
            // Two changes, on and off again, both within the call. The state is set before the
            // file is created, so the failure has to take it back.
            QCOMPARE(counts.take().value(QStringLiteral("denoisingChanged")), 2);
            QVERIFY(!c->denoising());
            // The status stays at its first text because no worker got to report a later step.
            QCOMPARE(c->denoiseStatus(), QStringLiteral("Starting…"));
            QCOMPARE(c->denoiseProgress(), 0.0);
        }
        // Gives a worker started by mistake time to read something before the check that nothing
        // was read.
        QTest::qWait(50);
        QVERIFY(fake->reads.isEmpty());
    }

    void applyMakesACleanedCopy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("madeName");
        QTest::newRow("named") << QStringLiteral("Interview") << QStringLiteral("Interview (denoised)");
        // A clip without a name gets "Clip" as the base, so the new name never begins with the
        // suffix.
        QTest::newRow("unnamed") << QString() << QStringLiteral("Clip (denoised)");
    }

    // The cleaned copy on a new audio track directly above the source's; one undo removes both.
    void applyMakesACleanedCopy()
    {
        QFETCH(QString, name);
        QFETCH(QString, madeName);

        // The source carries values of two kinds: those tied to the old file or to its picture,
        // which the copy must drop, and timing and fades, which it must keep.
        Clip source = noisyClip(kSecond, 3 * kSecond, name);
        source.type = ClipType::Video;
        source.assetId = QStringLiteral("asset");
        source.linkId = QStringLiteral("link");
        source.thumbnailPath = QStringLiteral("/cache/thumb.jpg");
        source.filmstripPath = QStringLiteral("/cache/strip.jpg");
        source.mask.shape = MaskShape::Ellipse;
        source.speed = 1.5;
        source.fadeInUs = 250000;
        denoiseTimeline(*c, source);
        // A full picture of the project, compared after the undo, so anything left behind anywhere
        // in it would show.
        const QJsonObject before = Access::project(*c).toJson();

        QCOMPARE(apply(), qMakePair(true, QStringLiteral("Noise removed")));
        QCOMPARE(c->lastMessage(), QStringLiteral("Noise removed"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("success"));
        QCOMPARE(c->denoiseStatus(), QStringLiteral("Done"));
        const Project& p = Access::project(*c);
        // From two tracks to three: the new audio track takes index 1, and the source moves to 2
        // without any change to itself.
        QCOMPARE(p.tracks.size(), 3);
        QCOMPARE(p.tracks[1].type, TrackType::Audio);
        QCOMPARE(p.tracks[1].clips.size(), 1);
        QCOMPARE(p.tracks[2].clips.at(0), source);
        const Clip& made = p.tracks[1].clips[0];
        QCOMPARE(made.name, madeName);
        QCOMPARE(made.type, ClipType::Audio);
        // A fresh id without braces; sharing the source's id would make the two clips
        // indistinguishable to code that looks clips up by id.
        QVERIFY(!made.id.isEmpty() && made.id != source.id && !made.id.contains(QLatin1Char('{')));
        // The new file holds only the span that was used, so 1 s to 3 s of the old source becomes
        // 0 s to 2 s of the new one.
        QCOMPARE(made.srcInUs, TimeUs(0));
        QCOMPARE(made.srcOutUs, 2 * kSecond);
        QVERIFY(made.assetId.isEmpty() && made.linkId.isEmpty());
        QVERIFY(made.thumbnailPath.isEmpty() && made.filmstripPath.isEmpty());
        QCOMPARE(made.mask, Mask{});
        QCOMPARE(made.timelineStartUs, source.timelineStartUs);
        // The file was written at source speed, so the clip must still play at 1.5 to stay in step
        // with the original.
        QCOMPARE(made.speed, 1.5);
        QCOMPARE(made.fadeInUs, TimeUs(250000));
        QCOMPARE(QFileInfo(made.path).dir().path(), denoiseCacheDir());
        QVERIFY(QFile::exists(made.path));
        // The new clip is selected at its final place, track 1, clip 0.
        QCOMPARE(primary(*c), (ClipRef{1, 0}));
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Remove noise"));
        Access::undoStack(*c).undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    void applyOnADeletedClip()
    {
        denoiseTimeline(*c, noisyClip(0, kSecond));
        // Holds the run so the clip can be deleted after the audio was read and before the result
        // is placed.
        fake->holdDenoise = true;
        QSignalSpy finished(c.get(), &AppController::denoiseFinished);
        c->applyDenoise(1, 0);
        QCOMPARE(c->lastMessage(), QStringLiteral("Removing noise..."));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QVERIFY(fake->waitUntil([](FakeDenoise& f) { return f.denoiseEntered; }));
        Access::edit(*c, [](Project& p) { p.tracks[1].clips.clear(); });
        // Taken after the deletion, so it shows that the returning job adds nothing to the
        // project.
        const QJsonObject before = Access::project(*c).toJson();
        fake->release();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first(), (QVariantList{false, QStringLiteral("The clip no longer exists")}));
        QCOMPARE(c->lastMessage(), QStringLiteral("The clip no longer exists"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        // The worker finished its part, hence "Done"; only placing the result failed. The finished
        // signal still carries false, and the written file is deleted because no clip refers to
        // it.
        QCOMPARE(c->denoiseStatus(), QStringLiteral("Done"));
        QCOMPARE(denoisedFiles(), QStringList());
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    void applyFailureDeletesTheOutput()
    {
        denoiseTimeline(*c, noisyClip(0, kSecond));
        // The first failure comes from the engine and is an error. The second comes from a source
        // that yields no frames, so the engine has to be made available again before it.
        fake->available = false;
        QCOMPARE(apply(), qMakePair(false, QStringLiteral("denoiser error")));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
        fake->available = true;
        fake->sourceFrames = 0;
        QCOMPARE(apply(), qMakePair(false, QStringLiteral("No audio decoded")));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info")); // the clip's sound, not a failure of the job
        QCOMPARE(denoisedFiles(), QStringList());
        QCOMPARE(Access::undoStack(*c).count(), 0);
    }

    // The written file as ffprobe and ffmpeg see it: FLAC, 48 kHz stereo, exactly the span's frames,
    // and half the decoded source with a gain-0.5 denoiser.
    void appliedAudioIsHalfTheSource()
    {
        // The channels differ in pitch and loudness, so swapped or mixed channels would show in
        // the sample comparison below.
        const QString wav = TestMedia::make(
            QStringLiteral("denoise-source-48k-stereo.wav"),
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("aevalsrc=0.6*sin(2*PI*440*t)|0.4*sin(2*PI*97*t+1):s=48000:d=1.5"),
             QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
        QVERIFY(!wav.isEmpty());
        // Replaces the made-up samples with the program's own decoder; only the denoiser stays a
        // fake, one that multiplies by the gain.
        fake->realReader = JobEngines::real().readAudioInterleaved;
        fake->gain = 0.5f;
        // The source from 0.2 s to 1.2 s, a start inside the file, so an offset error in reading
        // would shift the samples.
        Clip clip = noisyClip(200000, 1200000);
        clip.path = wav;
        denoiseTimeline(*c, clip);
        QCOMPARE(apply(), qMakePair(true, QStringLiteral("Noise removed")));
        const QString out = Access::project(*c).tracks[1].clips[0].path;

        bool ok = false;
        const QByteArray probe = TestMedia::run(
            QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_name,sample_rate,channels"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), out},
            &ok);
        QVERIFY(ok);
        QCOMPARE(probe.trimmed(), QByteArray("flac,48000,2"));

        const std::vector<float> cleaned = decodeStereo(out);
        // The same span cut by sample number: 0.2 s x 48,000 = 9600 and 1.2 s x 48,000 = 57,600.
        const std::vector<float> source = decodeStereo(wav, QStringLiteral("atrim=start_sample=9600:end_sample=57600"));
        // Both lengths are checked before the loop, which uses one index for the two vectors.
        QCOMPARE(qint64(source.size()), qint64(2 * kRate));
        QCOMPARE(qint64(cleaned.size()), qint64(source.size())); // exactly the 48,000 frames
        double worst = 0.0;
        for (size_t i = 0; i < source.size(); ++i)
            worst = std::max(worst, std::abs(double(cleaned[i]) - 0.5 * source[i]));
        // Allows three steps of 16-bit audio, about 0.00009, for rounding on the way through the
        // files. On failure the worst difference is printed in such steps.
        QVERIFY2(worst <= 3.0 / 32767.0, qPrintable(QString::number(worst * 32767.0)));
    }

    // Noise removal runs beside the speech job; its preview and apply exclude each other.
    void concurrency()
    {
        // The speech job is held for nearly the whole test, so both noise runs happen while it is
        // active.
        auto speech = std::make_shared<FakeSpeech>();
        speech->holdTranscribe = true;
        JobEngines engines = fake->engines();
        const JobEngines speechEngines = speech->engines();
        engines.speechAvailable = speechEngines.speechAvailable;
        engines.speechLastError = speechEngines.speechLastError;
        engines.transcribe = speechEngines.transcribe;
        // The controller has one audio reader for both jobs. The two fakes keep separate records,
        // so the call is passed on by its rate: 16,000 to the speech fake, anything else to the
        // noise fake.
        engines.readAudioInterleaved = [speechRead = speechEngines.readAudioInterleaved,
                                        denoiseRead = engines.readAudioInterleaved](const QString& path, TimeUs t,
                                                                                    int frames, int rate, float* out) {
            return rate == 16000 ? speechRead(path, t, frames, rate, out) : denoiseRead(path, t, frames, rate, out);
        };
        c->setJobEngines(engines);
        denoiseTimeline(*c, noisyClip(0, kSecond));

        c->generateSubtitlesForClip(1, 0, QString());
        QVERIFY(speech->waitUntil([](FakeSpeech& f) { return f.transcribeEntered; }));
        fake->holdDenoise = true;
        c->applyDenoise(1, 0);
        QVERIFY(c->subtitleGenerating() && c->denoising());
        // The first run has to be inside the denoiser before the preview is requested, so the
        // refusal is certain to meet a running job.
        QVERIFY(fake->waitUntil([](FakeDenoise& f) { return f.denoiseEntered; }));
        c->previewDenoise(1, 0, 0.0);
        QCOMPARE(c->lastMessage(), QStringLiteral("Noise removal already in progress"));
        fake->release();
        QSignalSpy finished(c.get(), &AppController::denoiseFinished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(0).toBool(), true);

        fake->holdDenoise = true;
        // Still true from the first run. Unless it is cleared, the wait below would return before
        // the second run has started.
        fake->denoiseEntered = false;
        // The finished apply put its new track at 1, which moved the source clip to track 2.
        c->previewDenoise(2, 0, 0.0);
        QVERIFY(fake->waitUntil([](FakeDenoise& f) { return f.denoiseEntered; }));
        c->applyDenoise(2, 0);
        QCOMPARE(c->lastMessage(), QStringLiteral("Noise removal already in progress"));
        QSignalSpy ready(c.get(), &AppController::denoisePreviewReady);
        fake->release();
        QVERIFY(ready.wait(10000));
        // Neither the end of the apply nor that of the preview ended the speech job.
        QVERIFY(c->subtitleGenerating());
        // Cancelled while still held and released afterwards, so the transcription returns into a
        // job that is already to stop.
        c->cancelSubtitleGeneration();
        speech->release();
        QTRY_VERIFY(!c->subtitleGenerating());
    }
};

// Provides main() with an application object; the job's signals reach the spies through its event
// loop.
QTEST_MAIN(TestAppControllerDenoiseJob)
#include "tst_appcontroller_denoisejob.moc"
