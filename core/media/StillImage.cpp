/*
 * Checks a picture's size against Qt's allocation limit before decoding and sets a reduced decode
 * size only when the whole picture would exceed it.
 */
#include "media/StillImage.h"

#include <QImageIOHandler>
#include <QImageReader>

namespace ornik::StillImage {

namespace {

constexpr int kDefaultBoxSide = 8192;

bool withinAllocationLimit(QSize size)
{
    // A limit of 0 turns the check off. At four bytes a pixel, 8000 x 6000 needs 192,000,000
    // bytes; the 64-bit product keeps huge sizes from overflowing.
    const qint64 limitMb = QImageReader::allocationLimit();
    return limitMb <= 0 || qint64(size.width()) * size.height() * 4 <= limitMb * 1024 * 1024;
}

} // namespace

bool fitsMemory(QImageReader& reader)
{
    const QSize size = reader.size();
    return size.isValid() && (withinAllocationLimit(size) || reader.supportsOption(QImageIOHandler::ScaledSize));
}

QImage read(const QString& path, QSize box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty() && !withinAllocationLimit(stored)
        && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The bit is set in every quarter-turn orientation, 270 degrees included, and those swap
        // the sides.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize shown = turned ? stored.transposed() : stored;
        const QSize within = box.width() >= 1 && box.height() >= 1 ? box : QSize(kDefaultBoxSide, kDefaultBoxSide);
        // The reduced size is the stored picture's, before the orientation turns it.
        const QSize fitted = shown.scaled(within, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // Stored 12000 x 9000, turned, in a 1000 x 1000 box: fitted is 750 x 1000, so 1000 x 750
        // is requested.
        reader.setScaledSize(turned ? fitted.transposed() : fitted);
    }
    return reader.read();
}

} // namespace ornik::StillImage
