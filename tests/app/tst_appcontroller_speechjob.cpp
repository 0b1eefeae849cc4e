/*
 * Runs the controller's subtitle generation against a scripted speech engine and reader, and
 * checks the signals, texts, reads and project contents that come out. A test puts its source clip
 * at track 1, clip 0, sets the fields of the fake, and only then launches, because the worker
 * reads them while it runs. It then either waits for the finished signal, or lets the worker stop
 * at a held read or transcription, acts on the controller meanwhile and lets it go on. The
 * worker's posts reach the controller through the event loop, so tests have to wait or process
 * events before they compare. The fake's own records show what the worker asked for.
 */
#include "controller/AppController.h"
#include "controller/AppControllerJobs.h"

#include "model/Project.h"
#include "model/TextPreset.h"

#include "SpeechJobFakes.h"
#include "app/AppControllerTestAccess.h"
#include "app/ClipLayoutText.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;
using Cues = QList<SubtitleCue>;
using Reads = FakeSpeech::Reads;
using Throw = FakeSpeech::Throw;
using Counts = QMap<QString, int>;

// QTest data columns keep their cells in QVariant, so the types used with addColumn and QFETCH
// have to be known to the meta-type system.
Q_DECLARE_METATYPE(ornik::Clip)
Q_DECLARE_METATYPE(ornik::ClipRef)
Q_DECLARE_METATYPE(Reads)
Q_DECLARE_METATYPE(Throw)

namespace {

using Requests = QList<QPair<TimeUs, int>>;

// An audio clip at 2 s showing [srcInUs, srcOutUs) of a file.
Clip speechClip(TimeUs srcInUs, TimeUs srcOutUs, ClipType type = ClipType::Audio)
{
    // The timeline length equals the source range, so at speed 1 source time and clip time run
    // alike. Tests that want the two to differ change the clip afterwards.
    Clip clip = clipOf(QStringLiteral("voice"), 2 * kSecond, srcOutUs - srcInUs, type);
    clip.srcInUs = srcInUs;
    clip.srcOutUs = srcOutUs;
    clip.path = QStringLiteral("/media/voice.wav");
    return clip;
}

// A video track, then an audio track holding `clip` (track 1, clip 0).
void speechTimeline(AppController& c, const Clip& clip)
{
    // The empty video track takes index 0, which puts the audio track at 1, the index the tests
    // launch with.
    Track video;
    Track audio;
    audio.type = TrackType::Audio;
    audio.clips = {clip};
    Access::project(c).tracks = {video, audio};
}

// One text serves three checks: the finished signal's message, the last message and the name of
// the undo step. The status reads "Done" instead.
const QString kDone = QStringLiteral("Subtitles generated");
const QString kCancelled = QStringLiteral("Subtitle generation cancelled");
const QString kBusy = QStringLiteral("Subtitle generation already in progress");

// Every progress, status and finish of the job in the order they were signalled.
struct JobLog
{
    QStringList events;
    QList<double> progress;
    QStringList statuses;
    // Declared last, so it is destroyed first: the lambdas are disconnected before the lists they
    // write to are gone.
    QObject context; // the connections end with the log

    explicit JobLog(AppController& c)
    {
        // The value is read inside the slot, so the list keeps what the controller held at each
        // signal and not only the final state.
        QObject::connect(&c, &AppController::subtitleGenProgressChanged, &context, [this, &c] {
            progress << c.subtitleGenProgress();
            events << QStringLiteral("progress");
        });
        QObject::connect(&c, &AppController::subtitleGenStatusChanged, &context, [this, &c] {
            statuses << c.subtitleGenStatus();
            events << QStringLiteral("status");
        });
        QObject::connect(&c, &AppController::subtitleGenerationFinished, &context, [this](bool ok, const QString& message) {
            // The bool is formatted as 1 or 0, so a good run logs "finished 1 Subtitles
            // generated".
            events << QStringLiteral("finished %1 %2").arg(ok).arg(message);
        });
    }
    // The filter matches substrings. The other two event names do not contain "finished", so each
    // match is one finish.
    int finishes() const { return int(events.filter(QStringLiteral("finished")).size()); }
};

// Runs the job on track 1, clip 0 to its finish; the finished signal's message, "" when none came.
QString runToFinish(AppController& c, const QString& language = QString())
{
    // The spy has to exist before the launch. wait() counts only signals that arrive while it
    // runs, so this relies on the finish coming through the event loop after the launch call has
    // returned.
    QSignalSpy finished(&c, &AppController::subtitleGenerationFinished);
    c.generateSubtitlesForClip(1, 0, language);
    if (!finished.wait(10000))
        return {};
    // Argument 0 is the success flag, argument 1 the message. After a timeout the null string
    // returned above matches none of the expected messages, so the caller's comparison fails.
    return finished.first().at(1).toString();
}

// The subtitle clips of the project as (track, clip) pairs.
QList<ClipRef> subtitleClips(AppController& c)
{
    // Searches every track whatever its type, so a subtitle clip that landed on a wrong track is
    // found too. Results are ordered by track and then by clip.
    QList<ClipRef> found;
    const Project& p = Access::project(c);
    for (int t = 0; t < p.tracks.size(); ++t) {
        for (int k = 0; k < p.tracks[t].clips.size(); ++k) {
            if (p.tracks[t].clips[k].type == ClipType::Subtitle)
                found.append({t, k});
        }
    }
    return found;
}

} // namespace

class TestAppControllerSpeechJob : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Members are destroyed in reverse order, so the fixture outlives the controller it made.
    ControllerFixture fixture;
    std::unique_ptr<AppController> c;
    std::shared_ptr<FakeSpeech> fake;

    // Each controller gets a new fake, so call counts, recorded requests and holds of one test do
    // not leak into the next. The engines must be set before a job is launched.
    void makeController()
    {
        c = fixture.make();
        fake = std::make_shared<FakeSpeech>();
        c->setJobEngines(fake->engines());
    }

private slots:
    void initTestCase()
    {
        // Runs once before the first init(), so the test settings are in place before a controller
        // is built.
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_speechjob"));
    }

    // QTest calls this before each test function and again for each data row, so rows do not share
    // a project or an undo stack.
    void init() { makeController(); }
    void cleanup()
    {
        // A failed check returns from the test at once and can leave the worker held in the fake.
        // Releasing it first matters because destroying the controller waits for the worker.
        fake->release();
        c.reset();
    }

    void refusalsChangeNothingButTheMessage_data()
    {
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("clip");
        QTest::addColumn<Clip>("source");
        QTest::addColumn<QString>("message");

        const Clip good = speechClip(0, 10 * kSecond);
        // An index that points at no clip is refused silently, hence the empty message. The
        // timeline has tracks 0 and 1, so track 2 is the first one past the end.
        QTest::newRow("track -1") << -1 << 0 << good << QString();
        QTest::newRow("clip 99") << 1 << 99 << good << QString();
        QTest::newRow("track past the end") << 2 << 0 << good << QString();
        const QString kind = QStringLiteral("Select a video or audio clip to create captions");
        for (ClipType type : {ClipType::Image, ClipType::Text, ClipType::Subtitle, ClipType::Shape})
            QTest::newRow(qPrintable(QStringLiteral("kind %1").arg(int(type))))
                << 1 << 0 << speechClip(0, 10 * kSecond, type) << kind;
        const QString noSound = QStringLiteral("This clip has no sound");
        Clip noPath = good;
        noPath.path.clear();
        QTest::newRow("empty path") << 1 << 0 << noPath << noSound;
        Clip emptyRange = good;
        // Both ends are now 10 s, an empty range.
        emptyRange.srcInUs = emptyRange.srcOutUs;
        QTest::newRow("srcIn = srcOut") << 1 << 0 << emptyRange << noSound;
        Clip backwards = good;
        // Starts 1 us after its end. The timeline duration is still 10 s in this row and the one
        // before, so the refusal has to come from the source range.
        backwards.srcInUs = backwards.srcOutUs + 1;
        QTest::newRow("srcIn > srcOut") << 1 << 0 << backwards << noSound;
    }

    void refusalsChangeNothingButTheMessage()
    {
        QFETCH(int, track);
        QFETCH(int, clip);
        QFETCH(Clip, source);
        QFETCH(QString, message);

        speechTimeline(*c, source);
        // A successful launch stops playback. With the flag set, a refusal that came too late
        // would show as playing() being false.
        Access::setPlayingFlag(*c, true);
        const QJsonObject before = Access::project(*c).toJson();
        // Created after the setup, so signals sent while preparing the project are not counted.
        ControllerSignalCounts counts(*c);
        c->generateSubtitlesForClip(track, clip, QStringLiteral("en"));
        // The whole map is compared, so a counted signal beyond the message change fails the row.
        // An empty message expects no signal at all.
        const Counts expected = message.isEmpty() ? Counts{} : Counts{{QStringLiteral("lastMessageChanged"), 1}};
        QCOMPARE(counts.take(), expected);
        QCOMPARE(c->lastMessage(), message);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QVERIFY(!c->subtitleGenerating());
        QVERIFY(c->playing());
        QCOMPARE(Access::project(*c).toJson(), before);
        QCOMPARE(fake->availableCalls, 0); // no worker started
    }

    // A launch signals its reset even where nothing changes; while the run goes on (also after a cancel)
    // a launch is refused with the busy text alone; a cancel ends the run once the worker polls.
    void launchBusyAndCancel()
    {
        speechTimeline(*c, speechClip(0, 10 * kSecond));
        // Keeps the worker inside the transcriber, so the run is certainly still going when the
        // second launch and the cancel come.
        fake->holdTranscribe = true;
        Access::setPlayingFlag(*c, true);
        ControllerSignalCounts counts(*c);
        c->generateSubtitlesForClip(1, 0, QString());
        QCOMPARE(counts.take(), (Counts{{QStringLiteral("playingChanged"), 1},
                                        {QStringLiteral("subtitleGenProgressChanged"), 1},
                                        {QStringLiteral("subtitleGenStatusChanged"), 1},
                                        {QStringLiteral("subtitleGeneratingChanged"), 1},
                                        {QStringLiteral("lastMessageChanged"), 1}}));
        QVERIFY(!c->playing());
        QVERIFY(c->subtitleGenerating());
        QCOMPARE(c->subtitleGenProgress(), 0.0);
        QCOMPARE(c->subtitleGenStatus(), QStringLiteral("Starting…"));
        QCOMPARE(c->lastMessage(), QStringLiteral("Creating captions..."));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        // The worker sets this flag from its own thread. Once it is seen, the reading phase is
        // over.
        QVERIFY(fake->waitUntil([](FakeSpeech& f) { return f.transcribeEntered; }));

        QSignalSpy finished(c.get(), &AppController::subtitleGenerationFinished);
        // Posts from the reading phase are still queued here. They are delivered now, and the
        // counter is emptied below, or they would be counted against the refused launch.
        QCoreApplication::processEvents();
        const QString status = c->subtitleGenStatus();
        counts.take();
        // These indexes name no clip and would be refused silently in an idle controller. Getting
        // the busy text proves that the busy check comes first.
        c->generateSubtitlesForClip(-1, 99, QString());
        QCOMPARE(counts.take(), (Counts{{QStringLiteral("lastMessageChanged"), 1}}));
        QCOMPARE(c->lastMessage(), kBusy);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));

        // Cancelling is only a request: the run stays active and its status unchanged until the
        // worker has noticed and its end has been delivered.
        c->cancelSubtitleGeneration();
        QVERIFY(c->subtitleGenerating());
        QCOMPARE(c->subtitleGenStatus(), status);
        // Cleared so that the busy text below must have been set by this second refusal and is not
        // left over from the first.
        AppControllerTestAccess::setLastMessage(*c, QString());
        c->generateSubtitlesForClip(1, 0, QString());
        QCOMPARE(c->lastMessage(), kBusy);

        // The fake is not released here, so the run can end only because the held transcriber sees
        // the cancel.
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first(), (QVariantList{false, kCancelled}));
        QVERIFY(!c->subtitleGenerating());
        QCOMPARE(c->subtitleGenStatus(), kCancelled);
        QCOMPARE(c->subtitleGenProgress(), 0.0);
        QCOMPARE(c->lastMessage(), kCancelled);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QCOMPARE(fake->answers.last(), false);
        QVERIFY(subtitleClips(*c).isEmpty());
    }

    void cancelWhileIdleDoesNothing()
    {
        speechTimeline(*c, speechClip(0, 10 * kSecond));
        ControllerSignalCounts counts(*c);
        c->cancelSubtitleGeneration();
        QCOMPARE(counts.take(), Counts{});
        // An idle cancel must not stick: the next run has to reach its normal end, and no poll in
        // it may have been answered with false.
        QCOMPARE(runToFinish(*c), kDone);
        QVERIFY(!fake->answers.contains(false));
    }

    void cancelWhileReadingReadsNoFurtherChunk()
    {
        // 90 s would take three reads of 30 s. The cancel arrives during the first one, so a
        // single request is recorded and the transcriber is not entered.
        speechTimeline(*c, speechClip(0, 90 * kSecond));
        fake->holdRead = true;
        QSignalSpy finished(c.get(), &AppController::subtitleGenerationFinished);
        c->generateSubtitlesForClip(1, 0, QString());
        QVERIFY(fake->waitUntil([](FakeSpeech& f) { return f.readEntered; }));
        c->cancelSubtitleGeneration();
        fake->release();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first(), (QVariantList{false, kCancelled}));
        QCOMPARE(fake->readRequests.size(), 1);
        QVERIFY(!fake->transcribeEntered);
    }

    void progressPostsSetTheStatusOnlyWhenItChanges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Counts>("emitted");
        QTest::addColumn<QString>("status");

        const Counts progressOnly{{QStringLiteral("subtitleGenProgressChanged"), 1}};
        QTest::newRow("same text") << QStringLiteral("Reading audio…") << progressOnly << QStringLiteral("Reading audio…");
        QTest::newRow("empty text") << QString() << progressOnly << QStringLiteral("Reading audio…");
        QTest::newRow("new text") << QStringLiteral("Transcribing…")
                                  << Counts{{QStringLiteral("subtitleGenProgressChanged"), 1},
                                            {QStringLiteral("subtitleGenStatusChanged"), 1}}
                                  << QStringLiteral("Transcribing…");
    }

    void progressPostsSetTheStatusOnlyWhenItChanges()
    {
        QFETCH(QString, text);
        QFETCH(Counts, emitted);
        QFETCH(QString, status);

        // Called on the job directly with no run active, to set a known status. The second call
        // repeats the value 0.1, and the expected counts show that progress is signalled even when
        // the number stays the same.
        Access::speechJob(*c).setProgress(0.1, QStringLiteral("Reading audio…"));
        ControllerSignalCounts counts(*c);
        Access::speechJob(*c).setProgress(0.1, text);
        QCOMPARE(counts.take(), emitted);
        QCOMPARE(c->subtitleGenStatus(), status);
    }

    // A 240 s range: eight 30 s chunks, the transcriber's own text, the build step, then one finish.
    void successfulRunReportsEveryPhase()
    {
        speechTimeline(*c, speechClip(0, 240 * kSecond));
        const QString engineText = QStringLiteral("Transcribing 0:00–0:30 of 4:00…");
        // The transcriber reports half done. That fraction is scaled into the 0.15 to 0.95 part of
        // the bar: 0.15 + 0.8 * 0.5 = 0.55.
        fake->progressScript = {{0.5, engineText}};
        JobLog log(*c);
        QCOMPARE(runToFinish(*c), kDone);
        // Gives a stray second finish or a late post time to arrive before the log is compared.
        QTest::qWait(50);

        QStringList statuses{QStringLiteral("Starting…"), QStringLiteral("Getting speech recognition ready…"),
                             QStringLiteral("Reading audio…")};
        // These belong to the three statuses above, pair by pair.
        QList<double> progress{0.0, 0.02, 0.05};
        for (int chunk = 1; chunk <= 8; ++chunk) {
            // Half percents round away from zero: chunk 1 is 12.5 and shows 13%, chunk 3 is 37.5
            // and shows 38%.
            statuses << QStringLiteral("Reading audio… %1%").arg(std::lround(chunk * 12.5));
            // Reading fills the bar from 0.05 to 0.15. Chunk 4 gives 0.10, and chunk 8 gives 0.15,
            // where transcribing begins, so that value is logged twice.
            progress << 0.05 + 0.1 * chunk / 8.0;
        }
        statuses << QStringLiteral("Transcribing…") << engineText << QStringLiteral("Building caption track…")
                 << QStringLiteral("Done");
        progress << 0.15 << 0.15 + 0.8 * 0.5 << 0.96 << 1.0;
        QCOMPARE(log.statuses, statuses);
        QCOMPARE(log.progress.size(), progress.size());
        // The job may add up its fractions in another order than this list does, so the values are
        // compared within a tolerance.
        for (int i = 0; i < progress.size(); ++i)
            QVERIFY2(std::abs(log.progress[i] - progress[i]) < 1e-12, qPrintable(QString::number(i)));
        QCOMPARE(log.finishes(), 1);
        // The finish comes after the "Done" status, so a listener already sees the final state.
        QCOMPARE(log.events.last(), QStringLiteral("finished 1 %1").arg(kDone));
        QCOMPARE(fake->readRequests.size(), 8);
        // Exactly 16000 samples per second: the last chunk is a full 30 s, so the limit of 480000
        // frames per read leaves no room for an extra frame.
        QCOMPARE(fake->samples.size(), size_t(240 * 16000));
    }

    void readsAndLanguage_data()
    {
        QTest::addColumn<TimeUs>("srcIn");
        QTest::addColumn<TimeUs>("srcOut");
        QTest::addColumn<Reads>("reads");
        QTest::addColumn<QString>("language");
        QTest::addColumn<Requests>("requests");
        QTest::addColumn<int>("samples");
        QTest::addColumn<QString>("engineLanguage");
        QTest::addColumn<QString>("transcribingStatus");
        QTest::addColumn<QString>("message");

        const QString auto_ = QStringLiteral("Transcribing…");
        // A read asks for the remaining time in whole frames at 16 kHz plus one, at most 480000.
        // The 15 s left after the first read give 240000 + 1.
        QTest::newRow("45 s from 0") << TimeUs(0) << 45 * kSecond << Reads::Full << QString()
                                     << Requests{{0, 480000}, {30 * kSecond, 240001}} << 720001 << QString() << auto_
                                     << kDone;
        // 50 us is 0.8 of a frame, which rounds down to 0. The extra frame keeps the request from
        // being empty.
        QTest::newRow("50 us asks one frame") << 5 * kSecond << 5 * kSecond + 50 << Reads::Full << QString()
                                              << Requests{{5 * kSecond, 1}} << 1 << QString() << auto_ << kDone;
        // A sample count of -1 marks a run that must end before the transcriber is entered.
        QTest::newRow("nothing at the first read")
            << TimeUs(0) << 45 * kSecond << Reads::Nothing << QString() << Requests{{0, 480000}} << -1 << QString()
            << QString() << QStringLiteral("No audio decoded");
        // The first read yields only 100 samples, which is 6250 us at 16 kHz. The next read starts
        // there and not at 30 s, so a short read leaves no gap.
        QTest::newRow("nothing after some samples: those are transcribed")
            << TimeUs(0) << 45 * kSecond << Reads::SomeThenNothing << QString()
            << Requests{{0, 480000}, {6250, 480000}} << 100 << QString() << auto_ << kDone;
        QTest::newRow("language trimmed and lower-cased")
            << TimeUs(0) << kSecond << Reads::Full << QStringLiteral(" EN ") << Requests{{0, 16001}} << 16001
            << QStringLiteral("en") << QStringLiteral("Transcribing (en)…") << kDone;
    }

    void readsAndLanguage()
    {
        QFETCH(TimeUs, srcIn);
        QFETCH(TimeUs, srcOut);
        QFETCH(Reads, reads);
        QFETCH(QString, language);
        QFETCH(Requests, requests);
        QFETCH(int, samples);
        QFETCH(QString, engineLanguage);
        QFETCH(QString, transcribingStatus);
        QFETCH(QString, message);

        speechTimeline(*c, speechClip(srcIn, srcOut));
        fake->reads = reads;
        JobLog log(*c);
        QCOMPARE(runToFinish(*c, language), message);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info")); // also "No audio decoded": the clip's sound
        QCOMPARE(fake->readRequests, requests);
        // Nothing was transcribed in this row, so the remaining columns have nothing to be
        // compared with.
        if (samples < 0) {
            QVERIFY(!fake->transcribeEntered);
            return;
        }
        QCOMPARE(fake->samples.size(), size_t(samples));
        // Every sample handed over must be one the fake produced; padding with silence would fail.
        // An empty buffer would pass, which is why the size is checked first.
        QVERIFY(std::all_of(fake->samples.begin(), fake->samples.end(), [](float s) { return s == 0.5f; }));
        QCOMPARE(fake->language, engineLanguage);
        QVERIFY2(log.statuses.contains(transcribingStatus), qPrintable(log.statuses.join(QLatin1Char('|'))));
    }

    void cuesMapToTheClip_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<TimeUs>("durationUs");
        QTest::addColumn<Cues>("engineCues");
        QTest::addColumn<Cues>("cues");
        QTest::addColumn<QString>("message");

        const TimeUs s = kSecond;
        // Cue times come in source time and are divided by the speed: 4 to 6 s of sound plays at 2
        // to 3 s of the clip.
        QTest::newRow("speed 2") << 2.0 << false << 5 * s << Cues{{4 * s, 6 * s, "a"}}
                                 << Cues{{2 * s, 3 * s, "a"}} << kDone;
        // Played backwards, the cue is mirrored in the 10 s clip and its ends swap: 10 - 3 = 7 and
        // 10 - 1 = 9.
        QTest::newRow("reversed") << 1.0 << true << 10 * s << Cues{{1 * s, 3 * s, "a"}}
                                  << Cues{{7 * s, 9 * s, "a"}} << kDone;
        // Zero cannot be divided by, so it counts as normal speed and the times stay as they are.
        QTest::newRow("speed 0 maps as 1") << 0.0 << false << 10 * s << Cues{{1 * s, 2 * s, "a"}}
                                           << Cues{{1 * s, 2 * s, "a"}} << kDone;
        QTest::newRow("speed -1 maps as 1") << -1.0 << false << 10 * s << Cues{{1 * s, 2 * s, "a"}}
                                            << Cues{{1 * s, 2 * s, "a"}} << kDone;
        // The clip lasts 5 s: 4 to 6 s is cut to 4 to 5 s, the cue starting at 6 s is dropped, and
        // the one at 1 s moves to the front although the engine gave it last.
        QTest::newRow("cut at the duration, past it dropped, sorted")
            << 1.0 << false << 5 * s << Cues{{4 * s, 6 * s, "cut"}, {6 * s, 7 * s, "gone"}, {1 * s, 2 * s, "first"}}
            << Cues{{1 * s, 2 * s, "first"}, {4 * s, 5 * s, "cut"}} << kDone;
        // The engine did find a cue, but it lies wholly past the clip's end. The run then ends
        // like one without cues, and no empty clip is made.
        QTest::newRow("nothing left") << 1.0 << false << 5 * s << Cues{{6 * s, 7 * s, "gone"}} << Cues{}
                                      << QStringLiteral("No speech detected");
        QTest::newRow("no cues at all") << 1.0 << false << 5 * s << Cues{} << Cues{}
                                        << QStringLiteral("No speech detected");
    }

    void cuesMapToTheClip()
    {
        QFETCH(double, speed);
        QFETCH(bool, reverse);
        QFETCH(TimeUs, durationUs);
        QFETCH(Cues, engineCues);
        QFETCH(Cues, cues);
        QFETCH(QString, message);

        // The source range stays 10 s in all rows. Only the length on the timeline changes, and
        // that is the limit the cues are cut to.
        Clip clip = speechClip(0, 10 * kSecond);
        clip.speed = speed;
        clip.reverse = reverse;
        clip.timelineDurationUs = durationUs;
        speechTimeline(*c, clip);
        fake->result.cues = engineCues;
        QSignalSpy finished(c.get(), &AppController::subtitleGenerationFinished);
        QCOMPARE(runToFinish(*c), message);
        QCOMPARE(c->lastMessage(), message);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info")); // also "No speech detected"
        // Success has a short status of its own, while the other endings repeat the message.
        QCOMPARE(c->subtitleGenStatus(), message == kDone ? QStringLiteral("Done") : message);
        const QList<ClipRef> made = subtitleClips(*c);
        QCOMPARE(made.size(), cues.isEmpty() ? 0 : 1);
        if (!cues.isEmpty())
            QCOMPARE(Access::project(*c).tracks[made[0].trackIndex].clips[made[0].clipIndex].subtitleCues, cues);
    }

    void engineFailuresEndTheRun_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<Throw>("throws");
        QTest::addColumn<QString>("message");

        QTest::newRow("engine cannot load") << false << Throw::None << QStringLiteral("Whisper model not found.");
        QTest::newRow("failed result") << true << Throw::None << QStringLiteral("Transcription failed: bad graph");
        // A throw at any of the three stages must end in the same message, built from a fixed
        // prefix and the exception's text.
        const QString thrown = QStringLiteral("Subtitle generation failed: boom");
        QTest::newRow("load throws") << true << Throw::Available << thrown;
        QTest::newRow("reader throws") << true << Throw::Read << thrown;
        QTest::newRow("transcriber throws") << true << Throw::Transcribe << thrown;
    }

    void engineFailuresEndTheRun()
    {
        QFETCH(bool, available);
        QFETCH(Throw, throws);
        QFETCH(QString, message);

        speechTimeline(*c, speechClip(0, 10 * kSecond));
        fake->available = available;
        // Set in every row, but expected to surface only where the engine is not available.
        fake->lastError = QStringLiteral("Whisper model not found.");
        fake->throws = throws;
        // The failed result has no column and is chosen by the row's name, so renaming the row in
        // the data function means changing it here too.
        if (QTest::currentDataTag() == QLatin1String("failed result"))
            fake->result = {{}, false, false, QStringLiteral("Transcription failed: bad graph")};
        JobLog log(*c);
        QCOMPARE(runToFinish(*c), message);
        QTest::qWait(50);
        QCOMPARE(log.finishes(), 1);
        QCOMPARE(log.events.last(), QStringLiteral("finished 0 %1").arg(message));
        QVERIFY(!c->subtitleGenerating());
        QCOMPARE(c->subtitleGenStatus(), message);
        QCOMPARE(c->lastMessage(), message);
        // An error whatever the engine's words ("Whisper model not found." holds no error word).
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
        QVERIFY(subtitleClips(*c).isEmpty());
    }

    // The new clip lands at the placement captured at launch, whatever happened to the source meanwhile.
    void resultIsOneUndoableSubtitleClip_data()
    {
        QTest::addColumn<bool>("subtitleTrack");
        QTest::addColumn<QString>("duringRun");
        QTest::addColumn<ClipRef>("expected");

        QTest::newRow("new track at the top") << false << QString() << ClipRef{0, 0};
        // The project already has tracks 0 and 1 and a subtitle track at 2 holding one clip at 0
        // to 1 s. The new clip starts at 3 s, so it becomes clip 1 there.
        QTest::newRow("first subtitle track") << true << QString() << ClipRef{2, 1};
        QTest::newRow("source moved meanwhile") << false << QStringLiteral("move") << ClipRef{0, 0};
        QTest::newRow("source deleted meanwhile") << false << QStringLiteral("delete") << ClipRef{0, 0};
    }

    // New Project during the run: its cues land nowhere, with no message and no finished signal.
    void replacedProjectDropsTheResult()
    {
        speechTimeline(*c, speechClip(0, 10 * kSecond));
        fake->holdTranscribe = true;
        QSignalSpy finished(c.get(), &AppController::subtitleGenerationFinished);
        c->generateSubtitlesForClip(1, 0, QString());
        QVERIFY(fake->waitUntil([](FakeSpeech& f) { return f.transcribeEntered; }));
        // Replaced while the worker is held in the transcriber, so its cues certainly arrive after
        // the new project is in place.
        c->newProject();
        const QJsonObject fresh = Access::project(*c).toJson();
        fake->release();
        // No finished signal is expected, so the end of the run has to be polled for. The job
        // count and the event processing below make sure that nothing is still on its way when the
        // checks start.
        QTRY_VERIFY_WITH_TIMEOUT(!c->subtitleGenerating(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Access::runningJobs(*c), 0, 10000);
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QCOMPARE(c->lastMessage(), QStringLiteral("New project"));
        QCOMPARE(c->subtitleGenStatus(), QString());
        QCOMPARE(c->subtitleGenProgress(), 0.0);
        QCOMPARE(Access::project(*c).toJson(), fresh);
        QCOMPARE(Access::undoStack(*c).count(), 0);
    }

    void resultIsOneUndoableSubtitleClip()
    {
        QFETCH(bool, subtitleTrack);
        QFETCH(QString, duringRun);
        QFETCH(ClipRef, expected);

        Clip source = speechClip(0, 10 * kSecond);
        // Differs from the 2 s that speechClip gives and from the 20 s of the move below, so the
        // start checked later can come only from this placement.
        source.timelineStartUs = 3 * kSecond;
        speechTimeline(*c, source);
        if (subtitleTrack) {
            Track subtitles;
            subtitles.type = TrackType::Subtitle;
            subtitles.clips = {clipOf(QStringLiteral("old"), 0, kSecond, ClipType::Subtitle)};
            Access::project(*c).tracks.append(subtitles);
        }
        // At speed 1 and within the 10 s clip these cues pass through unchanged, so the result can
        // be compared with this very list. Their count appears in the clip's name, "Subtitles
        // (3)".
        fake->result.cues = {{0, kSecond, "one"}, {kSecond, 2 * kSecond, "two"}, {2 * kSecond, 3 * kSecond, "three"}};
        fake->holdTranscribe = true;
        QSignalSpy finished(c.get(), &AppController::subtitleGenerationFinished);
        c->generateSubtitlesForClip(1, 0, QString());
        // The edits below must fall between the launch, which captures the placement, and the
        // result, which uses it.
        QVERIFY(fake->waitUntil([](FakeSpeech& f) { return f.transcribeEntered; }));
        if (duringRun == QLatin1String("move"))
            Access::edit(*c, [](Project& p) { p.tracks[1].clips[0].timelineStartUs = 20 * kSecond; });
        if (duringRun == QLatin1String("delete"))
            Access::edit(*c, [](Project& p) { p.tracks[1].clips.clear(); });
        // Taken after the edit but before the release, so the comparison after undo covers the
        // job's step alone.
        const QJsonObject before = Access::project(*c).toJson();
        const int undoCount = Access::undoStack(*c).count();
        fake->release();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first(), (QVariantList{true, kDone}));
        QCOMPARE(c->lastMessage(), kDone);

        QCOMPARE(subtitleClips(*c).size(), subtitleTrack ? 2 : 1);
        const Track& track = Access::project(*c).tracks.at(expected.trackIndex);
        QCOMPARE(track.type, TrackType::Subtitle);
        const Clip& made = track.clips.at(expected.clipIndex);
        QCOMPARE(made.type, ClipType::Subtitle);
        QCOMPARE(made.timelineStartUs, 3 * kSecond);
        // The new clip covers the whole source clip, although the last cue ends at 3 s.
        QCOMPARE(made.timelineDurationUs, 10 * kSecond);
        QCOMPARE(made.srcInUs, 0);
        QCOMPARE(made.srcOutUs, 10 * kSecond);
        QCOMPARE(made.name, QStringLiteral("Subtitles (3)"));
        QCOMPARE(made.subtitleCues, fake->result.cues);
        QVERIFY(made.textStyle == *textStyleForPresetId(QStringLiteral("subtitle")));
        QCOMPARE(layoutText(made), QStringLiteral("0:0 | 0:842.4 | 0:1920 | 0:194.4"));
        QVERIFY(!made.id.isEmpty() && !made.id.contains(QLatin1Char('{')));
        QCOMPARE(primary(*c), expected);

        QUndoStack& undo = Access::undoStack(*c);
        // Adding the clip, and the track where one was needed, is a single step: one undo gives
        // back the project as it was, and a user's edit made during the run stays.
        QCOMPARE(undo.count(), undoCount + 1);
        QCOMPARE(undo.undoText(), kDone);
        c->undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    void languagesStartWithAutoDetect_data()
    {
        QTest::addColumn<QVariantList>("engine");

        QTest::newRow("none") << QVariantList{};
        QTest::newRow("engine order kept")
            << QVariantList{QVariantMap{{"code", "fr"}, {"label", "French"}}, QVariantMap{{"code", "de"}, {"label", "German"}}};
    }

    void languagesStartWithAutoDetect()
    {
        QFETCH(QVariantList, engine);

        fake->languages = engine;
        // The entry with the empty code is put in front by the controller, so it is there even
        // when the engine lists nothing.
        const QVariantList expected = QVariantList{QVariantMap{{"code", ""}, {"label", "Auto-detect"}}} + engine;
        QCOMPARE(c->whisperLanguages(), expected);
        // Asking for the list must not make the controller probe whether the engine is available.
        QCOMPARE(fake->availableCalls, 0);
    }

    // Destroying the controller mid-run cancels the worker and waits for it; its later posts are dropped
    // (a delivered one would reach a destroyed controller).
    void destructorWaitsForTheWorker()
    {
        speechTimeline(*c, speechClip(0, 10 * kSecond));
        fake->holdTranscribe = true;
        c->generateSubtitlesForClip(1, 0, QString());
        QVERIFY(fake->waitUntil([](FakeSpeech& f) { return f.transcribeEntered; }));
        // The fake is still holding, so this returns only if the destructor's own cancel gets the
        // transcriber to leave.
        c.reset();
        {
            // The worker writes these fields from its thread, so they are read under the fake's
            // lock. transcribeReturned being true right after the reset shows that the destructor
            // waited.
            std::lock_guard lock(fake->mutex);
            QVERIFY(fake->transcribeReturned);
            QCOMPARE(fake->answers.last(), false);
        }
        QTest::qWait(50);
        // Leaves cleanup() a live controller and a fresh fake, as after any other test.
        makeController();
    }
};

QTEST_MAIN(TestAppControllerSpeechJob)
#include "tst_appcontroller_speechjob.moc"
