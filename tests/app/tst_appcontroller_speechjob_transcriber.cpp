// The speech job end to end: a real audio file read through the reader pool, the real speech engine on
// the tiny model of the engine tests with scripted decoder graphs (one "hello" to a closing timestamp
// past the input), and the subtitle clip it leaves. The engine loads once per process.
#include "controller/AppController.h"

#include "model/Project.h"

#include "OrtTestKit.h"
#include "TestMedia.h"
#include "WhisperTestKit.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;


class TestAppControllerSpeechJobTranscriber : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(temp.filePath(QStringLiteral("settings")),
                                        QStringLiteral("tst_appcontroller_speechjob_transcriber"));
        QVERIFY2(!OrtTestKit::realRuntimeFolder().isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
        qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
        qunsetenv("ORNIK_ORT_EP");
        const QString model = temp.filePath(QStringLiteral("model"));
        const QString error = WhisperTestKit::makeHelloModelFolder(model, 20.0);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        qputenv("ORNIK_WHISPER_MODEL_DIR", model.toLocal8Bit());
    }

    // A 12 s tone, the clip showing 1 s to 11 s at 2 s on the timeline: the cue runs to the input's end.
    void toneBecomesOneSubtitleClip()
    {
        const QString tone = TestMedia::make(QStringLiteral("speechjob-sine-12s.wav"),
                                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                              QStringLiteral("sine=frequency=440:duration=12:sample_rate=48000"),
                                              QStringLiteral("-ac"), QStringLiteral("2")});
        QVERIFY(!tone.isEmpty());
        auto c = fixture.make();
        Clip clip = clipOf(QStringLiteral("tone"), 2 * kSecond, 10 * kSecond, ClipType::Audio);
        clip.path = tone;
        clip.srcInUs = kSecond;
        clip.srcOutUs = 11 * kSecond;
        Track audio;
        audio.type = TrackType::Audio;
        audio.clips = {clip};
        Access::project(*c).tracks = {audio};

        QSignalSpy finished(c.get(), &AppController::subtitleGenerationFinished);
        c->generateSubtitlesForClip(0, 0, QStringLiteral(" EN "));
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.first(), (QVariantList{true, QStringLiteral("Subtitles generated")}));
        QCOMPARE(c->subtitleGenStatus(), QStringLiteral("Done"));

        const Project& project = Access::project(*c);
        QCOMPARE(project.tracks.size(), 2);
        QCOMPARE(project.tracks[0].type, TrackType::Subtitle);
        QCOMPARE(project.tracks[0].clips.size(), 1);
        const Clip& made = project.tracks[0].clips[0];
        QCOMPARE(made.timelineStartUs, 2 * kSecond);
        QCOMPARE(made.timelineDurationUs, 10 * kSecond);
        QCOMPARE(made.subtitleCues, (QList<SubtitleCue>{{0, 10 * kSecond, QStringLiteral("hello")}}));
    }
};

QTEST_MAIN(TestAppControllerSpeechJobTranscriber)
#include "tst_appcontroller_speechjob_transcriber.moc"
