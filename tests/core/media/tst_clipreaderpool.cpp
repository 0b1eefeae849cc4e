#include "media/ClipReaderPool.h"

#include "ChildProcess.h"
#include "ClipReaderPoolTestAccess.h"
#include "MediaFixtures.h"
#include "TestMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <stdio.h>
#include <thread>
#include <vector>

using ornik::TimeUs;
using namespace ornik;

// The reader pool: which reads run in parallel and which wait, coalesced read-ahead, worker
// creation, its bounds and reopening, and a clean exit with live workers.
class TestClipReaderPool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusalsCreateNoWorker();
    void metatypes();
    void heldWorker();
    void audioBesideVideo();
    void coalescedReadAhead();
    void zeroReadAhead();
    void workerCreation();
    void fileAppearsAndChanges();
    void boundedWorkers();
    void idleReadersCloseAndStop();
    void warmUp();
    void warmUpAsRgba();
    void stress();
    void exitWithLiveWorkers();

private:
    QString luma_;
    QString small_;
    QString av_; // 320 x 240 video with 48 kHz PCM stereo
};

namespace {

constexpr int kBlock = 1024;

ClipReaderPool& pool() { return ClipReaderPool::instance(); }

// A fresh key for the same file, so the test gets workers of its own.
QString spelling(const QString& path, int n)
{
    const QFileInfo info(path);
    QString dir = info.absolutePath();
    for (int i = 0; i < n; ++i)
        dir += QStringLiteral("/.");
    return dir + QLatin1Char('/') + info.fileName();
}

QString avVideo()
{
    return TestMedia::make(QStringLiteral("av-320x240-25fps-pcm.mov"),
                           {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=3", "-f", "lavfi", "-i",
                            "aevalsrc=exprs=0.5*sin(2*PI*(300+40*t)*t)|0.4*sin(2*PI*(520+25*t)*t):s=48000:d=3",
                            "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-c:a", "pcm_s16le"});
}

std::vector<float> ffmpegAudio(const QString& path)
{
    bool ok = false;
    const QByteArray bytes = TestMedia::run(
        QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:a", "-ac", "2", "-ar", "48000", "-f", "f32le", "-"}, &ok);
    std::vector<float> samples(ok ? size_t(bytes.size()) / sizeof(float) : 0);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// Holds the first decodeVideo of one path inside its slot until released.
QString gHoldPath;
std::atomic<bool> gHoldArmed{false};
QSemaphore gHeld;
QSemaphore gRelease;

void holdHook(const QString& path, const char* slot)
{
    if (qstrcmp(slot, "decodeVideo") == 0 && path == gHoldPath && gHoldArmed.exchange(false)) {
        gHeld.release();
        gRelease.acquire();
    }
}

// Threads of this process.
qsizetype threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

bool waitFor(const std::atomic<bool>& flag, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!flag.load() && timer.elapsed() < ms)
        QThread::msleep(5);
    return flag.load();
}

// Exit status 0 when reads after the application object is gone answer empty at once, and the
// process then ends with live workers and a running read-ahead chain.
int childMain(int argc, char** argv)
{
    const QString luma = QString::fromLocal8Bit(argv[2]);
    const QString av = QString::fromLocal8Bit(argv[3]);
    {
        QCoreApplication app(argc, argv);
        ClipReaderPool::instance().setReadAheadUs(1000000);
        if (!ClipReaderPool::instance().readVideoFrameNv12(luma, 0, 160, 120).isValid())
            return 2;
        ClipReaderPool::instance().readVideoFrame(av, 0, 160, 120);
        std::vector<float> buffer(2 * kBlock);
        ClipReaderPool::instance().readAudioInterleaved(av, 0, kBlock, 48000, buffer.data());
        ClipReaderPool::instance().warmVideoFrames({{luma, 800000, 160, 120}});
    }
    if (!ClipReaderPool::instance().readVideoFrame(luma, 40000, 160, 120).isNull())
        return 3;
    return 0;
}

} // namespace

void TestClipReaderPool::initTestCase()
{
    luma_ = MediaFixtures::lumaVideo();
    small_ = TestMedia::make(QStringLiteral("small-640x360-25fps.mp4"),
                             {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=1", "-c:v", "libx264", "-preset",
                              "ultrafast", "-pix_fmt", "yuv420p"});
    av_ = avVideo();
    QVERIFY(!luma_.isEmpty() && !small_.isEmpty() && !av_.isEmpty());
}

void TestClipReaderPool::refusalsCreateNoWorker()
{
    float buffer[2 * 4] = {};
    QVERIFY(pool().readVideoFrame(QString(), 0, 0, 0).isNull());
    QVERIFY(!pool().readVideoFrameNv12(QString(), 0, 0, 0).isValid());
    QCOMPARE(pool().readAudioInterleaved(QString(), 0, 4, 48000, buffer), 0);
    QCOMPARE(pool().readAudioInterleaved(av_, 0, 4, 48000, nullptr), 0);
    QCOMPARE(pool().readAudioInterleaved(av_, 0, 0, 48000, buffer), 0);
    QCOMPARE(pool().readAudioInterleaved(av_, 0, -1, 48000, buffer), 0);
    pool().warmVideoFrames({{QString(), 0, 0, 0}});
    pool().retainActivePaths({QString()}, {QString()});
    QCOMPARE(ClipReaderPoolTestAccess::videoWorkerCount(), 0);
    QCOMPARE(ClipReaderPoolTestAccess::audioWorkerCount(), 0);
}

void TestClipReaderPool::metatypes()
{
    pool(); // the first instance() registers them
    QVERIFY(QMetaType::fromName("ornik::TimeUs").isValid());
    QCOMPARE(QMetaType::fromName("ornik::TimeUs").sizeOf(), int(sizeof(TimeUs)));
    QCOMPARE(QMetaType::fromName("ornik::Nv12Frame"), QMetaType::fromType<Nv12Frame>());

#ifndef ORNIK_THREAD_SANITIZER // the hand-over inside Qt's queued calls is invisible to it
    // Queued calls by name find the slots through the registered names.
    const QString path = spelling(luma_, 9);
    pool().retainActivePaths({path}, {});
    ClipReaderWorker* worker = ClipReaderPoolTestAccess::videoWorker(path);
    QVERIFY(worker);
    Nv12Frame frame;
    QVERIFY(QMetaObject::invokeMethod(worker, "decodeVideoNv12", Qt::BlockingQueuedConnection,
                                      Q_RETURN_ARG(Nv12Frame, frame), Q_ARG(ornik::TimeUs, 1000000), Q_ARG(int, 0),
                                      Q_ARG(int, 0)));
    QCOMPARE(QSize(frame.width, frame.height), QSize(320, 240));
    QVERIFY(QMetaObject::invokeMethod(worker, "prefetchNextVideoNv12", Qt::QueuedConnection, Q_ARG(int, 0),
                                      Q_ARG(int, 0), Q_ARG(ornik::TimeUs, 0)));
#endif

    pool().setReadAheadUs(-5);
    QCOMPARE(pool().readAheadUs(), 0);
    pool().setReadAheadUs(250000);
    QCOMPARE(pool().readAheadUs(), 250000);
    pool().setReadAheadUs(0);
}

// A held video read of A holds only A's video worker.
void TestClipReaderPool::heldWorker()
{
    const QString a = spelling(av_, 1);
    const QString b = spelling(luma_, 1);
    gHoldPath = a;
    gHoldArmed = true;
    ClipReaderWorker::setSlotHookForTesting(holdHook);
    // Whatever fails below, the held worker is let go and the threads are joined.
    std::atomic<bool> released{false};
    std::atomic<bool> firstDone{false};
    std::atomic<bool> firstOk{false};
    std::atomic<bool> secondDone{false};
    std::atomic<bool> secondOk{false};
    std::thread first;
    std::thread second;
    const auto cleanup = qScopeGuard([&] {
        if (!released.exchange(true))
            gRelease.release();
        if (first.joinable())
            first.join();
        if (second.joinable())
            second.join();
        ClipReaderWorker::setSlotHookForTesting(nullptr);
    });

    first = std::thread([&] {
        firstOk = !pool().readVideoFrame(a, 0, 0, 0).isNull();
        firstDone = true;
    });
    QVERIFY(gHeld.tryAcquire(1, 20000));

    QVERIFY(!pool().readVideoFrame(b, 0, 0, 0).isNull());
    std::vector<float> buffer(2 * kBlock);
    QCOMPARE(pool().readAudioInterleaved(a, 0, kBlock, 48000, buffer.data()), kBlock);

    second = std::thread([&] {
        secondOk = pool().readVideoFrameNv12(a, 40000, 0, 0).isValid();
        secondDone = true;
    });
    QVERIFY(!waitFor(secondDone, 300));
    QVERIFY(!firstDone);
    released = true;
    gRelease.release();
    QVERIFY(waitFor(firstDone, 20000));
    QVERIFY(waitFor(secondDone, 20000));
    QVERIFY(firstOk);
    QVERIFY(secondOk);
}

// Video reads of a file move neither the audio position nor its continuity.
void TestClipReaderPool::audioBesideVideo()
{
    const QString path = spelling(av_, 2);
    const std::vector<float> ref = ffmpegAudio(av_);
    QCOMPARE(ref.size(), size_t(2 * 3 * 48000));
    std::mt19937 random(3);
    std::uniform_int_distribution<TimeUs> anyTime(0, 2900000);
    std::vector<float> block(2 * kBlock);
    for (qint64 k = 0; k < 100; ++k) {
        if (k % 2 == 0)
            QVERIFY(!pool().readVideoFrame(path, anyTime(random), 160, 120).isNull());
        else
            QVERIFY(pool().readVideoFrameNv12(path, anyTime(random), 160, 120).isValid());
        QCOMPARE(pool().readAudioInterleaved(path, k * kBlock * 1000000 / 48000, kBlock, 48000, block.data()), kBlock);
        QVERIFY2(std::memcmp(block.data(), ref.data() + 2 * k * kBlock, block.size() * sizeof(float)) == 0,
                 qPrintable(QStringLiteral("block %1").arg(k)));
    }
    ClipReaderPoolTestAccess::withReader(ClipReaderPoolTestAccess::audioWorker(path), [](ClipReaderTestAccess& reader) {
        QCOMPARE(reader.audioSeekCount(), 1);
        QCOMPARE(reader.seekCount(), 0);
    });
}

void TestClipReaderPool::coalescedReadAhead()
{
    const QString path = spelling(luma_, 3);
    pool().setReadAheadUs(1000000);
    pool().readVideoFrameNv12(path, 0, 0, 0);
    ClipReaderWorker* worker = ClipReaderPoolTestAccess::videoWorker(path);
    QVERIFY(worker);
    for (int i = 0; i < 100; ++i) {
        QVERIFY(pool().readVideoFrameNv12(path, TimeUs(i % 25) * 40000, 0, 0).isValid());
        const int queued = ClipReaderPoolTestAccess::prefetchNv12Posted(worker)
            - ClipReaderPoolTestAccess::prefetchNv12Run(worker);
        QVERIFY(queued <= 1);
    }
    QVERIFY(ClipReaderPoolTestAccess::maxPrefetchNv12Queued(worker) <= 1);
    QVERIFY(ClipReaderPoolTestAccess::prefetchNv12Posted(worker) >= 1);
    pool().setReadAheadUs(0);
}

// With a zero window each NV12 read is followed by one decoded frame.
void TestClipReaderPool::zeroReadAhead()
{
    const QString path = spelling(luma_, 4);
    pool().setReadAheadUs(-5);
    QVERIFY(pool().readVideoFrameNv12(path, 0, 0, 0).isValid());
    ClipReaderWorker* worker = ClipReaderPoolTestAccess::videoWorker(path);
    ClipReaderPoolTestAccess::withReader(worker, [](ClipReaderTestAccess& reader) {
        // Each decode ends with the frame after its answer: 0, 40 ms; 80 ms.
        QCOMPARE(reader.framesDecoded(), 3);
        QCOMPARE(reader.lastVideoPtsUs(), 40000);
    });
    QVERIFY(pool().readVideoFrameNv12(path, 40000, 0, 0).isValid()); // from the cache
    QVERIFY(pool().readVideoFrameNv12(path, 160000, 0, 0).isValid());
    ClipReaderPoolTestAccess::withReader(worker, [](ClipReaderTestAccess& reader) {
        QCOMPARE(reader.framesDecoded(), 7); // 0, 40, 80 ms; 120, 160, 200 ms; 240 ms
        QCOMPARE(reader.lastVideoPtsUs(), 200000);
        QCOMPARE(reader.seekCount(), 1);
    });
}

void TestClipReaderPool::workerCreation()
{
    const int video = ClipReaderPoolTestAccess::videoWorkerCount();
    const int audio = ClipReaderPoolTestAccess::audioWorkerCount();
    pool().retainActivePaths({}, {spelling(av_, 5), spelling(av_, 6)});
    QCOMPARE(ClipReaderPoolTestAccess::audioWorkerCount(), audio + 2);
    QCOMPARE(ClipReaderPoolTestAccess::videoWorkerCount(), video);
    pool().retainActivePaths({spelling(av_, 5)}, {spelling(av_, 5)});
    QCOMPARE(ClipReaderPoolTestAccess::audioWorkerCount(), audio + 2);
    QCOMPARE(ClipReaderPoolTestAccess::videoWorkerCount(), video + 1);

    // A relative and an absolute spelling: two workers reading the same picture.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QFileInfo(small_).absolutePath()));
    const QImage relative = pool().readVideoFrame(QFileInfo(small_).fileName(), 400000, 0, 0);
    QVERIFY(QDir::setCurrent(previous));
    const QImage absolute = pool().readVideoFrame(QFileInfo(small_).absoluteFilePath(), 400000, 0, 0);
    QCOMPARE(ClipReaderPoolTestAccess::videoWorkerCount(), video + 3);
    QVERIFY(!relative.isNull());
    QCOMPARE(relative, absolute);
}

// A failed open is tried again once the file has appeared; a rewritten or replaced file is opened anew;
// an unchanged file is not opened again.
void TestClipReaderPool::fileAppearsAndChanges()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("later.mp4"));
    QVERIFY(pool().readVideoFrame(path, 0, 0, 0).isNull());
    QVERIFY(!pool().readVideoFrameNv12(path, 0, 0, 0).isValid());
    ClipReaderWorker* worker = ClipReaderPoolTestAccess::videoWorker(path);
    QVERIFY(worker);
    QCOMPARE(ClipReaderPoolTestAccess::openCount(worker), 1); // the missing file is not retried per read

    QVERIFY(QFile::copy(luma_, path));
    QCOMPARE(pool().readVideoFrame(path, 0, 0, 0).size(), QSize(320, 240));
    QVERIFY(pool().readVideoFrameNv12(path, 40000, 0, 0).isValid());
    QCOMPARE(ClipReaderPoolTestAccess::openCount(worker), 2);

    // Rewritten in place (same inode, new size and time).
    {
        QFile source(small_);
        QFile target(path);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(target.write(source.readAll()) > 0);
    }
    QCOMPARE(pool().readVideoFrame(path, 0, 0, 0).size(), QSize(640, 360));

    // Replaced by a rename over it.
    const QString next = dir.filePath(QStringLiteral("next.mov"));
    QVERIFY(QFile::copy(av_, next));
    QVERIFY(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) == 0);
    QCOMPARE(pool().readVideoFrame(path, 0, 0, 0).size(), QSize(320, 240));
    std::vector<float> buffer(2 * kBlock);
    QCOMPARE(pool().readAudioInterleaved(path, 0, kBlock, 48000, buffer.data()), kBlock);
    QCOMPARE(ClipReaderPoolTestAccess::openCount(worker), 4);

    // Gone again: the reads answer nothing instead of frames of a deleted file.
    QVERIFY(QFile::remove(path));
    QVERIFY(pool().readVideoFrame(path, 0, 0, 0).isNull());
}

// Reading video and audio from 40 files keeps the bound of workers per kind, and the process's threads
// stop growing once the bound is reached.
void TestClipReaderPool::boundedWorkers()
{
    constexpr int kBound = 8;
    ClipReaderPoolTestAccess::setLimits(kBound, std::chrono::seconds(60), std::chrono::seconds(60));
    const auto restore = qScopeGuard([] { ClipReaderPoolTestAccess::resetLimits(); });
    std::vector<float> buffer(2 * kBlock);
    qsizetype plateau = 0;
    for (int i = 0; i < 40; ++i) {
        const QString path = spelling(av_, 100 + i);
        QVERIFY(!pool().readVideoFrame(path, 400000, 160, 120).isNull());
        QCOMPARE(pool().readAudioInterleaved(path, 0, kBlock, 48000, buffer.data()), kBlock);
        QVERIFY(ClipReaderPoolTestAccess::videoWorkerCount() <= kBound);
        QVERIFY(ClipReaderPoolTestAccess::audioWorkerCount() <= kBound);
        if (i == kBound)
            plateau = threadCount();
        // Qt's threads are detached: one that has ended may linger in the list for a moment.
        if (i > kBound)
            QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= plateau, 5000);
    }
    // The stopped workers' paths are read again by new workers.
    QVERIFY(!pool().readVideoFrame(spelling(av_, 100), 400000, 160, 120).isNull());
}

// A reader left idle closes (its decoder threads end) and opens again on the next read; a worker left
// idle longer is stopped by the next request to the pool.
void TestClipReaderPool::idleReadersCloseAndStop()
{
    ClipReaderPoolTestAccess::setLimits(16, std::chrono::milliseconds(150), std::chrono::milliseconds(600));
    const auto restore = qScopeGuard([] { ClipReaderPoolTestAccess::resetLimits(); });
    const QString path = spelling(small_, 30);
    QVERIFY(!pool().readVideoFrame(path, 0, 0, 0).isNull());
    ClipReaderWorker* worker = ClipReaderPoolTestAccess::videoWorker(path);
    QCOMPARE(ClipReaderPoolTestAccess::openCount(worker), 1);
    const qsizetype open = threadCount();
    QTRY_VERIFY_WITH_TIMEOUT(threadCount() < open, 5000); // its decoder threads
    QVERIFY(!pool().readVideoFrame(path, 400000, 0, 0).isNull());
    QCOMPARE(ClipReaderPoolTestAccess::openCount(worker), 2);

    QThread::msleep(900);
    QVERIFY(!pool().readVideoFrame(spelling(small_, 31), 0, 0, 0).isNull());
    QVERIFY(!ClipReaderPoolTestAccess::videoWorker(path));
}

// Warm-up fills the NV12 cache without blocking: the reads that follow decode nothing themselves,
// only their read-ahead steps (one frame each with the zero window).
void TestClipReaderPool::warmUp()
{
    const QString path = spelling(luma_, 7);
    pool().setReadAheadUs(0);
    pool().warmVideoFrames({{path, 400000, 0, 0}, {path, 1200000, 0, 0}});
    ClipReaderWorker* worker = ClipReaderPoolTestAccess::videoWorker(path);
    QVERIFY(worker);
    int decoded = 0;
    ClipReaderPoolTestAccess::withReader(worker, [&](ClipReaderTestAccess& reader) {
        QCOMPARE(reader.nv12Cache().size(), 2);
        decoded = reader.framesDecoded();
    });
    QVERIFY(pool().readVideoFrameNv12(path, 1200000, 0, 0).isValid());
    QVERIFY(pool().readVideoFrameNv12(path, 400000, 0, 0).isValid());
    ClipReaderPoolTestAccess::withReader(worker, [&](ClipReaderTestAccess& reader) {
        QCOMPARE(reader.framesDecoded(), decoded + 2);
    });
}

// A warm-up for an RGBA reader (a matte) fills the RGBA cache and decodes no 4:2:0 frame.
void TestClipReaderPool::warmUpAsRgba()
{
    const QString path = spelling(luma_, 12);
    pool().setReadAheadUs(0);
    ClipReaderPool::VideoRequest request{path, 400000, 0, 0};
    request.rgba = true;
    pool().warmVideoFrames({request});
    ClipReaderWorker* worker = ClipReaderPoolTestAccess::videoWorker(path);
    QVERIFY(worker);
    ClipReaderPoolTestAccess::withReader(worker, [&](ClipReaderTestAccess& reader) {
        QCOMPARE(reader.rgbaCache().size(), 1);
        QCOMPARE(reader.nv12Cache().size(), 0);
    });
}

// Many threads, mixed requests, four files.
void TestClipReaderPool::stress()
{
    const QString chirp = TestMedia::make(
        QStringLiteral("chirp-48000-s16-stereo-3s.wav"),
        {"-f", "lavfi", "-i", "aevalsrc=exprs=0.5*sin(2*PI*300*t)|0.4*sin(2*PI*520*t):s=48000:d=3", "-c:a", "pcm_s16le"});
    QVERIFY(!chirp.isEmpty());
    const QStringList videoFiles = {spelling(luma_, 8), spelling(small_, 8), spelling(av_, 8)};
    const QStringList audioFiles = {spelling(av_, 8), spelling(chirp, 8)};
    pool().setReadAheadUs(200000);

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(unsigned(100 + t));
            std::vector<float> buffer(2 * kBlock);
            TimeUs playhead = 0;
            for (int i = 0; i < 200; ++i) {
                playhead = (random() % 8 == 0) ? TimeUs(random() % 900000) : (playhead + 40000) % 960000;
                const QString video = videoFiles.at(int(random() % videoFiles.size()));
                switch (random() % 4) {
                case 0:
                    if (pool().readVideoFrame(video, playhead, 160, 120).isNull())
                        ++failures;
                    break;
                case 1:
                    if (!pool().readVideoFrameNv12(video, playhead, 160, 120).isValid())
                        ++failures;
                    break;
                case 2:
                    if (pool().readAudioInterleaved(audioFiles.at(int(random() % 2)), playhead, kBlock, 48000,
                                                    buffer.data())
                        != kBlock)
                        ++failures;
                    break;
                default:
                    pool().warmVideoFrames({{video, playhead + 40000, 160, 120}});
                    pool().retainActivePaths({video}, {});
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(failures.load(), 0);
    pool().setReadAheadUs(0);
}

void TestClipReaderPool::exitWithLiveWorkers()
{
    const ChildResult child = ChildProcess::run(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--exit-with-live-workers"), luma_, av_}, 60000, ChildProcess::Channels::ForwardError);
    QVERIFY(!child.timedOut);
    QVERIFY(child.normalExit);
    QCOMPARE(child.exitCode, 0);
}

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--exit-with-live-workers") == 0)
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestClipReaderPool test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clipreaderpool.moc"
