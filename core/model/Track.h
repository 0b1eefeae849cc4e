#pragma once

#include "model/Clip.h"
#include "model/Enums.h"
#include "model/Transition.h"

#include <QList>

namespace ornik {

// One row of the timeline, addressed by its index in Project::tracks (0 = top).
struct Track
{
    TrackType type = TrackType::Video;
    QList<Clip> clips; // in no guaranteed order
    QList<Transition> transitions;
    bool muted = false;
    bool hidden = false;
    bool locked = false;
    bool showWaveform = false;
    double heightScale = 1.0;

    bool operator==(const Track&) const = default;

    // Shape tracks hold image and shape clips; every other type holds its own clip type only.
    bool allowsClipType(ClipType clipType) const;
};

} // namespace ornik
