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
    return ImageProviderReply::fitted(image, size, requestedSize);
}
