#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace ornik {

// The time-echo rules: blend-mode names and the blend of a clip's current frame with its earlier ones.
// Stateless; any thread but the GL thread.
class CompositorFrameHistory
{
public:
    enum class EchoBlendMode { Normal = 0, Add = 1, Screen = 2 };

    // "add" and "screen", trimmed and without case; anything else is normal.
    static EchoBlendMode parseEchoBlendMode(const QString& text);

    // The echo of frames (index 0 the newest, higher indices older), with frame k at weight decay^k
    // (decay limited to 0..1, 1 for k = 0), as RGBA8888. On the GPU when the GL runtime works, else with
    // QPainter on the caller's thread, where a frame of weight 0 is left out altogether. Frames of another
    // size than the first usable one are skipped; a null image when no frame is usable.
    static QImage applyTimeEcho(const QList<QImage>& frames, double decay, EchoBlendMode mode);
};

} // namespace ornik
