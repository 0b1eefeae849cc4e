#include "media/WaveformBlockCache.h"

#include "media/WaveformRangeDecoder.h"
#include "thread/QueuedCall.h"

#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

namespace ornik {

// Lets a batch job hand its result to the cache that started it, or drop it once that cache is gone.
struct WaveformBatchGuard
{
    std::mutex mutex;
    WaveformBlockCache* cache = nullptr; // guarded by mutex; null once the cache is destroyed
};

namespace {
// Windows ending beyond this many peaks are refused, so block numbers stay well inside int.
constexpr double kMaxPeakEnd = double(1 << 30) * WaveformBlockCache::kBlockPeaks;
} // namespace

WaveformBlockCache::WaveformBlockCache(QObject* parent)
    : QObject(parent)
    , batchGuard(std::make_shared<WaveformBatchGuard>())
{
    batchGuard->cache = this;
}

WaveformBlockCache::~WaveformBlockCache()
{
    // A job that has not posted yet will not post; one already posted is removed with our events.
    std::lock_guard lock(batchGuard->mutex);
    batchGuard->cache = nullptr;
}

QString WaveformBlockCache::keyFor(const QString& path, int block)
{
    return path + QLatin1Char('|') + QString::number(block);
}

QList<float> WaveformBlockCache::range(const QString& path, double startSeconds, double durationSeconds, int count)
{
    if (path.isEmpty() || !(durationSeconds > 0.0) || count < 1)
        return {};
    count = std::min(count, kMaxCount);

    // Window in peaks; a negative start counts as 0 and the window keeps its length.
    std::int64_t first = 0;
    double end = durationSeconds * kPeaksPerSecond;
    if (startSeconds > 0.0) {
        first = std::int64_t(std::floor(startSeconds * kPeaksPerSecond));
        end = (startSeconds + durationSeconds) * kPeaksPerSecond;
    }
    if (!(std::ceil(end) <= kMaxPeakEnd))
        return {};
    const std::int64_t last = std::int64_t(std::ceil(end)) - 1;
    if (last < first)
        return {};

    // Only blocks within the file's audio; while its length is unknown, the last 512 of the window
    // (the ones the queue's cap would keep), so that one call never makes more.
    const int firstBlock = int(first / kBlockPeaks);
    const int lastBlock = std::min(int(last / kBlockPeaks), endBlock(path) - 1);
    bool queued = false;
    for (int b = std::max(firstBlock, lastBlock - (kMaxQueued - 1)); b <= lastBlock; ++b) {
        const QString key = keyFor(path, b);
        if (!blocks.contains(key) && !pendingKeys.contains(key)) {
            pendingKeys.insert(key);
            queue.append({path, b});
            queued = true;
        }
    }

    // Each value is the largest available peak of its share; a block is looked up only when the
    // walk enters it.
    QList<float> values(count, -1.0f);
    const std::int64_t span = last - first + 1;
    std::int64_t blockStart = -1; // first peak of the block looked up last
    const float* blockPeaks = nullptr;
    std::int64_t blockAvailable = 0; // peaks stored for that block
    // Peaks from here on are in no stored block, so no lookup is made for them.
    const std::int64_t storedPeakEnd = std::int64_t(storedEnd.value(path, 0)) * kBlockPeaks;
    float* out = values.data();
    std::int64_t e = 0; // value j starts where value j - 1 ended (the same expression)
    for (int j = 0; j < count; ++j) {
        const std::int64_t s = e;
        e = std::int64_t(double(j + 1) * double(span) / double(count));
        std::int64_t p = first + s;
        const std::int64_t q = e > s ? first + e - 1 : p;
        float best = -1.0f;
        const std::int64_t lastStored = std::min(q, storedPeakEnd - 1);
        while (p <= lastStored) {
            if (blockStart < 0 || p < blockStart || p >= blockStart + kBlockPeaks) {
                const int block = int(p / kBlockPeaks);
                blockStart = std::int64_t(block) * kBlockPeaks;
                const auto it = blocks.constFind(keyFor(path, block));
                blockPeaks = it == blocks.constEnd() ? nullptr : it->constData();
                blockAvailable = it == blocks.constEnd() ? 0 : it->size();
            }
            const std::int64_t blockLast = std::min(lastStored, blockStart + kBlockPeaks - 1);
            const std::int64_t from = p - blockStart;
            const std::int64_t to = std::min(blockLast - blockStart + 1, blockAvailable);
            for (std::int64_t i = from; i < to; ++i)
                best = std::max(best, blockPeaks[i]);
            p = blockLast + 1;
        }
        out[j] = best;
    }

    if (queued) {
        while (queue.size() > kMaxQueued) {
            const auto oldest = queue.takeFirst();
            pendingKeys.remove(keyFor(oldest.first, oldest.second));
        }
        scheduleBatch();
    }
    return values;
}

void WaveformBlockCache::scheduleBatch()
{
    if (running || scheduled || queue.isEmpty())
        return;
    scheduled = true;
    QTimer::singleShot(0, this, [this] { runBatch(); });
}

void WaveformBlockCache::runBatch()
{
    scheduled = false;
    if (running || queue.isEmpty())
        return;

    // The newest request anchors the batch; gather queued blocks of its path within +-16 of it,
    // newest first, up to 16 of them.
    const QString path = queue.constLast().first;
    const int anchor = queue.constLast().second;
    std::array<bool, 2 * kMaxRunBlocks + 1> near{};
    int collected = 0;
    for (auto it = queue.crbegin(); it != queue.crend() && collected < kMaxRunBlocks; ++it) {
        const int offset = it->second - anchor;
        if (offset < -kMaxRunBlocks || offset > kMaxRunBlocks || it->first != path)
            continue;
        bool& seen = near[std::size_t(offset + kMaxRunBlocks)];
        if (!seen) {
            seen = true;
            ++collected;
        }
    }
    auto collectedAt = [&](int block) {
        const int offset = block - anchor;
        return offset >= -kMaxRunBlocks && offset <= kMaxRunBlocks && near[std::size_t(offset + kMaxRunBlocks)];
    };

    // The consecutive run through the anchor; collected blocks outside it stay queued.
    int first = anchor;
    while (collectedAt(first - 1))
        --first;
    int last = anchor;
    while (collectedAt(last + 1))
        ++last;

    QList<int> blockList;
    blockList.reserve(last - first + 1);
    for (int b = first; b <= last; ++b) {
        blockList.append(b);
        pendingKeys.remove(keyFor(path, b));
    }
    queue.removeIf([&](const std::pair<QString, int>& request) {
        return request.second >= first && request.second <= last && request.first == path;
    });

    running = true;
    const double startSeconds = first * kBlockSeconds;
    const double endSeconds = (last + 1) * kBlockSeconds;
    // The first batch of a path also learns the length of its audio.
    const auto known = audioSeconds.constFind(path);
    WaveformRangeDecoder::LengthFunction lengthOf;
    if (known == audioSeconds.constEnd())
        lengthOf = WaveformRangeDecoder::currentLength();
    startOnPool(
        QThreadPool::globalInstance(),
        [guard = batchGuard, decode = WaveformRangeDecoder::current(), lengthOf, path, first, startSeconds,
         endSeconds, blockList] {
            const double probed = lengthOf ? lengthOf(path) : std::nan("");
            // A run wholly past the end of the audio decodes nothing.
            QList<float> peaks;
            if (!(probed >= 0.0 && startSeconds >= probed))
                peaks = decode(path, startSeconds, endSeconds, kPeaksPerSecond);
            QList<QList<float>> chunks;
            for (qsizetype i = 0; kBlockPeaks * i < peaks.size() && i < blockList.size(); ++i)
                chunks.append(peaks.mid(kBlockPeaks * i, kBlockPeaks));

            std::lock_guard lock(guard->mutex);
            if (WaveformBlockCache* cache = guard->cache) {
                queueOnObject(cache, [cache, path, first, chunks, blockList, probed] {
                    cache->applyBatch(path, first, chunks, blockList, probed);
                });
            }
        });
}

int WaveformBlockCache::endBlock(const QString& path) const
{
    const double seconds = audioSeconds.value(path, -1.0);
    if (!(seconds >= 0.0))
        return std::numeric_limits<int>::max();
    // A block that starts before the end holds some of the audio.
    return int(std::min(std::ceil(seconds / kBlockSeconds), double(std::numeric_limits<int>::max())));
}

void WaveformBlockCache::applyBatch(const QString& path, int firstBlock, const QList<QList<float>>& chunks,
                                    const QList<int>& blockList, double probedSeconds)
{
    running = false;
    // The end of the audio: the probed length, and at the latest the start of a run that decoded
    // nothing. A new end drops what was queued past it; the caller is told to ask again, so that a
    // window queued only past the end gets the blocks within the file.
    const double known = audioSeconds.value(path, -1.0);
    double bound = known;
    if (probedSeconds >= 0.0 && !(known >= 0.0))
        bound = probedSeconds;
    if (chunks.isEmpty())
        bound = bound >= 0.0 ? std::min(bound, firstBlock * kBlockSeconds) : firstBlock * kBlockSeconds;
    if (!audioSeconds.contains(path))
        audioSeconds.insert(path, -1.0); // probed once, whatever it found
    bool droppedPastEnd = false;
    if (bound != known) {
        audioSeconds.insert(path, bound);
        const int end = endBlock(path);
        droppedPastEnd = queue.removeIf([&](const std::pair<QString, int>& request) {
            if (request.first != path || request.second < end)
                return false;
            pendingKeys.remove(keyFor(request.first, request.second));
            return true;
        }) > 0;
    }

    // Blocks past the end are never queued again, so they are not kept either.
    const int end = endBlock(path);
    int stored = storedEnd.value(path, 0);
    for (qsizetype i = 0; i < chunks.size() && firstBlock + int(i) < end; ++i) {
        blocks.insert(keyFor(path, firstBlock + int(i)), chunks[i]);
        stored = std::max(stored, firstBlock + int(i) + 1);
    }
    for (const int b : blockList) {
        const QString key = keyFor(path, b);
        if (b < end && !blocks.contains(key)) {
            blocks.insert(key, QList<float>());
            stored = std::max(stored, b + 1);
        }
    }
    storedEnd.insert(path, stored);
    if (!chunks.isEmpty() || (droppedPastEnd && end > 0))
        emit rangeReady(path);
    scheduleBatch();
}

} // namespace ornik
