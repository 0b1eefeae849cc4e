/*
 * Passes each media request of the compositor on to the shared ClipReaderPool unchanged, keeping
 * no state, so that a subclass can replace single calls.
 */
#include "render/CompositorMediaReader.h"

namespace ornik {

void CompositorMediaReader::retainActivePaths(const QSet<QString>& videoPaths, const QSet<QString>& audioPaths)
{
    ClipReaderPool::instance().retainActivePaths(videoPaths, audioPaths);
}

void CompositorMediaReader::setReadAheadUs(ornik::TimeUs us)
{
    ClipReaderPool::instance().setReadAheadUs(us);
}

void CompositorMediaReader::warmVideoFrames(const QList<ClipReaderPool::VideoRequest>& requests)
{
    ClipReaderPool::instance().warmVideoFrames(requests);
}

QImage CompositorMediaReader::readVideoFrame(const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight)
{
    return ClipReaderPool::instance().readVideoFrame(path, sourceUs, maxWidth, maxHeight);
}

Nv12Frame CompositorMediaReader::readVideoFrameNv12(const QString& path, ornik::TimeUs sourceUs, int maxWidth,
                                                   int maxHeight, Nv12Frame::Layout layout)
{
    return ClipReaderPool::instance().readVideoFrameNv12(path, sourceUs, maxWidth, maxHeight, layout);
}

CompositorMediaReader& CompositorMediaReader::pool()
{
    // Built on the first call, and C++ makes that initialisation thread-safe, so composing threads
    // may race to get here. Callers share this one object and must not delete it.
    static CompositorMediaReader reader;
    return reader;
}

} // namespace ornik
