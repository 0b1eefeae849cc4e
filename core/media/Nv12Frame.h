#pragma once

#include <QByteArray>
#include <QMetaType>

namespace ornik {

// A video picture packed as NV12 without row padding: `height` rows of `width` luma bytes, then
// `height` / 2 rows of `width` bytes of interleaved U, V pairs, in BT.709 limited range (Y 16..235,
// U and V 16..240) whatever the source's colour. The default value (no data, 0 x 0) means no frame.
// Copies share the bytes.
struct Nv12Frame
{
    QByteArray data;
    int width = 0;
    int height = 0;

    // Bytes a frame of this size needs: width x (height + height / 2).
    static qsizetype byteCountFor(int width, int height)
    {
        return qsizetype(width) * (qsizetype(height) + qsizetype(height / 2));
    }

    // Even positive sides and at least byteCountFor(width, height) bytes of data.
    bool isValid() const
    {
        return width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0
            && data.size() >= byteCountFor(width, height);
    }
};

} // namespace ornik

Q_DECLARE_METATYPE(ornik::Nv12Frame)
