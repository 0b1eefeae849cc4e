// Beats of real music-like files over their whole length: click tracks and a drum pattern with known
// beats, judged against the clicks themselves and against `aubio beat` on the same files.
#include "media/AudioOnsets.h"

#include "ClickTracks.h"
#include "TestMedia.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using namespace ornik;

namespace {

constexpr int kRate = 22050;

// The file as the analysis job sees it: mono at 22,050 Hz, decoded by the ffmpeg tool.
std::vector<float> decodeMono(const QString& path)
{
    bool ok = false;
    const QByteArray pcm = TestMedia::run(QStringLiteral("ffmpeg"),
                                          {"-v", "error", "-i", path, "-ac", "1", "-ar", QString::number(kRate), "-f",
                                           "f32le", "-"},
                                          &ok);
    std::vector<float> samples(ok ? size_t(pcm.size()) / sizeof(float) : 0);
    if (!samples.empty())
        std::memcpy(samples.data(), pcm.constData(), samples.size() * sizeof(float));
    return samples;
}

struct Errors
{
    double mean = 0.0;
    double worst = 0.0;
};

Errors errorsAgainst(const QList<double>& truth, const QList<double>& beats)
{
    Errors errors;
    for (double beat : beats) {
        const double error = ClickTracks::distanceToNearest(truth, beat);
        errors.mean += error;
        errors.worst = std::max(errors.worst, error);
    }
    if (!beats.isEmpty())
        errors.mean /= double(beats.size());
    return errors;
}

} // namespace

class TestAudioBeatTracking : public QObject
{
    Q_OBJECT

private slots:
    void wholeLength_data();
    void wholeLength();
};

void TestAudioBeatTracking::wholeLength_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("bpm");
    QTest::addColumn<double>("endBpm"); // a tempo ramp ends here
    QTest::addColumn<int>("seconds");
    QTest::addColumn<double>("tolerance"); // seconds

    QTest::newRow("clicks at 72 bpm, 4 min") << "clicks" << 72.0 << 72.0 << 240 << 0.020;
    QTest::newRow("clicks at 97 bpm, 3 min") << "clicks" << 97.0 << 97.0 << 180 << 0.020;
    QTest::newRow("clicks at 120 bpm, 5 min") << "clicks" << 120.0 << 120.0 << 300 << 0.005;
    QTest::newRow("clicks at 128 bpm, 3 min") << "clicks" << 128.0 << 128.0 << 180 << 0.005;
    QTest::newRow("clicks at 174 bpm, 10 min") << "clicks" << 174.0 << 174.0 << 600 << 0.020;
    QTest::newRow("drums at 100 bpm, 3 min") << "drums" << 100.0 << 100.0 << 180 << 0.020;
    // Its two-beat pattern outweighs the beat, but the snare marks every other beat: 124, not 62.
    QTest::newRow("drums and bass at 124 bpm, 1 min") << "drums and bass" << 124.0 << 124.0 << 60 << 0.020;
    QTest::newRow("clicks from 100 to 140 bpm, 1 min") << "clicks" << 100.0 << 140.0 << 60 << 0.020;
}

// The tempo within 0.1 bpm (a ramp: between its ends); one beat on every click from start to end, each
// within the tolerance of it; and a mean error no larger than aubio's on the same file.
void TestAudioBeatTracking::wholeLength()
{
    QFETCH(QString, kind);
    QFETCH(double, bpm);
    QFETCH(double, endBpm);
    QFETCH(int, seconds);
    QFETCH(double, tolerance);
    const bool ramp = endBpm != bpm;
    const QString path = ramp                              ? ClickTracks::rampClickTrack(bpm, endBpm, seconds)
                         : kind == QLatin1String("drums")  ? ClickTracks::drumPattern(bpm, seconds)
                         : kind == QLatin1String("clicks") ? ClickTracks::clickTrack(bpm, seconds)
                                                           : ClickTracks::drumsAndBass(bpm, seconds);
    QVERIFY(!path.isEmpty());
    const std::vector<float> mono = decodeMono(path);
    QCOMPARE(qsizetype(mono.size()), qsizetype(seconds) * kRate);

    const AudioBeatAnalysis result = AudioOnsets::analyze(mono.data(), int(mono.size()), kRate, 0.0);
    if (ramp)
        QVERIFY2(result.bpm > bpm && result.bpm < endBpm, qPrintable(QString::number(result.bpm, 'f', 4)));
    else
        QVERIFY2(std::abs(result.bpm - bpm) <= 0.1, qPrintable(QString::number(result.bpm, 'f', 4)));
    QVERIFY(result.confidence >= 0.25);

    const QList<double> truth = ramp ? ClickTracks::rampBeatTimes(bpm, endBpm, seconds) : ClickTracks::beatTimes(bpm, seconds);
    const Errors ours = errorsAgainst(truth, result.beats);
    QVERIFY2(ours.worst <= tolerance, qPrintable(QStringLiteral("worst %1 ms").arg(ours.worst * 1000)));
    // Every click after the first beat period has its beat, the last ones included.
    const QList<double> beats = result.beats;
    for (double click : truth) {
        if (click < 60.0 / bpm)
            continue;
        QVERIFY2(ClickTracks::distanceToNearest(beats, click) <= tolerance, qPrintable(QStringLiteral("click at %1 s").arg(click)));
    }

    const QList<double> aubio = ClickTracks::aubioBeats(path);
    QVERIFY2(!aubio.isEmpty(), "aubio beat gave no beats (scripts/install-deps.sh installs aubio-tools)");
    const Errors reference = errorsAgainst(truth, aubio);
    qInfo().noquote() << QStringLiteral("%1 bpm: ours %2 bpm, %3 beats, mean %4 ms, worst %5 ms; aubio %6 beats, mean %7 ms, worst %8 ms")
                             .arg(bpm)
                             .arg(result.bpm, 0, 'f', 4)
                             .arg(result.beats.size())
                             .arg(ours.mean * 1000, 0, 'f', 2)
                             .arg(ours.worst * 1000, 0, 'f', 2)
                             .arg(aubio.size())
                             .arg(reference.mean * 1000, 0, 'f', 2)
                             .arg(reference.worst * 1000, 0, 'f', 2);
    QVERIFY(ours.mean <= reference.mean);
}

QTEST_GUILESS_MAIN(TestAudioBeatTracking)
#include "tst_audiobeattracking.moc"
