#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <utility>

namespace ornik {

struct WaveformBatchGuard;

// Waveform peaks of media files at 100 peaks per second, held in blocks of 30 seconds (3000 peaks)
// per file. `range` answers at once from memory, with -1 where peaks are missing, and queues the
// missing blocks; one batch job at a time on the global thread pool decodes the consecutive run of
// blocks around the newest request, and `rangeReady` names the path once its peaks are in.
// Thread: everything runs on the thread that owns the cache; batch jobs touch no member.
class WaveformBlockCache : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPeaksPerSecond = 100;
    static constexpr int kBlockPeaks = 3000;
    static constexpr double kBlockSeconds = 30.0;
    static constexpr int kMaxCount = 8192;
    static constexpr int kMaxQueued = 512;
    static constexpr int kMaxRunBlocks = 16;

    explicit WaveformBlockCache(QObject* parent = nullptr);
    // Drops the result of a batch still running; does not wait for it.
    ~WaveformBlockCache() override;

    // `count` values (at most 8192) across [startSeconds, startSeconds + durationSeconds) of the
    // source, each the largest available peak in its share of the window, or -1 when none is there
    // yet. A negative start counts as 0 and keeps the window's length. Never decodes or reads a file.
    // Blocks past the end of the file's audio, once a batch has learnt it, are never queued; before
    // that a call queues at most the last 512 blocks of its window.
    QList<float> range(const QString& path, double startSeconds, double durationSeconds, int count);

signals:
    void rangeReady(const QString& sourcePath);

private:
    static QString keyFor(const QString& path, int block);
    void scheduleBatch();
    void runBatch();
    void applyBatch(const QString& path, int firstBlock, const QList<QList<float>>& chunks,
                    const QList<int>& blockList, double probedSeconds);
    // Blocks of `path` from this one on lie past the end of its audio; INT_MAX while that is unknown.
    int endBlock(const QString& path) const;

    QHash<QString, QList<float>> blocks;
    QHash<QString, double> audioSeconds; // per path, once a batch has probed it; below 0: unknown
    QHash<QString, int> storedEnd;       // per path, one past the highest block stored
    QSet<QString> pendingKeys;
    QList<std::pair<QString, int>> queue; // oldest first
    bool running = false;
    bool scheduled = false;
    // Shared with the batch job; disarmed by the destructor so a late result is dropped.
    std::shared_ptr<WaveformBatchGuard> batchGuard;
};

} // namespace ornik
