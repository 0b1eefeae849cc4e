#pragma once

// Reading the number a bit-coded fixture frame shows (MediaFixtures::bitCodedVideo) through a reader.

#include "media/ClipReader.h"

#include "MediaFixtures.h"

#include <QByteArray>
#include <QImage>

// The number a bit-coded picture shows.
inline int codeOf(const ornik::Nv12Frame& frame)
{
    return MediaFixtures::bitCode(reinterpret_cast<const uchar*>(frame.data.constData()), frame.width, frame.height,
                                  frame.width);
}

inline int codeOf(const QImage& image)
{
    QByteArray red(image.width(), Qt::Uninitialized);
    const uchar* row = image.constScanLine(image.height() / 2);
    for (int x = 0; x < image.width(); ++x)
        red[x] = char(row[4 * x]);
    return MediaFixtures::bitCode(reinterpret_cast<const uchar*>(red.constData()), image.width(), 1, 0);
}

// The number the bit-coded frame at `t` shows, through the RGBA or the NV12 path; -2 when the read fails.
inline int codeAt(ornik::ClipReader& reader, ornik::TimeUs t, bool nv12)
{
    if (nv12) {
        ornik::Nv12Frame frame;
        if (!reader.readVideoFrameAtNv12(t, frame, 0, 0))
            return -2;
        return codeOf(frame);
    }
    QImage image;
    if (!reader.readVideoFrameAt(t, image, 0, 0))
        return -2;
    return codeOf(image);
}
