#pragma once

#include "media/FfmpegPtr.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

struct AVFilterContext;

namespace ornik {

// One configured libavfilter graph for RGBA pictures of one size: "[in] <chain> [out]" between a buffer
// source ("in": RGBA, time base 1/30, square pixels) and a buffer sink ("out"). Owns the graph; not
// copyable. Thread: one at a time; a graph may be kept and used again by another thread afterwards.
class CpuFilterGraph
{
public:
    CpuFilterGraph() = default;
    CpuFilterGraph(const CpuFilterGraph&) = delete;
    CpuFilterGraph& operator=(const CpuFilterGraph&) = delete;

    // Builds and configures the graph. The configured graph may hold only the source, the sink, filters
    // named in `allowedFilters` and the conversions FFmpeg inserts; otherwise it is discarded. False on
    // any failure (the graph is then not usable); nothing is logged.
    bool build(const QString& graphText, QSize pictureSize, const QStringList& allowedFilters);

    bool isValid() const { return graph_ != nullptr; }
    QSize pictureSize() const { return size_; }

    // The picture (of pictureSize(), any format) through the graph, as RGBA8888; pushed at time 0. Sets
    // *ok (may be null) to whether a frame came out; the picture itself when none did, in which case the
    // graph may hold a frame and must not be used again. A frame of zero size gives a null image.
    QImage run(const QImage& picture, bool* ok);

private:
    FfmpegPtr<AVFilterGraph> graph_;
    AVFilterContext* source_ = nullptr; // owned by graph_
    AVFilterContext* sink_ = nullptr;   // owned by graph_
    QSize size_;
};

} // namespace ornik
