#pragma once

#include <QMetaType>
#include <QString>

namespace ornik {
struct Project;
}

// Turns a project at one timeline time into a frame.
class FrameCompositor
{
public:
    // Options of one composite request.
    struct RenderOptions
    {
        double scale = 1.0;     // render scale relative to the project size; clamped to 0.1..1 when used
        int maxEchoFrames = -1; // cap on the earlier frames a time-echo effect blends; -1 = no cap
        qint64 readAheadUs = 0; // NV12 read-ahead window for the reader pool
        QString excludedClipId; // a clip left out of the scene (edited live in the preview)

        bool operator==(const RenderOptions&) const = default;
    };

    // Not owned; the owner keeps it alive and unchanged during each call. Null: nothing to draw.
    const ornik::Project* project = nullptr;
};

Q_DECLARE_METATYPE(FrameCompositor::RenderOptions)
