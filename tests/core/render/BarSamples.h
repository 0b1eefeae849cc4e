#pragma once

// Sampling colour-bar pictures against an outside judge: the inside of every bar, found in the judge's
// picture, and the first place where another picture departs from it.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>

#include <cstdlib>

namespace barsamples {

// Packed pixels of `channels` bytes each, rows without padding.
struct Picture
{
    QByteArray bytes;
    int width = 0;
    int height = 0;
    int channels = 3;

    int at(QPoint p, int channel) const
    {
        return uchar(bytes[(qsizetype(p.y()) * width + p.x()) * channels + channel]);
    }
};

// The RGB channels of an image as a 3-byte picture.
inline Picture rgbOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Picture picture{QByteArray(), rgb.width(), rgb.height(), 3};
    for (int y = 0; y < rgb.height(); ++y)
        picture.bytes.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    return picture;
}

// Planar 4:4:4 bytes (three full planes) as a 3-byte picture.
inline Picture fromPlanar444(const QByteArray& planes, int width, int height)
{
    Picture picture{QByteArray(qsizetype(width) * height * 3, Qt::Uninitialized), width, height, 3};
    const qsizetype plane = qsizetype(width) * height;
    if (planes.size() < 3 * plane)
        return {};
    for (qsizetype i = 0; i < plane; ++i) {
        for (int c = 0; c < 3; ++c)
            picture.bytes[i * 3 + c] = planes[c * plane + i];
    }
    return picture;
}

// Points on an 8-pixel grid whose 9 x 9 neighbourhood holds one colour within 1 per channel.
inline QList<QPoint> uniformPoints(const Picture& judge)
{
    constexpr int kRadius = 4;
    QList<QPoint> points;
    for (int y = kRadius; y < judge.height - kRadius; y += 8) {
        for (int x = kRadius; x < judge.width - kRadius; x += 8) {
            const QPoint centre(x, y);
            bool uniform = true;
            for (int dy = -kRadius; dy <= kRadius && uniform; ++dy) {
                for (int dx = -kRadius; dx <= kRadius && uniform; ++dx) {
                    for (int c = 0; c < judge.channels && uniform; ++c)
                        uniform = std::abs(judge.at(centre + QPoint(dx, dy), c) - judge.at(centre, c)) <= 1;
                }
            }
            if (uniform)
                points.append(centre);
        }
    }
    return points;
}

// How many different colours the judge shows at the points.
inline int distinctColours(const Picture& judge, const QList<QPoint>& points)
{
    QSet<int> colours;
    for (const QPoint& p : points)
        colours.insert((judge.at(p, 0) << 16) | (judge.at(p, 1) << 8) | judge.at(p, 2));
    return int(colours.size());
}

// The first point where `ours` departs from the judge by more than `tolerance` in a channel, described;
// empty when there is none.
inline QString firstMismatch(const Picture& ours, const Picture& judge, const QList<QPoint>& points, int tolerance)
{
    if (ours.width != judge.width || ours.height != judge.height || ours.bytes.size() != judge.bytes.size())
        return QStringLiteral("size %1 x %2, judge %3 x %4").arg(ours.width).arg(ours.height).arg(judge.width).arg(judge.height);
    for (const QPoint& p : points) {
        for (int c = 0; c < judge.channels; ++c) {
            if (std::abs(ours.at(p, c) - judge.at(p, c)) > tolerance) {
                return QStringLiteral("at (%1, %2): ours (%3, %4, %5), judge (%6, %7, %8)")
                    .arg(p.x()).arg(p.y())
                    .arg(ours.at(p, 0)).arg(ours.at(p, 1)).arg(ours.at(p, 2))
                    .arg(judge.at(p, 0)).arg(judge.at(p, 1)).arg(judge.at(p, 2));
            }
        }
    }
    return {};
}

} // namespace barsamples
