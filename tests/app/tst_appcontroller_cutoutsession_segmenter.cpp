// The cut-out session on the real reader pool and the real segmenter with the tiny generated model of
// the engine tests: a frame, a preview and the run through the controller, and the session's frame and
// preview work racing a cut-out's tracking on plain threads (the hand-overs of the thread pool are
// invisible to the thread sanitizer, the segmenter's own lock is not). The engine loads once per
// process.
#include "controller/AppController.h"
#include "controller/AppControllerCutoutSessionInternal.h"

#include "model/Project.h"
#include "providers/SegmentImageStore.h"

#include "CutoutTestKit.h"
#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

// Repeats the main path of the session with real decoding and inference. The masks of a tiny
// generated model mean nothing as pictures, so the tests check sizes, formats and success, not
// what was cut out.
class TestAppControllerCutoutSessionSegmenter : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    ControllerFixture fixture;
    QString video;

private slots:
    void initTestCase()
    {
        // Returns an error text, empty on success. It has to run before anything uses the
        // segmenter, because the engine is loaded once and then kept for the whole process.
        QCOMPARE(CutoutTestKit::useTinyModelOnCpu(temp.filePath(QStringLiteral("model"))), QString());
        controllertest::useTestSettings(temp.filePath(QStringLiteral("settings")),
                                        QStringLiteral("tst_appcontroller_cutoutsession_segmenter"));
        // 1.5 s at 30 fps is 45 frames. That covers the clip's one second and the latest time read
        // by the threads below, 0.7 s.
        video = TestMedia::make(
            QStringLiteral("cutout-subject-64x48-30.mp4"),
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=s=64x48:r=30:d=1.5"),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
        QVERIFY(!video.isEmpty());
    }

    void aSessionFramePreviewsAndRuns()
    {
        std::unique_ptr<AppController> c = fixture.make();
        Clip clip = clipOf(QStringLiteral("subject"), 0, kSecond);
        clip.path = video;
        Track track;
        track.clips = {clip};
        Project& p = Access::project(*c);
        p.tracks = {track};
        p.fps = 30;

        c->beginSegmentationSession(0, 0, 0.5);
        // The first frame also pays for loading the engine, hence a far longer limit than the
        // preview gets.
        QVERIFY(QTest::qWaitFor([&] { return !c->segmentEncoding(); }, 240000));
        // waitFor ends on a failed frame too, so the empty message is what shows that the frame
        // was decoded and encoded.
        QCOMPARE(c->lastMessage(), QString());
        QCOMPARE(c->segmentFrameSize(), QSize(64, 48));
        QCOMPARE(SegmentImageStore::frame().size(), QSize(64, 48));

        const int revision = c->segmentRevision();
        c->addSegmentationPoint(0.5, 0.5, true);
        QVERIFY(QTest::qWaitFor([&] { return c->segmentRevision() > revision; }, 60000));
        QCOMPARE(c->lastMessage(), QString());
        const QImage mask = SegmentImageStore::mask();
        // The mask is as large as the frame, whatever size the model works at, so both can be laid
        // over each other.
        QCOMPARE(mask.size(), QSize(64, 48));
        QCOMPARE(mask.format(), QImage::Format_Grayscale8);

        QSignalSpy finished(c.get(), &AppController::segmentationFinished);
        c->runSegmentationSession(QStringLiteral("mask"));
        QVERIFY(finished.wait(240000));
        // Prints the signal's second argument, the message, if the run failed.
        QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
        QCOMPARE(Access::project(*c).tracks.at(0).clips.at(0).mask.shape, MaskShape::Matte);
        c->endSegmentationSession();
    }

    // The session's frame and preview work next to a cut-out's seed and steps, on three threads through
    // the entry points the jobs use.
    void sessionWorkBesideACutoutIsSafe()
    {
        const JobEngines engines = JobEngines::real();
        // Also makes sure the engine is usable before the threads start; without it each of them
        // would only count failures.
        QVERIFY(engines.segmenter.available());
        // The threads only count. The QtTest check is made once on the main thread, after all
        // three have been joined.
        std::atomic<int> failures{0};

        std::thread cutout([&] {
            const std::optional<JobEngines::SegmentTrack> track = engines.segmenter.newTrack();
            if (!track) {
                ++failures;
                return;
            }
            Sam2Prompt prompt;
            // The centre of the 64 x 48 frame in pixels. The session threads give the same place
            // as fractions of 0.5, which segmentationPrompt scales by the frame size.
            prompt.points = {QPointF(32, 24)};
            prompt.labels = {1};
            for (int k = 0; k < 6; ++k) {
                const QImage frame = engines.readVideoFrame(video, k * 33333, 1920, 1080);
                const Sam2Embedding embedding = engines.segmenter.encode(frame);
                // The first frame seeds the track with the prompt; the five after it are steps
                // without one. The order matters, since a step continues from what the track
                // already holds.
                const Sam2MaskResult result = k == 0 ? track->seed(embedding, prompt) : track->step(embedding);
                if (!result.ok)
                    ++failures;
            }
        });
        // Used by two threads with different start times, reading at 0.2, 0.3 and 0.4 s and at
        // 0.5, 0.6 and 0.7 s.
        auto session = [&](TimeUs sourceUs) {
            for (int k = 0; k < 3; ++k) {
                const SegmentationFrame frame = readSegmentationFrame(engines, video, sourceUs + k * 100000, 1920, 1080);
                // Checks the optional before the embedding is used below; a failed frame counts
                // once and its preview is skipped.
                if (frame.frame.isNull() || !frame.embedding || !frame.embedding->valid) {
                    ++failures;
                    continue;
                }
                const Sam2MaskResult preview = previewSegmentation(
                    engines, *frame.embedding, segmentationPrompt({QVariantMap{{QStringLiteral("x"), 0.5},
                                                                              {QStringLiteral("y"), 0.5},
                                                                              {QStringLiteral("include"), true}}},
                                                                  frame.frame.size()));
                if (!preview.ok || preview.mask.size() != frame.frame.size())
                    ++failures;
            }
        };
        std::thread frames(session, 200000);
        std::thread previews(session, 500000);
        // All threads refer to locals of this method, so they have to be joined before the count
        // is read and before it returns.
        cutout.join();
        frames.join();
        previews.join();
        QCOMPARE(failures.load(), 0);
    }
};

QTEST_MAIN(TestAppControllerCutoutSessionSegmenter)
#include "tst_appcontroller_cutoutsession_segmenter.moc"
