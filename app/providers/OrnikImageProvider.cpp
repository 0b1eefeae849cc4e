#include "providers/OrnikImageProvider.h"

#include "providers/ImageProviderReply.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

struct TileRequest
{
    int frame = -1;
    int count = 0;
};

// A resource path as QImage opens it: "qrc:/a/b.png" and "qrc:///a/b.png" become ":/a/b.png".
QString resourceFileName(const QString& path)
{
    if (!path.startsWith(QLatin1String("qrc:")))
        return path;
    QStringView rest = QStringView(path).mid(4);
    while (rest.startsWith(QLatin1Char('/')))
        rest = rest.mid(1);
    return QLatin1String(":/") + rest.toString();
}

bool isResourcePath(const QString& path)
{
    return path.startsWith(QLatin1String("qrc:")) || path.startsWith(QLatin1String(":/"));
}

// The strip's tile `frame` of `count`, clamped to the last tile; the whole image when it is narrower
// than `count` pixels or no tile is asked for.
QImage cropTile(const QImage& image, const TileRequest& tile)
{
    if (tile.count <= 0 || tile.frame < 0 || image.width() < tile.count)
        return image;
    const int tileWidth = image.width() / tile.count;
    const int used = std::min(tile.frame, tile.count - 1);
    return image.copy(tileWidth * used, 0, tileWidth, image.height());
}

} // namespace

OrnikImageProvider::OrnikImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage OrnikImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const qsizetype queryAt = id.indexOf(QLatin1Char('?'));
    TileRequest tile;
    if (queryAt >= 0) {
        // A missing or unreadable number reads as 0.
        const QUrlQuery query(id.mid(queryAt + 1));
        tile.frame = query.queryItemValue(QStringLiteral("frame")).toInt();
        tile.count = query.queryItemValue(QStringLiteral("count")).toInt();
    }
    const QString path = QUrl::fromPercentEncoding(id.left(queryAt < 0 ? id.size() : queryAt).toUtf8());
    if (path.isEmpty())
        return ImageProviderReply::fail(size);
    if (!isResourcePath(path) && !QFileInfo::exists(path))
        return ImageProviderReply::fail(size);

    QImage image(resourceFileName(path));
    if (image.isNull())
        return ImageProviderReply::fail(size);
    image = cropTile(image, tile);
    if (ImageProviderReply::isUsable(requestedSize))
        image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return ImageProviderReply::succeed(image, size);
}
