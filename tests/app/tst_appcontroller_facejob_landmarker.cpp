// The face detection job end to end: an image clip read through the reader pool and the real
// landmarker on the tiny generated face model of the engine tests. The engine loads once per process.
#include "controller/AppController.h"

#include "model/Project.h"
#include "render/FaceTrack.h"

#include "FaceTestKit.h"
#include "OrtTestKit.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

class TestAppControllerFaceJobLandmarker : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    // The controller comes from here after initTestCase has set the environment; a controller made
    // earlier could miss the model and runtime folders set there.
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        const QString model = temp.filePath(QStringLiteral("model"));
        // An empty string means success, so on failure the comparison prints the text that came
        // back.
        QCOMPARE(FaceTestKit::makeModelFolder(model), QString());
        qputenv("ORNIK_FACE_MODEL_DIR", model.toLocal8Bit());
        const QString runtime = OrtTestKit::realRuntimeFolder();
        QVERIFY2(!runtime.isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
        qputenv("ORNIK_ONNXRUNTIME_DIR", runtime.toLocal8Bit());
        qputenv("ORNIK_ORT_EP", "cpu");
        controllertest::useTestSettings(temp.filePath(QStringLiteral("settings")),
                                        QStringLiteral("tst_appcontroller_facejob_landmarker"));
    }

    // A still picture with one face square is scanned at the project rate, a face in every frame.
    void imageClipWithAFaceInEveryFrame()
    {
        const QString picture = temp.filePath(QStringLiteral("face.png"));
        QVERIFY(FaceTestKit::frame({FaceTestKit::Square{10, 10}}).save(picture));
        std::unique_ptr<AppController> c = fixture.make();
        QVERIFY(c->faceDetectionAvailable());

        Clip clip = clipOf(QStringLiteral("still"), 0, 200000, ClipType::Image);
        clip.path = picture;
        Track track;
        track.clips = {clip};
        Project& p = Access::project(*c);
        p.tracks = {track};
        p.fps = 30;
        p.width = FaceTestKit::kFrameSide;
        p.height = FaceTestKit::kFrameSide;

        // The spy is attached before the command, so a finish signal cannot slip past; the scan
        // runs on while the wait below spins the event loop.
        QSignalSpy finished(c.get(), &AppController::faceDetectionFinished);
        c->detectFacesForClip(0, 0);
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.first(), (QVariantList{true, QStringLiteral("Face detection complete")}));
        FaceTrack faces;
        QString error;
        // The path is read from the project again, not from the local clip: the job stores it on
        // the project's own copy.
        QVERIFY2(readFaceTrack(Access::project(*c).tracks[0].clips[0].faceTrackPath, &faces, &error), qPrintable(error));
        // 0.2 s at 30 fps is 6 frame steps, and both ends are counted: frames 0 to 6 make 7. The
        // check also guards the at(3) below.
        QCOMPARE(faces.frames.size(), 7);
        const FaceAnchors& face = faces.frames.at(3).faces.at(0);
        QVERIFY(face.valid);
        // The square sits in cell 10 both ways, so its middle is at 10.5 cells; times the cell
        // size and divided by the frame side this becomes a fraction of the picture, the unit of
        // the face centre.
        const QPointF squareCentre = QPointF(10.5, 10.5) * FaceTestKit::kCell / FaceTestKit::kFrameSide;
        QVERIFY2((face.center - squareCentre).manhattanLength() < 0.05,
                 qPrintable(QStringLiteral("%1, %2").arg(face.center.x()).arg(face.center.y())));
    }
};

QTEST_MAIN(TestAppControllerFaceJobLandmarker)
#include "tst_appcontroller_facejob_landmarker.moc"
