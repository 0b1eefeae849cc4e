/*
 * Runs one real export through AppController, with no scripted run in between, and inspects the
 * written file with ffprobe. FFmpeg test sources provide two seconds of picture and sound, which
 * become a two-track project. The test then waits for exportFinished and checks codecs and
 * duration. It needs a working OpenGL and is skipped without one.
 */
#include "controller/AppController.h"

#include "model/Project.h"
#include "render/GpuCompositor.h"

#include "GlTestMain.h"
#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// One key at time 0 is enough for a value that does not change; it pins the picture's place and
// size.
KeyframeTrack<double> constant(double value)
{
    KeyframeTrack<double> track;
    track.setKeyframe(0, value);
    return track;
}

} // namespace

// A real export through the controller: the exporter's own compositor on Mesa, judged by ffprobe.
class TestAppControllerExportGl : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Receives the exported file and is removed together with the test object.
    QTemporaryDir work;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_export_gl"));
        // Set before any controller exists in this process, so the export below already finds it
        // in the environment.
        qputenv("ORNIK_NO_VAAPI", "1");
        if (!GpuCompositor::isAvailable())
            QSKIP("no OpenGL");
    }

    void exportsVideoAndSound()
    {
        const QString video = TestMedia::make("controller_export_testsrc2.mp4",
                                              {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                                               "-pix_fmt", "yuv420p"});
        const QString tone = TestMedia::make("controller_export_sine.wav",
                                             {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2",
                                              "-ac", "2"});
        // An empty path means the source could not be made. Stopping here keeps that apart from a
        // failure of the export itself.
        QVERIFY(!video.isEmpty() && !tone.isEmpty());

        auto c = fixture.make();
        Project& p = Access::project(*c);
        // Size and frame rate equal those of the generated video, and the clip covers the whole
        // frame.
        p.width = 320;
        p.height = 240;
        p.fps = 25;
        Clip picture = clipOf("v", 0, 2 * kSecond);
        picture.path = video;
        picture.x = constant(0);
        picture.y = constant(0);
        picture.width = constant(320);
        picture.height = constant(240);
        Clip sound = clipOf("a", 0, 2 * kSecond, ClipType::Audio);
        sound.path = tone;
        p.tracks[0].clips = {picture};
        // The picture goes on the track the project already has; sound needs a track of type
        // Audio, so one is added.
        Track audio;
        audio.type = TrackType::Audio;
        audio.clips = {sound};
        p.tracks.append(audio);

        const QString out = work.filePath("controller.mp4");
        QSignalSpy finished(c.get(), &AppController::exportFinished);
        c->exportProject(QUrl::fromLocalFile(out));
        // Real encoding on a software renderer can be slow, hence the limit of two minutes.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
        QVERIFY2(finished.at(0).at(0).toBool(), qPrintable(c->lastMessage()));
        QCOMPARE(c->lastMessage(), QStringLiteral("Export complete"));

        bool ok = false;
        const QByteArray json = TestMedia::run(
            "ffprobe", {"-v", "error", "-show_streams", "-show_format", "-of", "json", out}, &ok);
        QVERIFY(ok);
        const QJsonObject probe = QJsonDocument::fromJson(json).object();
        QStringList codecs;
        for (const QJsonValue& stream : probe.value("streams").toArray())
            codecs.append(stream.toObject().value("codec_name").toString());
        // Sorted because the order of the streams in the file does not matter here, only that
        // there is exactly one of each.
        codecs.sort();
        QCOMPARE(codecs, (QStringList{"aac", "h264"}));
        // ffprobe writes the duration as a JSON string, so it is read as text first. A missing
        // value becomes 0 and fails the range check.
        const double seconds = probe.value("format").toObject().value("duration").toString().toDouble();
        QVERIFY2(seconds > 1.8 && seconds < 2.2, qPrintable(QString::number(seconds)));
    }
};

ORNIK_GL_TEST_MAIN(TestAppControllerExportGl)
#include "tst_appcontroller_export_gl.moc"
