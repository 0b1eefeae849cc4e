#pragma once

#include "model/TimeUs.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>

// Decodes the clip preview's pictures on "ClipPreviewDecode", one request at a time; a request whose
// token is older than the newest one asked for is skipped before decoding, so requests never pile up.
//
// Threads: latestToken from any thread; decode() on the decode thread only.
class ClipPreviewFrameWorker
{
public:
    // The frame at a source time fitted into a box, null when none could be decoded; may block.
    using FrameReader = std::function<QImage(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight)>;

    // An empty reader reads through ClipReaderPool::readVideoFrame, in the shape the file's pictures are
    // shown at (non-square pixels stretched).
    explicit ClipPreviewFrameWorker(FrameReader reader = {});

    // The newest token asked for. Written by the requesting thread before it hands decode() over.
    std::atomic<quint64> latestToken{0};

    // The picture, or null when `token` is obsolete or nothing could be decoded.
    QImage decode(const QString& path, qint64 sourceUs, int maxWidth, int maxHeight, quint64 token) const;

private:
    FrameReader reader; // set at construction, read-only after
};
