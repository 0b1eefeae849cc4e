#include "providers/SegmentImageProvider.h"

#include "providers/ImageProviderReply.h"
#include "providers/SegmentImageStore.h"

SegmentImageProvider::SegmentImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage SegmentImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // Whatever follows the first "?" only makes the URL new.
    const QString key = id.section(QLatin1Char('?'), 0, 0);
    QImage image;
    if (key == QLatin1String("frame"))
        image = SegmentImageStore::frame();
    else if (key == QLatin1String("mask"))
        image = SegmentImageStore::mask();
    // No mask yet (no points, or a run that found nothing) covers nothing: one clear pixel, stretched.
    if (image.isNull() && key == QLatin1String("mask")) {
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    return ImageProviderReply::fitted(image, size, requestedSize);
}
