// The log-mel front end, judged by a numpy re-implementation of its formulas (whisper_logmel_reference.py).
#include "ai/WhisperLogMel.h"

#include "AllocationCounter.h"
#include "ChildProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>

using ornik::WhisperLogMel;

namespace {

// Size of one spectrogram, stored band after band: the value for band b and frame f is at b *
// kFrames + f.
constexpr int kValues = WhisperLogMel::kBands * WhisperLogMel::kFrames;

// A fixed seed gives the same samples on each run, so a failure can be repeated. Values lie
// between -0.5 and 0.5.
QList<float> noise(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    QList<float> samples(count);
    for (float& sample : samples)
        sample = uniform(random);
    return samples;
}

// The phase is worked out in double from the index and not summed up, so rounding does not build
// up over the samples. Only the final value becomes float.
QList<float> sine(int count, double hz, double amplitude)
{
    QList<float> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = float(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / WhisperLogMel::kSampleRate));
    return samples;
}

// The numpy spectrogram of the first `count` of `samples`; empty (with a failed check) when the
// script fails.
std::vector<float> reference(const QList<float>& samples, int count)
{
    QTemporaryDir temp;
    const QString input = temp.filePath(QStringLiteral("samples.f32"));
    const QString output = temp.filePath(QStringLiteral("mel.f32"));
    QFile in(input);
    if (!in.open(QIODevice::WriteOnly))
        return {};
    in.write(reinterpret_cast<const char*>(samples.constData()), samples.size() * qsizetype(sizeof(float)));
    // Closing flushes the buffered samples to disk; the child process opens the file next and
    // would otherwise miss some of them.
    in.close();
    // The count is passed separately from the file, since it may be zero, negative or different
    // from the number of samples written.
    const ChildResult process = ChildProcess::run(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ORNIK_WHISPER_MEL_REFERENCE), input, QString::number(count), output }, 120000,
        ChildProcess::Channels::Merged);
    if (!process.succeeded()) {
        qWarning().noquote() << process.standardOutput;
        return {};
    }
    QFile out(output);
    // The size has to match exactly before reading, so the read below fills the whole vector and
    // cannot run past its end.
    if (!out.open(QIODevice::ReadOnly) || out.size() != kValues * qint64(sizeof(float)))
        return {};
    std::vector<float> values(kValues);
    out.read(reinterpret_cast<char*>(values.data()), out.size());
    return values;
}

} // namespace

class TestWhisperLogMel : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. If it fails, Qt Test skips them, so none uses an uninitialised
    // `mel_`.
    void initTestCase() { QVERIFY(mel_.init()); }
    void matchesNumpy_data();
    void matchesNumpy();
    void silenceIsExactlyMinusOneAndAHalf();
    void onlyTheFirst30SecondsCount();
    void allocatesOnlyItsResult();

private:
    // One instance serves all tests, so a result must not depend on what an earlier `compute` call
    // left behind.
    WhisperLogMel mel_;
};

void TestWhisperLogMel::matchesNumpy_data()
{
    QTest::addColumn<QList<float>>("samples");
    QTest::addColumn<int>("count");
    QTest::newRow("count 0") << QList<float>() << 0;
    // Five real samples with a negative count: the result must be the same as for no samples.
    QTest::newRow("count -5") << noise(5, 1) << -5;
    // Mirroring at the ends repeats the neighbours of the edge sample, and a single sample has
    // none.
    QTest::newRow("count 1: no mirror") << QList<float> { 0.7f } << 1;
    // The edge sample itself is not repeated, so 150 samples can give at most 149 mirrored ones on
    // each side.
    QTest::newRow("count 150: 149 mirrored each end") << noise(150, 2) << 150;
    QTest::newRow("1 s sine 440 Hz") << sine(16000, 440.0, 0.5) << 16000;
    QTest::newRow("30 s noise") << noise(480000, 3) << 480000;
    // The sample past 30 s is a spike that would show if it were read.
    QList<float> longer = noise(480001, 4);
    longer.last() = 1000.0f;
    QTest::newRow("480001 samples") << longer << 480001;
}

void TestWhisperLogMel::matchesNumpy()
{
    QFETCH(QList<float>, samples);
    QFETCH(int, count);
    const std::vector<float> ours = mel_.compute(samples.constData(), count);
    const std::vector<float> expected = reference(samples, count);
    // Both sizes are checked before the loop, because it indexes both vectors up to `kValues`; a
    // failed reference run returns an empty one.
    QCOMPARE(ours.size(), size_t(kValues));
    QCOMPARE(expected.size(), size_t(kValues));
    double largest = 0.0;
    int where = 0;
    for (int i = 0; i < kValues; ++i) {
        const double difference = std::abs(double(ours[i]) - expected[i]);
        if (!(difference <= largest)) {
            largest = difference;
            where = i;
        }
    }
    // The limit is absolute and applies to the largest difference. The message turns its index
    // back into a position: index kFrames + 2 is band 1, frame 2.
    QVERIFY2(largest <= 1e-4,
        qPrintable(QStringLiteral("band %1 frame %2: %3, numpy %4")
                       .arg(where / WhisperLogMel::kFrames)
                       .arg(where % WhisperLogMel::kFrames)
                       .arg(ours[where])
                       .arg(expected[where])));
}

void TestWhisperLogMel::silenceIsExactlyMinusOneAndAHalf()
{
    const QList<float> samples = noise(10, 5);
    for (const int count : { 0, -5 }) {
        // With count 0 the pointer is null, so it must not be read. The negative count gets a
        // valid pointer.
        const std::vector<float> values = mel_.compute(count == 0 ? nullptr : samples.constData(), count);
        QCOMPARE(values.size(), size_t(kValues));
        // Whisper's usual scaling explains the value: power is floored at 1e-10, its log10 is -10,
        // and (-10 + 4) / 4 = -1.5. That is exact in float, so no tolerance is needed.
        QCOMPARE(std::count(values.begin(), values.end(), -1.5f), std::ptrdiff_t(kValues));
    }
}

void TestWhisperLogMel::onlyTheFirst30SecondsCount()
{
    QList<float> samples = noise(480001, 6);
    samples.last() = 1000.0f;
    // Compares for exact equality. The spike at index 480000 must not enter through the mirrored
    // end either.
    QVERIFY(mel_.compute(samples.constData(), 480001) == mel_.compute(samples.constData(), 480000));
}

void TestWhisperLogMel::allocatesOnlyItsResult()
{
    const QList<float> samples = noise(480000, 7);
    // A first call with the same input lets any one-time allocations happen before counting
    // starts.
    mel_.compute(samples.constData(), samples.size());
    AllocationCounter::Scope scope;
    const std::vector<float> values = mel_.compute(samples.constData(), samples.size());
    // The one allowed allocation is the returned vector, so working buffers have to be reused
    // between calls.
    QCOMPARE(scope.allocations(), size_t(1));
    QCOMPARE(values.size(), size_t(kValues));
}

QTEST_GUILESS_MAIN(TestWhisperLogMel)
#include "tst_whisperlogmel.moc"
