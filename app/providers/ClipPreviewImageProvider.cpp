/*
 * Answers every request with whatever frame the store holds at that moment, so an empty store
 * turns into a failed reply.
 */
#include "providers/ClipPreviewImageProvider.h"

#include "clippreview/ClipPreviewImageStore.h"
#include "providers/ImageProviderReply.h"

ClipPreviewImageProvider::ClipPreviewImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage ClipPreviewImageProvider::requestImage(const QString&, QSize* size, const QSize& requestedSize)
{
    return ImageProviderReply::fitted(ClipPreviewImageStore::frame(), size, requestedSize);
}
