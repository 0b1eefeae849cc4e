#include "clippreview/ClipPreviewFrameWorker.h"

#include "media/ClipReaderPool.h"

ClipPreviewFrameWorker::ClipPreviewFrameWorker(FrameReader frameReader)
    : reader(std::move(frameReader))
{
    if (!reader) {
        reader = [](const QString& path, ornik::TimeUs sourceUs, int maxWidth, int maxHeight) {
            return ornik::ClipReaderPool::instance().readVideoFrame(path, sourceUs, maxWidth, maxHeight);
        };
    }
}

QImage ClipPreviewFrameWorker::decode(const QString& path, qint64 sourceUs, int maxWidth, int maxHeight,
                                      quint64 token) const
{
    if (token < latestToken.load())
        return {};
    return reader(path, sourceUs, maxWidth, maxHeight);
}
