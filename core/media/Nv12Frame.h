#pragma once

#include <QByteArray>
#include <QMetaType>

namespace ornik {

// A 4:2:0 video picture packed without row padding: `height` rows of `width` luma bytes, then the
// chroma of `height` / 2 rows: as NV12, rows of `width` bytes of interleaved U, V pairs; with the
// planar layout (yuv420p), the U plane then the V plane, each `height` / 2 rows of `width` / 2 bytes.
// BT.709 limited range (Y 16..235, U and V 16..240) whatever the source's colour. The default value
// (no data, 0 x 0) means no frame. Copies share the bytes.
struct Nv12Frame
{
    enum class Layout { Nv12, Planar };

    QByteArray data;
    int width = 0;
    int height = 0;
    Layout layout = Layout::Nv12;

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
