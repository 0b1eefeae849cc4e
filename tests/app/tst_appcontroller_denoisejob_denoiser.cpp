// The noise-removal apply end to end: a generated sound read through the reader pool, the real noise
// remover on the identity network of the engine tests, and the FLAC file it leaves. The engine loads
// once per process.
#include "controller/AppController.h"

#include "model/Project.h"

#include "DenoiseTestKit.h"
#include "OrtTestKit.h"
#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// Interleaved stereo floats of a file at 48 kHz as the ffmpeg tool decodes it.
std::vector<float> decodeStereo(const QString& path)
{
    // If the tool reports failure the result is empty, and the size checks in the test then fail.
    // Otherwise four bytes make one sample, left at even indexes and right at odd ones, so two
    // seconds give 2 * 2 * 48000 = 192000 floats.
    bool ok = false;
    const QByteArray bytes = TestMedia::run(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-ac"),
         QStringLiteral("2"), QStringLiteral("-ar"), QStringLiteral("48000"), QStringLiteral("-f"),
         QStringLiteral("f32le"), QStringLiteral("-")},
        &ok);
    std::vector<float> samples(ok ? size_t(bytes.size()) / sizeof(float) : 0);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

} // namespace

class TestAppControllerDenoiseJobDenoiser : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        const QString model = temp.filePath(QStringLiteral("model"));
        QCOMPARE(DenoiseTestKit::makeModelFolder(model), QString());
        // The environment must be complete before fixture.make() creates a controller, because the
        // model and runtime folders are looked up from it and denoiseAvailable() depends on both.
        qputenv("ORNIK_DENOISE_MODEL_DIR", model.toLocal8Bit());
        const QString runtime = OrtTestKit::realRuntimeFolder();
        QVERIFY2(!runtime.isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
        qputenv("ORNIK_ONNXRUNTIME_DIR", runtime.toLocal8Bit());
        qputenv("ORNIK_ORT_EP", "cpu");
        controllertest::useTestSettings(temp.filePath(QStringLiteral("settings")),
                                        QStringLiteral("tst_appcontroller_denoisejob_denoiser"));
    }

    void identityNetworkKeepsTheSound()
    {
        // The channels differ in pitch and level (330 Hz at 0.5, 1200 Hz at 0.3), so swapped or
        // mixed channels show up as large sample differences and not only as a subtle change.
        const QString wav = TestMedia::make(
            QStringLiteral("denoise-identity-48k-stereo.wav"),
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("aevalsrc=0.5*sin(2*PI*330*t)|0.3*sin(2*PI*1200*t):s=48000:d=2"), QStringLiteral("-c:a"),
             QStringLiteral("pcm_s16le")});
        QVERIFY(!wav.isEmpty());
        std::unique_ptr<AppController> c = fixture.make();
        QVERIFY(c->denoiseAvailable());

        Clip clip = clipOf(QStringLiteral("voice"), 0, 2 * kSecond, ClipType::Audio);
        clip.path = wav;
        Track track;
        track.type = TrackType::Audio;
        track.clips = {clip};
        Access::project(*c).tracks = {track};

        QSignalSpy finished(c.get(), &AppController::denoiseFinished);
        c->applyDenoise(0, 0);
        // wait() runs the event loop and counts only a signal that arrives after it starts, so
        // this relies on applyDenoise() returning before the job reports its end.
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.first(), (QVariantList{true, QStringLiteral("Noise removed")}));
        const std::vector<float> source = decodeStereo(wav);
        const std::vector<float> cleaned = decodeStereo(Access::project(*c).tracks[0].clips[0].path);
        QCOMPARE(source.size(), size_t(2 * 2 * 48000));
        // The cleaned file may run longer than the source; the loop compares just the part they
        // share, sample by sample. A shorter file fails here, before the loop could index past its
        // end.
        QVERIFY(cleaned.size() >= source.size());
        double worst = 0.0;
        for (size_t i = 0; i < source.size(); ++i)
            worst = std::max(worst, std::abs(double(cleaned[i]) - source[i]));
        // The limit is four steps of 16-bit audio, 4 / 32767 or about 0.00012 of full scale, which
        // leaves room for rounding. The failure text gives the worst difference in the same steps,
        // so 6.5 means six and a half steps off.
        QVERIFY2(worst <= 4.0 / 32767.0, qPrintable(QString::number(worst * 32767.0)));
    }
};

QTEST_MAIN(TestAppControllerDenoiseJobDenoiser)
#include "tst_appcontroller_denoisejob_denoiser.moc"
