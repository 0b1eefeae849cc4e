#pragma once

#include "media/ClipReaderPool.h"
#include "media/Nv12Frame.h"
#include "model/TimeUs.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

namespace ornik {

// The reader-pool calls of the frame compositor, in one place so a test can stand in front of the pool
// and see what a frame asks for. This default forwards every call to ClipReaderPool::instance().
// Thread: whichever thread composes; an override must be as thread-safe as the pool.
class CompositorMediaReader
{
public:
    virtual ~CompositorMediaReader() = default;

    virtual void retainActivePaths(const QSet<QString>& videoPaths, const QSet<QString>& audioPaths);
    virtual void setReadAheadUs(ornik::TimeUs us);
    virtual void warmVideoFrames(const QList<ClipReaderPool::VideoRequest>& requests);
    virtual QImage readVideoFrame(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight);
    virtual Nv12Frame readVideoFrameNv12(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight,
                                         Nv12Frame::Layout layout);

    // The shared forwarding reader.
    static CompositorMediaReader& pool();
};

} // namespace ornik
