#pragma once

#include <QMetaType>
#include <QSize>

#include <qopengl.h>

namespace ornik {

// A composed preview frame: a GL texture in the context shared with the Qt Quick scene graph.
// Texture 0 with size (-1, -1) means no new frame (keep what is on screen).
struct GpuFrameTexture
{
    GLuint textureId = 0;
    QSize size{-1, -1};

    bool isNull() const { return textureId == 0; }
    bool operator==(const GpuFrameTexture&) const = default;
};

} // namespace ornik

Q_DECLARE_METATYPE(ornik::GpuFrameTexture)
