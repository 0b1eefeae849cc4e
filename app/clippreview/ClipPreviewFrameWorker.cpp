#include "clippreview/ClipPreviewFrameWorker.h"

#include "media/ClipReaderPool.h"
#include "media/DisplayRotation.h"
#include "media/MediaProbe.h"

#include <cmath>
#include <memory>

namespace {

// How a file's pictures are shown, upright: the coded width stretched by the pixels' shape, sides
// swapped by a quarter turn. `shown` is empty without a picture stream.
struct ShownShape
{
    QSize shown;
    bool turned = false; // the stretched side is the upright picture's height
};

ShownShape shownShapeOf(const QString& path)
{
    const ornik::MediaInfo info = ornik::MediaProbe::probe(path);
    for (const ornik::StreamInfo& stream : info.streams) {
        if (stream.kind != ornik::StreamInfo::Kind::Video || stream.attachedPicture)
            continue;
        const int quarterTurns = ornik::displayQuarterTurns(stream.rotationDegrees);
        const QSize coded(stream.displayWidth > 0 ? stream.displayWidth : stream.width, stream.height);
        return {ornik::turnedSize(coded, quarterTurns), quarterTurns % 2 == 1};
    }
    return {};
}

// The reader's picture has the coded pixels' shape; its stretched side is set here to the shape it is
// shown at, within the box (a square-pixel picture is returned as it is).
QImage inShownShape(const QImage& frame, const ShownShape& shape, int maxWidth, int maxHeight)
{
    const QSize shown = shape.shown;
    if (frame.isNull() || shown.isEmpty())
        return frame;
    const double aspect = double(shown.width()) / shown.height();
    const double frameAspect = double(frame.width()) / frame.height();
    if (std::abs(aspect / frameAspect - 1.0) < 0.005)
        return frame;
    QSize target = shape.turned ? QSize(frame.width(), int(std::lround(frame.width() / aspect)))
                                : QSize(int(std::lround(frame.height() * aspect)), frame.height());
    if (maxWidth > 0 && maxHeight > 0 && (target.width() > maxWidth || target.height() > maxHeight))
        target.scale(maxWidth, maxHeight, Qt::KeepAspectRatio);
    return frame.scaled(target.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

ClipPreviewFrameWorker::ClipPreviewFrameWorker(FrameReader frameReader)
    : reader(std::move(frameReader))
{
    if (!reader) {
        // Probed once per file; touched on the decode thread only.
        struct Shape
        {
            QString path;
            ShownShape shown;
        };
        reader = [shape = std::make_shared<Shape>()](const QString& path, ornik::TimeUs sourceUs, int maxWidth,
                                                     int maxHeight) {
            const QImage frame = ornik::ClipReaderPool::instance().readVideoFrame(path, sourceUs, maxWidth, maxHeight);
            if (frame.isNull())
                return frame;
            if (shape->path != path) {
                shape->path = path;
                shape->shown = shownShapeOf(path);
            }
            return inShownShape(frame, shape->shown, maxWidth, maxHeight);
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
