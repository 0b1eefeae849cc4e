#include "media/WaveformBlockCache.h"
#include "media/WaveformRangeDecoder.h"

#include "TestMedia.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <cmath>
#include <memory>
#include <mutex>

using namespace ornik;

namespace {

// Waits without QThreadPool::waitForDone, which also tears the pool's threads down.
void waitForPool()
{
    while (QThreadPool::globalInstance()->activeThreadCount() > 0)
        QThread::usleep(200);
}

// Peak p of every fake source.
float peakValue(qint64 p)
{
    return float((p * 7919) % 1000) / 1000.0f + 0.001f;
}

struct Call
{
    QString path;
    double start;
    double end;
    int peaksPerSecond;
};

// Stands in for the range decoder on the pool thread. Paths: "silent" decodes nothing, "sparse"
// gives one peak of 0.4, "slow" waits until released; any other path gives peakValue.
struct FakeDecoder
{
    std::mutex mutex;
    QList<Call> calls;
    QSemaphore slowEntered;
    QSemaphore slowRelease;
    QHash<QString, double> lengths; // audio length per path; unknown (-1) when missing

    QList<Call> takenCalls()
    {
        std::lock_guard lock(mutex);
        return calls;
    }

    QList<float> decode(const QString& path, double start, double end, int peaksPerSecond)
    {
        {
            std::lock_guard lock(mutex);
            calls.append({path, start, end, peaksPerSecond});
        }
        if (path == QLatin1String("silent"))
            return {};
        if (path == QLatin1String("sparse"))
            return {0.4f};
        if (path == QLatin1String("slow")) {
            slowEntered.release();
            slowRelease.acquire();
        }
        const auto first = qint64(std::llround(start * peaksPerSecond));
        const auto count = qint64(std::ceil((end - start) * peaksPerSecond));
        QList<float> peaks;
        for (qint64 i = 0; i < count; ++i)
            peaks.append(peakValue(first + i));
        return peaks;
    }
};

} // namespace

class TestWaveformBlockCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusedRequests();
    void firstRequestAndAnswer();
    void valuesFromStoredPeaks_data();
    void valuesFromStoredPeaks();
    void batchOrder_data();
    void batchOrder();
    void queueCap();
    void sourceWithoutAudio();
    void nothingQueuedPastTheEnd();
    void partlyAvailable();
    void destroyedWhileDecoding();
    void realDecoder();

private:
    // Runs timers, batch jobs and their results until nothing more happens.
    void settle();
    QList<std::pair<double, double>> callRanges();

    std::shared_ptr<FakeDecoder> fake;
    std::unique_ptr<WaveformBlockCache> cache;
};

void TestWaveformBlockCache::init()
{
    fake = std::make_shared<FakeDecoder>();
    WaveformRangeDecoder::setForTesting([decoder = fake](const QString& path, double start, double end, int pps) {
        return decoder->decode(path, start, end, pps);
    });
    WaveformRangeDecoder::setLengthForTesting(
        [decoder = fake](const QString& path) { return decoder->lengths.value(path, -1.0); });
    cache = std::make_unique<WaveformBlockCache>();
}

void TestWaveformBlockCache::cleanup()
{
    cache.reset();
    waitForPool();
    WaveformRangeDecoder::setForTesting({});
    WaveformRangeDecoder::setLengthForTesting({});
    fake.reset();
}

void TestWaveformBlockCache::settle()
{
    // Every batch is one more decoder call, so three rounds without a job or a new call mean idle.
    qsizetype lastCalls = -1;
    for (int quiet = 0, i = 0; quiet < 3 && i < 100000; ++i) {
        waitForPool();
        QCoreApplication::processEvents();
        const qsizetype calls = fake->takenCalls().size();
        quiet = calls == lastCalls && QThreadPool::globalInstance()->activeThreadCount() == 0 ? quiet + 1 : 0;
        lastCalls = calls;
    }
}

QList<std::pair<double, double>> TestWaveformBlockCache::callRanges()
{
    QList<std::pair<double, double>> ranges;
    for (const Call& c : fake->takenCalls())
        ranges.append({c.start, c.end});
    return ranges;
}

void TestWaveformBlockCache::refusedRequests()
{
    QSignalSpy ready(cache.get(), &WaveformBlockCache::rangeReady);
    QVERIFY(cache->range(QString(), 0, 60, 100).isEmpty());
    QVERIFY(cache->range(QStringLiteral("a"), 0, 0, 100).isEmpty());
    QVERIFY(cache->range(QStringLiteral("a"), 0, -5, 100).isEmpty());
    QVERIFY(cache->range(QStringLiteral("a"), 0, 60, 0).isEmpty());
    QVERIFY(cache->range(QStringLiteral("a"), 0, qQNaN(), 100).isEmpty());
    settle();
    QVERIFY(fake->takenCalls().isEmpty());
    QCOMPARE(ready.count(), 0);

    QCOMPARE(cache->range(QStringLiteral("a"), 0, 60, 8191).size(), 8191);
    QCOMPARE(cache->range(QStringLiteral("a"), 0, 60, 10000).size(), 8192);
}

void TestWaveformBlockCache::firstRequestAndAnswer()
{
    QSignalSpy ready(cache.get(), &WaveformBlockCache::rangeReady);
    const QList<float> before = cache->range(QStringLiteral("a"), 0, 60, 6000);
    QCOMPARE(before.size(), 6000);
    QVERIFY(std::all_of(before.cbegin(), before.cend(), [](float v) { return v == -1.0f; }));
    settle();

    const QList<Call> calls = fake->takenCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].path, QStringLiteral("a"));
    QCOMPARE(calls[0].start, 0.0);
    QCOMPARE(calls[0].end, 60.0);
    QCOMPARE(calls[0].peaksPerSecond, 100);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready[0][0].toString(), QStringLiteral("a"));

    const QList<float> after = cache->range(QStringLiteral("a"), 0, 60, 6000);
    for (int j = 0; j < 6000; ++j)
        QCOMPARE(after[j], peakValue(j));
    settle();
    QCOMPARE(fake->takenCalls().size(), 1); // stored blocks are not asked for again
}

// With the blocks of the first minute stored: the window in peaks and each value's share of it.
void TestWaveformBlockCache::valuesFromStoredPeaks_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("duration");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qint64>>("shares"); // first and last peak of each value, in pairs

    auto shares = [](qint64 firstPeak, int count, int peaksEach) {
        QList<qint64> s;
        for (int j = 0; j < count; ++j)
            s << firstPeak + qint64(j) * peaksEach << firstPeak + qint64(j + 1) * peaksEach - 1;
        return s;
    };
    QTest::newRow("60 peaks a value") << 0.0 << 60.0 << 100 << shares(0, 100, 60);
    QTest::newRow("across blocks 0 and 1") << 29.995 << 0.01 << 2 << QList<qint64>{2999, 2999, 3000, 3000};
    QList<qint64> doubled;
    for (qint64 p = 0; p < 10; ++p)
        doubled << p << p << p << p;
    QTest::newRow("each peak twice") << 0.0 << 0.1 << 20 << doubled;
    QTest::newRow("negative start keeps the length") << -10.0 << 20.0 << 2000 << shares(0, 2000, 1);
}

void TestWaveformBlockCache::valuesFromStoredPeaks()
{
    QFETCH(double, start);
    QFETCH(double, duration);
    QFETCH(int, count);
    QFETCH(QList<qint64>, shares);

    cache->range(QStringLiteral("a"), 0, 60, 1);
    settle();
    const QList<float> values = cache->range(QStringLiteral("a"), start, duration, count);
    QCOMPARE(values.size(), count);
    for (int j = 0; j < count; ++j) {
        float expected = -1.0f;
        for (qint64 p = shares[2 * j]; p <= shares[2 * j + 1]; ++p)
            expected = std::max(expected, peakValue(p));
        QCOMPARE(values[j], expected);
    }
}

// Requests made before the first batch starts, in order; the ranges the batches decode, in order.
void TestWaveformBlockCache::batchOrder_data()
{
    QTest::addColumn<QList<double>>("requests"); // start, duration pairs
    QTest::addColumn<QList<double>>("batches");  // start, end pairs

    QTest::newRow("one block") << QList<double>{0, 20} << QList<double>{0, 30};
    QTest::newRow("window touching two blocks") << QList<double>{29.995, 0.01} << QList<double>{0, 60};
    QTest::newRow("negative start") << QList<double>{-10, 20} << QList<double>{0, 30};
    QTest::newRow("blocks 0 to 40") << QList<double>{0, 1230} << QList<double>{750, 1230, 270, 750, 0, 270};
    QTest::newRow("3 newer than 5") << QList<double>{150, 30, 90, 30} << QList<double>{90, 120, 150, 180};
    QTest::newRow("outside +-16 of the anchor") << QList<double>{0, 30, 600, 30} << QList<double>{600, 630, 0, 30};
    QTest::newRow("15 apart, one gap") << QList<double>{0, 60, 90, 30} << QList<double>{90, 120, 0, 60};
}

void TestWaveformBlockCache::batchOrder()
{
    QFETCH(QList<double>, requests);
    QFETCH(QList<double>, batches);

    QSignalSpy ready(cache.get(), &WaveformBlockCache::rangeReady);
    for (qsizetype i = 0; i < requests.size(); i += 2)
        cache->range(QStringLiteral("a"), requests[i], requests[i + 1], 10);
    settle();
    QList<double> decoded;
    for (const auto& [start, end] : callRanges())
        decoded << start << end;
    QCOMPARE(decoded, batches);
    QCOMPARE(ready.count(), batches.size() / 2);
}

// One call queues blocks 0 to 599; the oldest beyond 512 are dropped and never decoded.
void TestWaveformBlockCache::queueCap()
{
    cache->range(QStringLiteral("a"), 0, 600 * 30, 100);
    settle();
    const auto ranges = callRanges();
    QVERIFY(!ranges.isEmpty());
    QCOMPARE(ranges.first(), std::make_pair(584 * 30.0, 600 * 30.0));
    QList<int> decodedBlocks(600, 0);
    for (const auto& [start, end] : ranges) {
        for (int b = int(start / 30); b < int(end / 30); ++b)
            ++decodedBlocks[b];
    }
    for (int b = 0; b < 600; ++b)
        QCOMPARE(decodedBlocks[b], b < 88 ? 0 : 1);

    // Dropped blocks are queued again by the next call that needs them.
    cache->range(QStringLiteral("a"), 0, 30, 10);
    settle();
    QCOMPARE(callRanges().last(), std::make_pair(0.0, 30.0));
}

void TestWaveformBlockCache::sourceWithoutAudio()
{
    QSignalSpy ready(cache.get(), &WaveformBlockCache::rangeReady);
    cache->range(QStringLiteral("silent"), 0, 60, 10);
    settle();
    QCOMPARE(fake->takenCalls().size(), 1);
    QCOMPARE(ready.count(), 0);

    const QList<float> values = cache->range(QStringLiteral("silent"), 0, 60, 10);
    QCOMPARE(values, QList<float>(10, -1.0f));
    settle();
    QCOMPARE(fake->takenCalls().size(), 1); // stored empty: never asked again
}

// A window of 10^9 s over 65 s of audio: the first call queues no more than the cap; the first batch
// learns the length, drops what lies past it without decoding and tells the caller to ask again; from
// then on only blocks 0 to 2 are ever queued and decoded. A file without audio queues nothing more.
void TestWaveformBlockCache::nothingQueuedPastTheEnd()
{
    fake->lengths.insert(QStringLiteral("a"), 65.0);
    fake->lengths.insert(QStringLiteral("silent"), 0.0);
    QSignalSpy ready(cache.get(), &WaveformBlockCache::rangeReady);
    QCOMPARE(cache->range(QStringLiteral("a"), 0, 1e9, 100).size(), 100);
    settle();
    QVERIFY(fake->takenCalls().isEmpty());
    QCOMPARE(ready.count(), 1);

    cache->range(QStringLiteral("a"), 0, 1e9, 100);
    settle();
    QCOMPARE(callRanges(), (QList<std::pair<double, double>>{{0.0, 90.0}}));
    const QList<float> values = cache->range(QStringLiteral("a"), 0, 1e9, 100);
    QVERIFY(values.first() > 0.0f);
    QVERIFY(std::all_of(values.cbegin() + 1, values.cend(), [](float v) { return v == -1.0f; }));
    cache->range(QStringLiteral("a"), 1000, 1e9, 100);
    settle();
    QCOMPARE(fake->takenCalls().size(), 1);

    ready.clear();
    cache->range(QStringLiteral("silent"), 0, 60, 10);
    settle();
    cache->range(QStringLiteral("silent"), 0, 60, 10);
    settle();
    QCOMPARE(fake->takenCalls().size(), 1);
    QCOMPARE(ready.count(), 0);
}

void TestWaveformBlockCache::partlyAvailable()
{
    QSignalSpy ready(cache.get(), &WaveformBlockCache::rangeReady);
    cache->range(QStringLiteral("sparse"), 0, 0.1, 1);
    settle();
    QCOMPARE(ready.count(), 1);
    QCOMPARE(cache->range(QStringLiteral("sparse"), 0, 0.1, 1), QList<float>{0.4f});
    QList<float> expected(10, -1.0f);
    expected[0] = 0.4f;
    QCOMPARE(cache->range(QStringLiteral("sparse"), 0, 0.1, 10), expected);
}

// A batch that finishes after its cache is gone must not reach it.
void TestWaveformBlockCache::destroyedWhileDecoding()
{
    cache->range(QStringLiteral("slow"), 0, 60, 10);
    QTRY_VERIFY(fake->slowEntered.available() > 0);
    cache.reset();
    fake->slowRelease.release();
    waitForPool();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();

    // A new cache starts from nothing and works.
    cache = std::make_unique<WaveformBlockCache>();
    QSignalSpy ready(cache.get(), &WaveformBlockCache::rangeReady);
    cache->range(QStringLiteral("a"), 0, 30, 10);
    settle();
    QCOMPARE(ready.count(), 1);
}

void TestWaveformBlockCache::realDecoder()
{
    WaveformRangeDecoder::setForTesting({});
    // 70 s with clicks at 5.005 s (0.5) and 45.005 s (0.75) over a quiet tone.
    const QString path = TestMedia::make(
        QStringLiteral("waveform-70s.wav"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("aevalsrc=if(eq(n\\,240240)\\,0.5\\,if(eq(n\\,2160240)\\,0.75\\,0.01*sin(2*PI*50*t))):s=48000:d=70"),
         QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    QVERIFY(!path.isEmpty());

    QSignalSpy ready(cache.get(), &WaveformBlockCache::rangeReady);
    QCOMPARE(cache->range(path, 0, 60, 6000), QList<float>(6000, -1.0f));
    QVERIFY(ready.wait(10000));
    QCOMPARE(ready[0][0].toString(), path);

    const QList<float> peaks = cache->range(path, 0, 60, 6000);
    QCOMPARE(peaks[500], 0.5f);
    QCOMPARE(peaks[4500], 0.75f);
    QVERIFY(std::all_of(peaks.cbegin(), peaks.cend(), [](float v) { return v >= 0.0f; }));

    // The last block ends with the audio: peaks past 70 s are 0, not missing.
    cache->range(path, 60, 30, 3000);
    QVERIFY(ready.wait(10000));
    const QList<float> tail = cache->range(path, 60, 30, 3000);
    QVERIFY(tail[999] > 0.0f);
    QCOMPARE(tail[1000], 0.0f);
    QCOMPARE(tail[2999], 0.0f);
}

QTEST_GUILESS_MAIN(TestWaveformBlockCache)
#include "tst_waveformblockcache.moc"
