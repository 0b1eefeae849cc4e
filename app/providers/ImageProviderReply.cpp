/*
 * Both outcomes set the reported size together with the returned image, so the two agree.
 */
#include "providers/ImageProviderReply.h"

namespace ImageProviderReply {

bool isUsable(const QSize& requestedSize)
{
    return requestedSize.width() > 0 && requestedSize.height() > 0;
}

QImage succeed(const QImage& image, QSize* size)
{
    if (size)
        *size = image.size();
    return image;
}

QImage fail(QSize* size)
{
    if (size)
        *size = QSize(-1, -1);
    return QImage();
}

QImage fitted(const QImage& image, QSize* size, const QSize& requestedSize)
{
    if (image.isNull())
        return fail(size);
    if (!isUsable(requestedSize))
        return succeed(image, size);
    // A 1920 x 1080 picture requested at 400 x 400 becomes 400 x 225, and that scaled size is
    // reported.
    return succeed(image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation), size);
}

} // namespace ImageProviderReply
