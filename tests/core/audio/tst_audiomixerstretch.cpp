#include "audio/AudioMixer.h"

#include "audio/AudioEffectCatalog.h"
#include "model/Project.h"
#include "render/ExportSettings.h"
#include "render/Exporter.h"

#include "AudioSignal.h"
#include "TestMedia.h"
#include "addons/TestPackageFiles.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace ornik;

// Stretched clips in the mix: every block full at every speed and block size, the stretch and the
// effect warm-up working together, and an export decoded by the ffmpeg tool.
namespace {

constexpr int kRate = 48000;
constexpr qint64 kSecond = 1000000;
constexpr double kHz = 440.0;
// Shorter silent runs are a sine's own samples near zero; longer ones are gaps.
constexpr int kGapFrames = 8;

// 12 s of a 440 Hz sine at half scale, stereo float at 48 kHz.
QString sine12s()
{
    return TestMedia::make(QStringLiteral("mixer-stretch-sine-12s.wav"),
                           { "-f", "lavfi", "-i",
                             QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):s=%1:d=12").arg(kRate),
                             "-c:a", "pcm_f32le" });
}

Clip sineClip(qint64 startUs, qint64 durationUs, qint64 srcInUs, qint64 srcOutUs)
{
    Clip clip;
    clip.id = QStringLiteral("a");
    clip.type = ClipType::Audio;
    clip.path = sine12s();
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcInUs = srcInUs;
    clip.srcOutUs = srcOutUs;
    return clip;
}

Project projectWith(const Clip& clip)
{
    Project project;
    Track track;
    track.type = TrackType::Audio;
    track.clips = { clip };
    project.tracks = { track };
    return project;
}

// Frame index of timeline time `us` at kRate.
int frameAt(qint64 us)
{
    return int(us * kRate / kSecond);
}

// Mixes consecutive blocks of `blockFrames` from `startUs` until `untilUs` is covered; block b starts
// at frame b x blockFrames, as the exporter and the playback device ask for them.
QList<float> mixBlocks(const Project& project, qint64 startUs, qint64 untilUs, int blockFrames)
{
    AudioMixer mixer;
    mixer.setProject(&project);
    QList<float> out;
    QList<float> block(2 * blockFrames);
    const qint64 firstFrame = startUs * kRate / kSecond;
    for (qint64 frame = firstFrame; frame * kSecond / kRate < untilUs; frame += blockFrames) {
        mixer.mix(frame * kSecond / kRate, blockFrames, kRate, block.data());
        out.append(block);
    }
    return out;
}

QString describe(const char* what, double value)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what)).arg(value);
}

// A catalog package with one "pitch" parameter for the pitch shifter.
bool writePitchPackage(const QString& root, const QString& id, double ratio)
{
    const QJsonArray parameters { QJsonObject {
        { "key", "pitch" }, { "min", 0.25 }, { "max", 4 }, { "default", ratio } } };
    const QJsonObject manifest { { "backend", "juce" }, { "id", id }, { "processor", "pitch" },
                                 { "parameters", parameters } };
    return test::writeAudioEffectManifest(root, id, manifest);
}

} // namespace

class TestAudioMixerStretch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyBlockIsFull_data();
    void everyBlockIsFull();
    void effectsWarmUpThroughTheStretch_data();
    void effectsWarmUpThroughTheStretch();
    void exportOfStretchedClipHasNoGap();

private:
    QTemporaryDir home_;
    QTemporaryDir audioEffects_;
};

void TestAudioMixerStretch::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", home_.path().toUtf8());
    QVERIFY(!sine12s().isEmpty());
    QVERIFY(writePitchPackage(audioEffects_.path(), "test-octave-up", 2.0));
    reloadAudioEffectCatalog({ audioEffects_.path() });
    QVERIFY(audioEffectDefForId("test-octave-up"));
}

void TestAudioMixerStretch::everyBlockIsFull_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<bool>("curve");   // speed 0.6 at the source's start rising to 1.8 at its end
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("blockFrames");

    struct Case
    {
        const char* name;
        double speed;
        bool curve;
        bool reverse;
    };
    const Case cases[] = {
        { "speed 0.5", 0.5, false, false },   { "speed 0.75", 0.75, false, false },
        { "speed 1.1", 1.1, false, false },   { "speed 1.5", 1.5, false, false },
        { "speed 2.5", 2.5, false, false },   { "speed 3.0", 3.0, false, false },
        { "curve 0.6 to 1.8", 1.0, true, false }, { "reverse at 1.5", 1.5, false, true },
    };
    for (const Case& c : cases) {
        for (int blockFrames : { 480, 800, 1024, 1600, 1920, 2000 })
            QTest::addRow("%s, %d frames", c.name, blockFrames) << c.speed << c.curve << c.reverse << blockFrames;
    }
}

// From the clip's first frame to its last the sine never drops out, the sound stops at the clip's end
// and the pitch stays where it was.
void TestAudioMixerStretch::everyBlockIsFull()
{
    QFETCH(double, speed);
    QFETCH(bool, curve);
    QFETCH(bool, reverse);
    QFETCH(int, blockFrames);

    const qint64 startUs = kSecond / 3;
    const qint64 srcInUs = kSecond / 4;
    Clip clip = sineClip(startUs, 3 * kSecond, srcInUs, srcInUs + qint64(3 * kSecond * speed));
    clip.speed = speed;
    clip.reverse = reverse;
    if (curve) {
        clip.speedCurve.setPoints({ SpeedPoint { 0.0, 0.6 }, SpeedPoint { 1.0, 1.8 } });
        QVERIFY(clip.speedCurve.isActive());
        clip.srcOutUs = srcInUs + 4 * kSecond;
        clip.timelineDurationUs = clip.speedCurve.retimedDurationUs(clip.srcOutUs - clip.srcInUs);
    }
    const Project project = projectWith(clip);
    const qint64 endUs = clip.timelineEndUs();
    const QList<float> out = mixBlocks(project, 0, endUs + 2 * qint64(blockFrames) * kSecond / kRate, blockFrames);
    const float* samples = out.constData();
    const int total = int(out.size() / 2);

    const int first = frameAt(startUs);
    const int last = frameAt(endUs);
    QCOMPARE(AudioSignal::nonSilentFrames(samples, 0, first), 0);
    QCOMPARE_LT(AudioSignal::longestSilentRun(samples, first, last - first), kGapFrames);
    QCOMPARE_GE(AudioSignal::lastSoundingFrame(samples, first, total - first), last - blockFrames);
    QCOMPARE(AudioSignal::nonSilentFrames(samples, last + 1, total - last - 1), 0);

    const double hz = AudioSignal::zeroCrossingHz(samples, first, last - first, kRate);
    QVERIFY2(std::fabs(hz - kHz) <= 1.0, qPrintable(describe("Hz", hz)));
}

void TestAudioMixerStretch::effectsWarmUpThroughTheStretch_data()
{
    QTest::addColumn<double>("speed");
    QTest::newRow("speed 1") << 1.0;
    QTest::newRow("speed 1.5") << 1.5;
}

// A pitch shifter an octave up, entered mid-clip as after a seek: the warm-up has filled its delay (and
// the stretch's), so the first block sounds from its first frame, an octave up and without gaps.
void TestAudioMixerStretch::effectsWarmUpThroughTheStretch()
{
    QFETCH(double, speed);
    Clip clip = sineClip(0, 4 * kSecond, 0, qint64(4 * kSecond * speed));
    clip.speed = speed;
    Effect octave;
    octave.catalogId = QStringLiteral("test-octave-up");
    clip.audioEffects = { octave };
    const Project project = projectWith(clip);

    const qint64 seekUs = 1500000;
    const int blockFrames = 1024;
    const QList<float> out = mixBlocks(project, seekUs, seekUs + kSecond / 2, blockFrames);
    const float* samples = out.constData();
    const int total = int(out.size() / 2);
    QCOMPARE_LT(AudioSignal::longestSilentRun(samples, 0, total), kGapFrames);
    const double hz = AudioSignal::zeroCrossingHz(samples, 0, total, kRate);
    QVERIFY2(std::fabs(hz - 2 * kHz) <= 2.0, qPrintable(describe("Hz", hz)));
}

// The exporter mixes one video frame of sound per block (1,600 frames at 30 fps); the tool decodes the
// lossless result back without a gap and at the sine's pitch.
void TestAudioMixerStretch::exportOfStretchedClipHasNoGap()
{
    const qint64 srcInUs = kSecond / 4;
    Clip clip = sineClip(0, 3 * kSecond, srcInUs, srcInUs + qint64(4.5 * kSecond));
    clip.speed = 1.5;
    Project project = projectWith(clip);
    project.width = 64;
    project.height = 36;
    project.fps = 30;
    project.sampleRate = kRate;

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("stretched.mkv"));
    ExportSettings settings;
    settings.videoCodecId = QStringLiteral("ffv1");
    settings.audioCodecId = QStringLiteral("flac");
    QString error;
    QVERIFY2(Exporter::run(project, settings, path, &error, {}), qPrintable(error));

    bool ok = false;
    const QByteArray pcm = TestMedia::run(
        "ffmpeg", { "-v", "error", "-i", path, "-map", "0:a", "-f", "f32le", "-ac", "2", "-ar", "48000", "-" }, &ok);
    QVERIFY(ok);
    const auto* samples = reinterpret_cast<const float*>(pcm.constData());
    const int total = int(pcm.size() / qsizetype(2 * sizeof(float)));
    QCOMPARE(total, 3 * kRate);
    // The first frame of a sine is 0, FLAC's 16 bits round the smallest values to it.
    QCOMPARE_LT(AudioSignal::longestSilentRun(samples, 0, total, 1e-3f), kGapFrames);
    const double hz = AudioSignal::zeroCrossingHz(samples, 0, total, kRate);
    QVERIFY2(std::fabs(hz - kHz) <= 1.0, qPrintable(describe("Hz", hz)));
}

QTEST_GUILESS_MAIN(TestAudioMixerStretch)
#include "tst_audiomixerstretch.moc"
