#pragma once

#include "model/Effect.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

namespace ornik {

// The configured filter graphs of the clips' FFmpeg effect runs, one per key (a clip and the run's place
// in its effect list), process-wide. A graph is rebuilt only when the run's effects, their parameters or
// their catalog entries change, or the picture size does; a refused filter text is logged once per key,
// not on every frame nor again when the graph is rebuilt for another size. At most kLimit graphs are kept, the least recently used goes.
//
// Thread: any. The lock is held only to look up, check and store; filtering runs outside it. A graph in
// use by one thread is not shared: a second thread on the same key at once builds its own.
class FilterGraphCache
{
public:
    static FilterGraphCache& instance();

    // The picture through the filter graph of the FFmpeg effects `run`, kept under `key`; the picture
    // unchanged when no effect has usable filter text or the graph fails. RGBA8888 when filtered.
    QImage apply(const QString& key, const QImage& picture, const QList<ornik::Effect>& run);

    // Graphs configured since start, for tests.
    int graphsBuilt() const;

    static constexpr int kLimit = 32;

    ~FilterGraphCache();

private:
    FilterGraphCache();
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace ornik
