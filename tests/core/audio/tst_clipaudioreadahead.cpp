#include "audio/ClipAudioReadAhead.h"

#include "media/ClipReaderPool.h"

#include "TestMedia.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using namespace ornik;

// Read-ahead against the frame-coded source: every frame's value names it, so a read is judged by the
// frames it should hold (the reader's own mapping of a time to a frame), not by another read.
using Reads = QList<QPair<qint64, int>>; // start in microseconds, frames

namespace {

constexpr int kRate = 48000;
constexpr qint64 kSourceFrames = 3 * kRate;

// Frame n holds n / 2^18 on the left and its negative on the right: exact in float.
QString codedSource()
{
    return TestMedia::make(QStringLiteral("readahead-coded.wav"),
                           { "-f", "lavfi", "-i",
                             QStringLiteral("aevalsrc=n/262144|-n/262144:s=%1:d=3").arg(kRate), "-c:a",
                             "pcm_f32le" });
}

qint64 frameOf(qint64 us) { return (us * kRate + 500000) / 1000000; }

// Empty when `got` and the samples are those of frames [frame, frame + frames) of the source.
QString mismatch(const std::vector<float>& samples, qint64 frame, int frames, int got)
{
    const int expected = int(std::clamp<qint64>(kSourceFrames - frame, 0, frames));
    if (got != expected)
        return QStringLiteral("%1 frames from %2, expected %3").arg(got).arg(frame).arg(expected);
    for (int i = 0; i < got; ++i) {
        const float value = float(frame + i) / 262144.0f;
        if (samples[2 * i] != value || samples[2 * i + 1] != -value)
            return QStringLiteral("frame %1 holds %2").arg(frame + i).arg(samples[2 * i] * 262144.0);
    }
    return QString();
}

} // namespace

class TestClipAudioReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsMatchTheSource_data();
    void readsMatchTheSource();

private:
    QTemporaryDir home_;
};

void TestClipAudioReadAhead::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", home_.path().toUtf8());
    QVERIFY(!codedSource().isEmpty());
}

void TestClipAudioReadAhead::readsMatchTheSource_data()
{
    // Reads in order: start in microseconds and frames; the last column is the least share of reads the
    // ring must serve.
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<double>("servedShare");

    Reads blocks;
    // Block times truncated to microseconds, as a mixer stepping 1,024 frames gives them.
    for (qint64 t = 0; t < 2 * 1000000; t += 1024 * 1000000 / kRate)
        blocks.append({ t, 1024 });
    QTest::newRow("blocks with rounded times") << blocks << 0.9;

    Reads sizes;
    qint64 frame = 1000;
    for (int n : { 1, 7, 480, 1024, 4000, 9000, 8192, 333, 12000, 2 }) {
        sizes.append({ frame * 1000000 / kRate, n });
        frame += n;
    }
    QTest::newRow("varying sizes, a read larger than a chunk") << sizes << 0.3;

    Reads jumps;
    for (qint64 t : { 0LL, 21333LL, 42666LL, 64000LL })
        jumps.append({ t, 1024 });
    for (qint64 t : { 1500000LL, 1521333LL, 1542666LL, 500000LL, 521333LL, 542666LL, 564000LL })
        jumps.append({ t, 1024 });
    QTest::newRow("jumps forward and back") << jumps << 0.3;

    Reads reverse;
    for (qint64 f = 2 * kRate; f > kRate; f -= 1024)
        reverse.append({ (f - 1024) * 1000000 / kRate, 1024 });
    QTest::newRow("reverse order") << reverse << 0.0;

    Reads end;
    for (qint64 f = kSourceFrames - 20 * 1024; f < kSourceFrames + 2048; f += 1024)
        end.append({ f * 1000000 / kRate, 1024 });
    QTest::newRow("across the source's end") << end << 0.5;
}

void TestClipAudioReadAhead::readsMatchTheSource()
{
    QFETCH(Reads, reads);
    QFETCH(double, servedShare);

    ClipAudioReadAhead ahead;
    for (const auto& [startUs, frames] : reads) {
        std::vector<float> samples(2 * size_t(frames), 7.0f);
        const int got = ahead.read(codedSource(), startUs, frames, kRate, samples.data());
        const QString wrong = mismatch(samples, frameOf(startUs), frames, got);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("read at %1 us: %2").arg(startUs).arg(wrong)));
    }
    QCOMPARE(ahead.ringReads() + ahead.poolReads(), qint64(reads.size()));
    QVERIFY2(ahead.ringReads() >= servedShare * reads.size(),
             qPrintable(QStringLiteral("%1 of %2 served ahead").arg(ahead.ringReads()).arg(reads.size())));
}

QTEST_GUILESS_MAIN(TestClipAudioReadAhead)
#include "tst_clipaudioreadahead.moc"
