/*
 * Answers tile lookups from memory or disk and has missing tiles made in the background. A miss
 * goes from `tile` into the queue, `scheduleBatch` posts `runBatch`, and its pool job posts
 * `applyBatch` back to the cache's thread, which records the results and schedules the next batch.
 * The containers and flags need no lock because pool jobs work on copies and touch the cache only
 * through calls posted by the link.
 */
#include "media/FilmstripTileCache.h"

#include "media/FilmstripTileCacheLink.h"
#include "media/MediaThumbnail.h"
#include "thread/QueuedCall.h"

#include <QFile>
#include <QThreadPool>
#include <QTimer>

namespace ornik {

namespace {

constexpr qsizetype kMaxQueued = 256;
constexpr int kMaxBatchTiles = 24;
constexpr int kDeadAfterFailures = 3;
constexpr int kTilesBeforePrune = 511;
constexpr qint64 kPruneLimitBytes = 134217728; // 128 MiB
constexpr int kJobPriority = 0;

} // namespace

FilmstripTileCache::FilmstripTileCache(QObject* parent)
    : QObject(parent)
    , generator{&MediaThumbnail::tilePath, &MediaThumbnail::generateTiles, &MediaThumbnail::pruneTileCache,
                &MediaThumbnail::opensVideo}
    , link(std::make_shared<FilmstripTileCacheLink>(this))
{
}

FilmstripTileCache::~FilmstripTileCache() { link->cut(); }

QString FilmstripTileCache::keyFor(const QString& path, int level, qint64 index)
{
    return path + QLatin1Char('|') + QString::number(level) + QLatin1Char('|') + QString::number(index);
}

QString FilmstripTileCache::tile(const QString& path, int level, qint64 index)
{
    if (path.isEmpty() || deadPaths.contains(path))
        return {};
    const QString key = keyFor(path, level, index);
    // A remembered tile is returned without another look at the disk, which is why a prune has to
    // clear this table.
    if (const auto known = knownTiles.constFind(key); known != knownTiles.constEnd())
        return known.value();
    if (pendingKeys.contains(key))
        return {};

    const QString file = generator.tilePath(path, level, index);
    if (!file.isEmpty() && QFile::exists(file)) {
        knownTiles.insert(key, file);
        return file;
    }

    pendingKeys.insert(key);
    queue.append(Request{path, level, index});
    // Drops the oldest requests, so a 257th pushes out the first. Its key must leave `pendingKeys`
    // too, or that tile could not be queued again.
    while (queue.size() > kMaxQueued) {
        const Request dropped = queue.takeFirst();
        pendingKeys.remove(keyFor(dropped.path, dropped.level, dropped.index));
    }
    scheduleBatch();
    return {};
}

void FilmstripTileCache::scheduleBatch()
{
    if (running || scheduled || queue.isEmpty())
        return;
    scheduled = true;
    // Waiting for the event loop lets requests made in one go share a batch; `scheduled` keeps it
    // to one posted call.
    QTimer::singleShot(0, this, [this] { runBatch(); });
}

void FilmstripTileCache::runBatch()
{
    scheduled = false;
    if (running || queue.isEmpty())
        return;

    const QString path = queue.constLast().path;
    const int level = queue.constLast().level;
    QList<qint64> indices;
    // Walks from the newest entry down, so removeAt shifts only entries already visited. With A5,
    // B1, A6 queued at one level, the batch is A with indices 6, 5, and B1 stays.
    for (qsizetype i = queue.size() - 1; i >= 0 && indices.size() < kMaxBatchTiles; --i) {
        const Request& request = queue.at(i);
        if (request.level == level && request.path == path) {
            indices.append(request.index);
            queue.removeAt(i);
        }
    }

    running = true;
    // The job copies the functions and the shared link, so it can outlive the cache; `self` is
    // used only inside the posted call.
    startOnPool(
        QThreadPool::globalInstance(),
        [self = this, generateTiles = generator.generateTiles, opensVideo = generator.opensVideo, link = link, path,
         level, indices] {
            const QList<qint64> generated = generateTiles(path, level, indices);
            // A source that opens but gave no tile (times past its end, a broken stretch) stays alive.
            const bool opens = !generated.isEmpty() || opensVideo(path);
            // Runs on the cache's thread, and only while the cache exists.
            link->post([self, path, level, generated, indices, opens] {
                self->applyBatch(path, level, generated, indices, opens);
            });
        },
        kJobPriority);
}

void FilmstripTileCache::applyBatch(const QString& path, int level, const QList<qint64>& generated,
                                    const QList<qint64>& requested, bool opens)
{
    running = false;
    // Clears all requested keys, including tiles that were not made, so those can be asked for
    // again.
    for (qint64 index : requested)
        pendingKeys.remove(keyFor(path, level, index));
    for (qint64 index : generated)
        knownTiles.insert(keyFor(path, level, index), generator.tilePath(path, level, index));

    // One batch whose source opens restarts the count; the third failure in a row marks the path
    // dead, and `tile` then returns "" for it.
    if (opens)
        failedBatches.remove(path);
    else if (++failedBatches[path] >= kDeadAfterFailures)
        deadPaths.insert(path);
    // Emitted after the tables are updated, so a slot calling `tile` gets the new files at once.
    if (!generated.isEmpty())
        emit tileReady(path);

    const qint64 delivered = qint64(tilesSincePrune) + generated.size();
    // From 500, a batch of 11 gives 511 and no prune; 12 gives 512 and starts one.
    if (delivered > kTilesBeforePrune) {
        tilesSincePrune = 0;
        startPrune();
    } else {
        tilesSincePrune = int(delivered);
    }
    scheduleBatch();
}

void FilmstripTileCache::startPrune()
{
    startOnPool(
        QThreadPool::globalInstance(),
        [self = this, pruneTileCache = generator.pruneTileCache, link = link] {
            pruneTileCache(kPruneLimitBytes);
            // The prune may have deleted remembered files: forget them all.
            link->post([self] { self->knownTiles.clear(); });
        },
        kJobPriority);
}

} // namespace ornik
