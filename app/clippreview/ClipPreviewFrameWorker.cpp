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

void ClipPreviewFrameWorker::decode(const QString& path, qint64 sourceUs, int maxWidth, int maxHeight, quint64 token)
{
    if (token < latestToken.load())
        return;
    const QImage image = reader(path, sourceUs, maxWidth, maxHeight);
    if (!image.isNull())
        emit decoded(image, token);
}
