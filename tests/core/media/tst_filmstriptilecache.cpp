/*
 * Checks how a filmstrip tile cache queues missing tiles, groups them into batches, remembers
 * results, gives up on failing paths and prunes its folder. Apart from the last test, which
 * decodes a small real video, the generator and prune functions are replaced by fakes that only
 * record and answer, so no media is needed. A request returns a file path or an empty string; a
 * missing tile is queued, a pool job answers for a batch, and the result reaches the cache through
 * the event loop. Tests therefore queue first, let the loop run with waitIdle, and only then read
 * the recorded batches.
 */
#include "media/FilmstripTileCache.h"

#include "FilmstripTileCacheTestAccess.h"
#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <memory>
#include <mutex>

using namespace ornik;

namespace {

// One recorded generator call. The indices keep the order in which the cache passed them, since
// several tests check that order.
struct Batch
{
    QString path;
    int level = 0;
    QList<qint64> indices;
};

// Fake tile files: names in a temporary folder, batches recorded and answered by `answer`
// (every requested index by default). Shared with the pool jobs, which may outlive the cache.
struct FakeTiles
{
    QString folder;
    std::mutex mutex;
    QList<Batch> batches;                                                // guarded by mutex
    QList<qint64> pruneLimits;                                           // guarded by mutex
    // Called with mutex held, so an answer must not call takenBatches, started or prunes: the
    // mutex is not recursive and the job would lock up.
    std::function<QList<qint64>(const Batch&)> answer;                   // set before use
    int batchDelayMs = 0;                                                // set before use
    int pruneDelayMs = 0;                                                // set before use
    int pruneFinished = 0;                                               // guarded by mutex
    int batchesStarted = 0;                                              // guarded by mutex

    // The hash stands in for the path, so a path with slashes still gives a flat file name. The
    // level keeps its sign, so -3 and 3 name different files.
    QString tilePath(const QString& path, int level, qint64 index) const
    {
        return QStringLiteral("%1/%2_%3_%4.jpg").arg(folder).arg(qHash(path)).arg(level).arg(index);
    }
    // Returns a copy made under the lock, so a test can walk it while jobs go on appending.
    QList<Batch> takenBatches()
    {
        const std::lock_guard lock(mutex);
        return batches;
    }
    // Counts batches on entry, before the delay, while takenBatches grows after it. Started 2 with
    // 1 taken means that one batch is running right now.
    int started()
    {
        const std::lock_guard lock(mutex);
        return batchesStarted;
    }
    QList<qint64> prunes()
    {
        const std::lock_guard lock(mutex);
        return pruneLimits;
    }
};

// Call this before the first tile request, or the cache would use its own functions. The three
// lambdas hold the shared pointer by value, which keeps the fake alive for a job that finishes
// after both the cache and the test's own pointer are gone.
std::shared_ptr<FakeTiles> installFake(FilmstripTileCache& cache, const QString& folder)
{
    auto fake = std::make_shared<FakeTiles>();
    fake->folder = folder;
    fake->answer = [](const Batch& batch) { return batch.indices; };
    FilmstripTileCacheTestAccess access(cache);
    access.setTilePath([fake](const QString& path, int level, qint64 index) { return fake->tilePath(path, level, index); });
    access.setGenerateTiles([fake](const QString& path, int level, const QList<qint64>& indices) {
        {
            const std::lock_guard lock(fake->mutex);
            ++fake->batchesStarted;
        }
        // Sleeps with the lock released, so the test thread can see the started count while the
        // batch is still under way.
        if (fake->batchDelayMs > 0)
            QThread::msleep(fake->batchDelayMs);
        const Batch batch{path, level, indices};
        const std::lock_guard lock(fake->mutex);
        fake->batches.append(batch);
        return fake->answer(batch);
    });
    // Records the limit before the delay and the finish after it, so a test can catch a prune
    // midway. It deletes nothing: files a test has touched stay on disk.
    access.setPruneTileCache([fake](qint64 maxBytes) {
        {
            const std::lock_guard lock(fake->mutex);
            fake->pruneLimits.append(maxBytes);
        }
        if (fake->pruneDelayMs > 0)
            QThread::msleep(fake->pruneDelayMs);
        const std::lock_guard lock(fake->mutex);
        ++fake->pruneFinished;
    });
    return fake;
}

// The content is no image; tests that use these files compare paths only. A failed check here
// returns from this helper alone, not from the calling test.
void touch(const QString& file)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("tile");
}

// Half open in both directions: range(0, 3) gives 0 1 2 and range(5, -1, -1) gives 5 down to 0.
// The step must not be 0, as the loop would not end when from is above to.
QList<qint64> range(qint64 from, qint64 to, qint64 step = 1)
{
    QList<qint64> values;
    for (qint64 i = from; step > 0 ? i < to : i > to; i += step)
        values.append(i);
    return values;
}

// Lets the cache run until it has no batch scheduled or running.
bool waitIdle(FilmstripTileCache& cache)
{
    // Waiting must process events, because batch results are delivered on this thread; a plain
    // sleep would never see the cache go idle. Gives false after five seconds, so callers check
    // it.
    return QTest::qWaitFor([&] { return FilmstripTileCacheTestAccess(cache).isIdle(); }, 5000);
}

} // namespace

class TestFilmstripTileCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyPathQueuesNothing();
    void existingFileIsRememberedWithoutBatch();
    void missingTileIsQueuedOnce();
    void queueDropsOldestBeyond256();
    void newestRequestPicksPathAndLevel();
    void batchTakesAtMost24NewestFirst();
    void partialBatchIsOneSuccess();
    void threeEmptyBatchesInARowKillPath();
    void emptyBatchesOfAnOpeningSourceKeepIt();
    void pruneAfterMoreThan511Tiles();
    void levelSignIsPartOfKey();
    void destroyWhileJobsRun();
    void realTileArrivesWithSignal();

private:
    std::unique_ptr<QTemporaryDir> home_;
    // Replaced before each test, so a file touched by one test is not found as an existing tile by
    // the next.
    std::unique_ptr<QTemporaryDir> files_;
};

void TestFilmstripTileCache::initTestCase()
{
    // The thumbnail folder is fixed on the first call: point every cache location at a fresh folder.
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    // In test mode Qt on Linux puts its cache under the home folder instead of XDG_CACHE_HOME, so
    // both variables are redirected.
    qputenv("XDG_CACHE_HOME", home_->path().toUtf8());
    qputenv("HOME", home_->path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
}

void TestFilmstripTileCache::init()
{
    files_ = std::make_unique<QTemporaryDir>();
    QVERIFY(files_->isValid());
}

void TestFilmstripTileCache::cleanup()
{
    // Jobs can outlive the cache that started them. Waiting for the pool first and then delivering
    // what the jobs posted keeps leftovers from running into the next test.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

void TestFilmstripTileCache::emptyPathQueuesNothing()
{
    FilmstripTileCache cache;
    auto fake = installFake(cache, files_->path());
    QCOMPARE(cache.tile(QString(), 0, 1), QString());
    QCOMPARE(FilmstripTileCacheTestAccess(cache).queued(), 0);
    // Gives a wrongly scheduled batch time to run, so that the empty list below means something.
    QTest::qWait(30);
    QVERIFY(fake->takenBatches().isEmpty());
}

void TestFilmstripTileCache::existingFileIsRememberedWithoutBatch()
{
    FilmstripTileCache cache;
    auto fake = installFake(cache, files_->path());
    const QString file = fake->tilePath("a.mp4", 2, 4);
    touch(file);

    QCOMPARE(cache.tile("a.mp4", 2, 4), file);
    // Remembered: the disk is not looked at again.
    QVERIFY(QFile::remove(file));
    QCOMPARE(cache.tile("a.mp4", 2, 4), file);
    QTest::qWait(30);
    QVERIFY(fake->takenBatches().isEmpty());
    QCOMPARE(FilmstripTileCacheTestAccess(cache).pending(), 0);
}

void TestFilmstripTileCache::missingTileIsQueuedOnce()
{
    FilmstripTileCache cache;
    auto fake = installFake(cache, files_->path());
    QCOMPARE(cache.tile("a.mp4", 0, 9), QString());
    QCOMPARE(cache.tile("a.mp4", 0, 9), QString());
    QCOMPARE(FilmstripTileCacheTestAccess(cache).queued(), 1);
    QVERIFY(waitIdle(cache));

    const QList<Batch> batches = fake->takenBatches();
    QCOMPARE(batches.size(), 1);
    QCOMPARE(batches.first().indices, QList<qint64>{9});
    // The fake writes no file, so this path can only come from the index the batch reported as
    // made.
    QCOMPARE(cache.tile("a.mp4", 0, 9), fake->tilePath("a.mp4", 0, 9));
}

void TestFilmstripTileCache::queueDropsOldestBeyond256()
{
    FilmstripTileCache cache;
    auto fake = installFake(cache, files_->path());
    // 257 requests, 0 to 256, are one more than the queue holds, so index 0, the oldest, falls
    // out. The counts are read before the event loop runs, while nothing has been taken from the
    // queue yet.
    for (qint64 i = 0; i <= 256; ++i)
        QCOMPARE(cache.tile("a.mp4", 1, i), QString());
    QCOMPARE(FilmstripTileCacheTestAccess(cache).queued(), 256);
    QCOMPARE(FilmstripTileCacheTestAccess(cache).pending(), 256);
    QVERIFY(waitIdle(cache));

    QList<qint64> served;
    for (const Batch& batch : fake->takenBatches())
        served += batch.indices;
    // Batches take the newest first, so the indices arrive out of order and are sorted before the
    // comparison with 1 to 256.
    std::sort(served.begin(), served.end());
    QCOMPARE(served, range(1, 257));

    // The dropped tile is no longer pending: asking again queues it anew.
    QCOMPARE(cache.tile("a.mp4", 1, 0), QString());
    QVERIFY(waitIdle(cache));
    QCOMPARE(fake->takenBatches().last().indices, QList<qint64>{0});
}

void TestFilmstripTileCache::newestRequestPicksPathAndLevel()
{
    FilmstripTileCache cache;
    auto fake = installFake(cache, files_->path());
    for (qint64 i : {1, 2, 3})
        cache.tile("A.mp4", 2, i);
    // B is asked for last, so it is served first and alone, although A has waited longer. A then
    // follows with its own indices newest first.
    cache.tile("B.mp4", 0, 7);
    QVERIFY(waitIdle(cache));

    const QList<Batch> batches = fake->takenBatches();
    QCOMPARE(batches.size(), 2);
    QCOMPARE(batches.at(0).path, QString("B.mp4"));
    QCOMPARE(batches.at(0).level, 0);
    QCOMPARE(batches.at(0).indices, QList<qint64>{7});
    QCOMPARE(batches.at(1).path, QString("A.mp4"));
    QCOMPARE(batches.at(1).level, 2);
    QCOMPARE(batches.at(1).indices, (QList<qint64>{3, 2, 1}));
}

void TestFilmstripTileCache::batchTakesAtMost24NewestFirst()
{
    FilmstripTileCache cache;
    auto fake = installFake(cache, files_->path());
    QSignalSpy ready(&cache, &FilmstripTileCache::tileReady);
    for (qint64 i = 0; i < 30; ++i)
        cache.tile("a.mp4", 5, i);
    QVERIFY(waitIdle(cache));

    const QList<Batch> batches = fake->takenBatches();
    QCOMPARE(batches.size(), 2);
    // Of the 30 requests the first batch takes 29 down to 6, which is 24 tiles, and the second the
    // remaining 5 down to 0.
    QCOMPARE(batches.at(0).indices, range(29, 5, -1));
    QCOMPARE(batches.at(1).indices, range(5, -1, -1));
    // The signal is sent once per batch, not once per tile.
    QCOMPARE(ready.size(), 2);
    QCOMPARE(ready.at(0).at(0).toString(), QString("a.mp4"));
}

void TestFilmstripTileCache::partialBatchIsOneSuccess()
{
    FilmstripTileCache cache;
    auto fake = installFake(cache, files_->path());
    // The batch asks for 7 6 5 4 3 2 1 0 and only the first five are reported made, so 7 to 3
    // succeed. Some tiles missing must not count as a failed batch.
    fake->answer = [](const Batch& batch) { return batch.indices.mid(0, 5); };
    QSignalSpy ready(&cache, &FilmstripTileCache::tileReady);
    for (qint64 i = 0; i < 8; ++i)
        cache.tile("p.mp4", 0, i);
    QVERIFY(waitIdle(cache));
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.first().first().toString(), QString("p.mp4"));

    // Delivered newest first: 7..3 are known, 2..0 are asked for again.
    for (qint64 i = 3; i < 8; ++i)
        QCOMPARE(cache.tile("p.mp4", 0, i), fake->tilePath("p.mp4", 0, i));
    for (qint64 i = 0; i < 3; ++i)
        QCOMPARE(cache.tile("p.mp4", 0, i), QString());
    QCOMPARE(FilmstripTileCacheTestAccess(cache).queued(), 3);
    QVERIFY(waitIdle(cache));
    QCOMPARE(fake->takenBatches().last().indices, (QList<qint64>{2, 1, 0}));
}

void TestFilmstripTileCache::threeEmptyBatchesInARowKillPath()
{
    FilmstripTileCache cache;
    auto fake = installFake(cache, files_->path());
    bool deliver = false;
    fake->answer = [&deliver](const Batch& batch) { return deliver ? batch.indices : QList<qint64>(); };
    const QString known = fake->tilePath("p.mp4", 0, 100);
    touch(known);
    QCOMPARE(cache.tile("p.mp4", 0, 100), known);

    // One batch after another: fail, fail, success, fail, fail keeps the path alive.
    const auto runBatch = [&](qint64 index, bool success) {
        deliver = success;
        // Alternates between levels 3 and -1, which shows that failures are counted per path and
        // not per level.
        cache.tile("p.mp4", index % 2 ? 3 : -1, index);
        return waitIdle(cache);
    };
    qint64 index = 0;
    // The run of failures goes 1, 2, back to 0 on the success, then 1, 2: one short of the three
    // that kill the path.
    for (bool success : {false, false, true, false, false})
        QVERIFY(runBatch(index++, success));
    QVERIFY(!FilmstripTileCacheTestAccess(cache).isDead("p.mp4"));
    QCOMPARE(cache.tile("p.mp4", 0, 100), known);

    QVERIFY(runBatch(index++, false));
    QVERIFY(FilmstripTileCacheTestAccess(cache).isDead("p.mp4"));
    const qsizetype batches = fake->takenBatches().size();
    // A dead path gives nothing even for a tile that was known and whose file still exists, and
    // new indices are not queued.
    QCOMPARE(cache.tile("p.mp4", 0, 100), QString());
    QCOMPARE(cache.tile("p.mp4", 0, 500), QString());
    QCOMPARE(FilmstripTileCacheTestAccess(cache).queued(), 0);
    QTest::qWait(30);
    QCOMPARE(fake->takenBatches().size(), batches);

    // Other paths are unaffected.
    deliver = true;
    cache.tile("q.mp4", 0, 1);
    QVERIFY(waitIdle(cache));
    QCOMPARE(cache.tile("q.mp4", 0, 1), fake->tilePath("q.mp4", 0, 1));
}

// A source that opens but whose batches make nothing (times past its end) is asked again later.
void TestFilmstripTileCache::emptyBatchesOfAnOpeningSourceKeepIt()
{
    FilmstripTileCache cache;
    auto fake = installFake(cache, files_->path());
    fake->answer = [](const Batch&) { return QList<qint64>(); };
    // With this answer five empty batches in a row leave the path alive, whereas three were enough
    // in the test above.
    FilmstripTileCacheTestAccess(cache).setOpensVideo([](const QString&) { return true; });
    const QString known = fake->tilePath("p.mp4", 0, 100);
    touch(known);
    QCOMPARE(cache.tile("p.mp4", 0, 100), known);
    for (qint64 index = 0; index < 5; ++index) {
        cache.tile("p.mp4", 0, index);
        QVERIFY(waitIdle(cache));
    }
    QVERIFY(!FilmstripTileCacheTestAccess(cache).isDead("p.mp4"));
    QCOMPARE(cache.tile("p.mp4", 0, 100), known);
    QCOMPARE(cache.tile("p.mp4", 0, 1), QString());
    QCOMPARE(FilmstripTileCacheTestAccess(cache).queued(), 1);
}

void TestFilmstripTileCache::pruneAfterMoreThan511Tiles()
{
    FilmstripTileCache cache;
    auto fake = installFake(cache, files_->path());
    // The fake may report more tiles than were asked for, which reaches the threshold in two
    // batches: 500 tiles, then 12, make 512, the first count above 511.
    fake->answer = [](const Batch& batch) { return batch.indices.first() == 0 ? range(0, 500) : range(1000, 1012); };
    const QString onDisk = fake->tilePath("p.mp4", 0, 7);
    touch(onDisk);

    cache.tile("p.mp4", 0, 0);
    QVERIFY(waitIdle(cache));
    QCOMPARE(cache.tile("p.mp4", 0, 7), onDisk);
    QVERIFY(fake->prunes().isEmpty());

    cache.tile("p.mp4", 0, 1000);
    QVERIFY(waitIdle(cache));
    // Retried rather than checked at once, since the tiles are forgotten only after the prune, a
    // job of its own that waitIdle does not cover.
    QTRY_COMPARE(FilmstripTileCacheTestAccess(cache).known(), 0);
    // The limit passed is 128 * 1024 * 1024 bytes.
    QCOMPARE(fake->prunes(), QList<qint64>{134217728});

    // Forgotten after the prune: a tile still on disk is found again, one that is gone is made again.
    QCOMPARE(cache.tile("p.mp4", 0, 7), onDisk);
    // Tile 8 was reported in the first answer but never written to disk, so once forgotten it has
    // to be queued.
    QCOMPARE(cache.tile("p.mp4", 0, 8), QString());
    QCOMPARE(FilmstripTileCacheTestAccess(cache).queued(), 1);
    QVERIFY(waitIdle(cache));
    // This batch reports another 12 tiles without a second prune, so counting starts again after
    // one.
    QCOMPARE(fake->prunes().size(), 1);
}

void TestFilmstripTileCache::levelSignIsPartOfKey()
{
    QCOMPARE(FilmstripTileCacheTestAccess::keyFor("/m/a.mp4", -3, 5), QString("/m/a.mp4|-3|5"));
    QCOMPARE(FilmstripTileCacheTestAccess::keyFor("/m/a.mp4", 3, 5), QString("/m/a.mp4|3|5"));

    FilmstripTileCache cache;
    auto fake = installFake(cache, files_->path());
    cache.tile("a.mp4", -3, 5);
    cache.tile("a.mp4", 3, 5);
    QCOMPARE(FilmstripTileCacheTestAccess(cache).queued(), 2);
    QVERIFY(waitIdle(cache));
    const QList<Batch> batches = fake->takenBatches();
    // Same path and index but two levels: the requests are neither merged as duplicates nor put in
    // one batch.
    QCOMPARE(batches.size(), 2);
    QCOMPARE(batches.at(0).level, 3);
    QCOMPARE(batches.at(1).level, -3);
}

// A batch and a prune still running when the cache goes away finish without reaching it.
void TestFilmstripTileCache::destroyWhileJobsRun()
{
    auto cache = std::make_unique<FilmstripTileCache>();
    auto fake = installFake(*cache, files_->path());
    // Index 1 is answered with 600 tiles, enough for its result alone to start a prune.
    fake->answer = [](const Batch& batch) { return batch.indices.first() == 1 ? range(0, 600) : batch.indices; };
    cache->tile("p.mp4", 0, 1);
    QTRY_COMPARE(fake->takenBatches().size(), 1);
    // Set only once the first batch is recorded, so that one finishes quickly and the jobs after
    // it are slow enough to be caught running.
    fake->batchDelayMs = 300;
    fake->pruneDelayMs = 300;
    cache->tile("p.mp4", 0, 1000);

    // The first batch's result starts the prune and the second batch.
    QTRY_COMPARE(fake->prunes().size(), 1);
    QTRY_COMPARE(fake->started(), 2);
    QCOMPARE(fake->takenBatches().size(), 1);
    // Here the second batch has started but is not yet recorded, so the cache is destroyed in the
    // middle of a job.
    cache.reset();

    QThreadPool::globalInstance()->waitForDone();
    // Delivers whatever the finished jobs posted, so a call into the destroyed cache would show up
    // here.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(fake->takenBatches().size(), 2);
    // Taken only after takenBatches has returned, as that function locks the same mutex.
    const std::lock_guard lock(fake->mutex);
    QCOMPARE(fake->pruneFinished, 1);
}

void TestFilmstripTileCache::realTileArrivesWithSignal()
{
    const QString video = TestMedia::make(QStringLiteral("tilecache-grey-4s.mp4"),
                                          {"-f", "lavfi", "-i", "color=gray:s=160x90:r=10:d=4", "-c:v", "libx264",
                                           "-preset", "ultrafast", "-g", "10", "-pix_fmt", "yuv420p"});
    QVERIFY(!video.isEmpty());
    FilmstripTileCache cache;
    QSignalSpy ready(&cache, &FilmstripTileCache::tileReady);
    QCOMPARE(cache.tile(video, 0, 2), QString());
    QVERIFY(ready.wait(5000));
    QCOMPARE(ready.first().first().toString(), video);

    const QString file = cache.tile(video, 0, 2);
    // Also shows that the redirected cache folder is the one in use.
    QVERIFY(file.startsWith(home_->path()));
    QCOMPARE(QImageReader(file).format(), QByteArray("jpeg"));
    // The 160 x 90 picture at 120 wide would be 67.5 high; the tile is expected at 68.
    QCOMPARE(QImage(file).size(), QSize(120, 68));
}

QTEST_MAIN(TestFilmstripTileCache)
#include "tst_filmstriptilecache.moc"
