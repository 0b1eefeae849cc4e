// The cut-out job end to end: a real video read through the reader pool, the real segmenter on the tiny
// generated model of the engine tests, and the matte the clip is left with. The engine loads once per
// process.
#include "controller/AppController.h"

#include "model/Project.h"

#include "CutoutTestKit.h"
#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

class TestAppControllerCutoutJobSegmenter : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    ControllerFixture fixture;

private slots:
    // The tiny model in a folder of the test's own, run by the real runtime on the CPU.
    void initTestCase()
    {
        QCOMPARE(CutoutTestKit::useTinyModelOnCpu(temp.filePath(QStringLiteral("model"))), QString());
        controllertest::useTestSettings(temp.filePath(QStringLiteral("settings")),
                                        QStringLiteral("tst_appcontroller_cutoutjob_segmenter"));
    }

    void oneSecondAtThirtyFramesEndsInAThirtyOneFrameMatte()
    {
        const QString video = TestMedia::make(
            QStringLiteral("cutout-subject-64x48-30.mp4"),
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=s=64x48:r=30:d=1.5"),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
        QVERIFY(!video.isEmpty());
        std::unique_ptr<AppController> c = fixture.make();
        QVERIFY(c->segmentationAvailable());
        QVERIFY(!c->segmentationModelVariant().isEmpty());

        Clip clip = clipOf(QStringLiteral("subject"), 0, kSecond);
        clip.path = video;
        Track track;
        track.clips = {clip};
        Project& p = Access::project(*c);
        p.tracks = {track};
        p.fps = 30;

        QSignalSpy finished(c.get(), &AppController::segmentationFinished);
        c->segmentClip(0, 0, {QVariantMap{{QStringLiteral("x"), 0.5}, {QStringLiteral("y"), 0.5}}},
                       QStringLiteral("mask"));
        QVERIFY(finished.wait(240000));
        QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
        QVERIFY(finished.first().at(1).toString().startsWith(QStringLiteral("Cutout complete")));
        const QString matte = Access::project(*c).tracks.at(0).clips.at(0).mask.mattePath;
        QVERIFY(QFile::exists(matte));
        bool ok = false;
        const QByteArray frames = TestMedia::run(
            QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"), QStringLiteral("-select_streams"),
             QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames,width,height"),
             QStringLiteral("-of"), QStringLiteral("csv=p=0"), matte},
            &ok);
        QVERIFY(ok);
        QCOMPARE(frames.trimmed(), QByteArray("64,48,31"));
    }
};

QTEST_MAIN(TestAppControllerCutoutJobSegmenter)
#include "tst_appcontroller_cutoutjob_segmenter.moc"
