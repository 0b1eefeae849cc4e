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
    QTest::addColumn<bool>("drums");
    QTest::addColumn<double>("bpm");
    QTest::addColumn<int>("seconds");

    QTest::newRow("clicks at 72 bpm, 4 min") << false << 72.0 << 240;
    QTest::newRow("clicks at 97 bpm, 3 min") << false << 97.0 << 180;
    QTest::newRow("clicks at 120 bpm, 5 min") << false << 120.0 << 300;
    QTest::newRow("clicks at 128 bpm, 3 min") << false << 128.0 << 180;
    QTest::newRow("clicks at 174 bpm, 10 min") << false << 174.0 << 600;
    QTest::newRow("drums at 100 bpm, 3 min") << true << 100.0 << 180;
}

// The tempo within 0.1 bpm; one beat on every click from start to end, each within 20 ms of it; and a
// mean error no larger than aubio's on the same file.
void TestAudioBeatTracking::wholeLength()
{
    QFETCH(bool, drums);
    QFETCH(double, bpm);
    QFETCH(int, seconds);
    const QString path = drums ? ClickTracks::drumPattern(bpm, seconds) : ClickTracks::clickTrack(bpm, seconds);
    QVERIFY(!path.isEmpty());
    const std::vector<float> mono = decodeMono(path);
    QCOMPARE(qsizetype(mono.size()), qsizetype(seconds) * kRate);

    const AudioBeatAnalysis result = AudioOnsets::analyze(mono.data(), int(mono.size()), kRate, 0.0);
    QVERIFY2(std::abs(result.bpm - bpm) <= 0.1, qPrintable(QString::number(result.bpm, 'f', 4)));
    QVERIFY(result.confidence >= 0.25);

    const QList<double> truth = ClickTracks::beatTimes(bpm, seconds);
    const Errors ours = errorsAgainst(truth, result.beats);
    QVERIFY2(ours.worst <= 0.020, qPrintable(QStringLiteral("worst %1 ms").arg(ours.worst * 1000)));
    // Every click after the first beat period has its beat, the last ones included.
    const QList<double> beats = result.beats;
    for (double click : truth) {
        if (click < 60.0 / bpm)
            continue;
        QVERIFY2(ClickTracks::distanceToNearest(beats, click) <= 0.020, qPrintable(QStringLiteral("click at %1 s").arg(click)));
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
