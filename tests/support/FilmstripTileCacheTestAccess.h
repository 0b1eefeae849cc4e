/*
 * Replaces the functions that a FilmstripTileCache's generator calls, so tests can run its queue
 * without real files, and reads the sizes of its queue and key sets to follow a tile through them.
 */
#pragma once

#include "media/FilmstripTileCache.h"

// Puts fake file operations in place of a FilmstripTileCache's MediaThumbnail calls and reads its
// state, for the media tests. Set the fakes before the first tile() call.
class FilmstripTileCacheTestAccess
{
public:
    using TilePath = std::function<QString(const QString&, int, qint64)>;
    using GenerateTiles = std::function<QList<qint64>(const QString&, int, const QList<qint64>&)>;
    using PruneTileCache = std::function<void(qint64)>;

    explicit FilmstripTileCacheTestAccess(ornik::FilmstripTileCache& cache) : cache_(cache) {}

    // The function is moved into the cache, so whatever a fake captures by reference must live as
    // long as the cache may call it.
    void setTilePath(TilePath f) { cache_.generator.tilePath = std::move(f); }
    void setGenerateTiles(GenerateTiles f) { cache_.generator.generateTiles = std::move(f); }
    void setPruneTileCache(PruneTileCache f) { cache_.generator.pruneTileCache = std::move(f); }
    void setOpensVideo(std::function<bool(const QString&)> f) { cache_.generator.opensVideo = std::move(f); }

    static QString keyFor(const QString& path, int level, qint64 index)
    {
        return ornik::FilmstripTileCache::keyFor(path, level, index);
    }
    qsizetype queued() const { return cache_.queue.size(); }
    qsizetype pending() const { return cache_.pendingKeys.size(); }
    qsizetype known() const { return cache_.knownTiles.size(); }
    bool isDead(const QString& path) const { return cache_.deadPaths.contains(path); }
    // Both flags count: a pass that is scheduled but has not started is still work to come, so
    // waiting on `running` alone could end too early.
    bool isIdle() const { return !cache_.running && !cache_.scheduled; }

private:
    ornik::FilmstripTileCache& cache_;
};
