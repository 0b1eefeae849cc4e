#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class FilmstripTileCacheTestAccess;

namespace ornik {

class FilmstripTileCacheLink;

// Request service in front of the timeline's filmstrip tile files (MediaThumbnail). tile() answers at
// once from memory or one existence check; missing tiles are queued and made in batches on the global
// thread pool, newest request first, one batch of one source and level at a time.
//
// Thread: every member is used only on the thread that owns the cache (the GUI thread). Pool jobs get
// copies of what they need and reach the cache only by queued calls through a link the destructor
// cuts, so a job finishing after the cache is gone drops its result.
class FilmstripTileCache : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString path; // as the caller passed it
        int level = 0;
        qint64 index = 0;
    };

    explicit FilmstripTileCache(QObject* parent = nullptr);
    // Neither waits for nor cancels running jobs; their results are dropped.
    ~FilmstripTileCache() override;

    // File of the tile when it is known to exist, else "" (and the tile is queued). Never decodes.
    QString tile(const QString& path, int level, qint64 index);

signals:
    // Once per finished batch that delivered at least one tile.
    void tileReady(const QString& sourcePath);

private:
    friend class ::FilmstripTileCacheTestAccess;

    // The file operations the batches use; tests put fakes in their place. Called on pool threads
    // (tilePath also on the owner thread), so they must be safe to call from any thread.
    struct Generator
    {
        std::function<QString(const QString& path, int level, qint64 index)> tilePath;
        std::function<QList<qint64>(const QString& path, int level, const QList<qint64>& indices)> generateTiles;
        std::function<void(qint64 maxBytes)> pruneTileCache;
        std::function<bool(const QString& path)> opensVideo;
    };

    static QString keyFor(const QString& path, int level, qint64 index);

    void scheduleBatch();
    void runBatch();
    // `opens`: whether the source opened; only batches of sources that do not open count as failures.
    void applyBatch(const QString& path, int level, const QList<qint64>& generated, const QList<qint64>& requested,
                    bool opens);
    void startPrune();

    QHash<QString, QString> knownTiles;   // tile key -> tile file, for tiles known to be on disk
    QSet<QString> deadPaths;              // source paths no tile is requested for any more
    QHash<QString, int> failedBatches;    // source path -> batches in a row whose source did not open
    QSet<QString> pendingKeys;            // keys of queued tiles and of the running batch
    QList<Request> queue;                 // waiting requests, oldest first, at most 256
    bool running = false;                 // a batch job is on the thread pool
    bool scheduled = false;               // runBatch is posted and has not started yet
    int tilesSincePrune = 0;              // tiles delivered since the last prune job started

    Generator generator;
    std::shared_ptr<FilmstripTileCacheLink> link;
};

} // namespace ornik
