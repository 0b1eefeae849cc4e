#pragma once

#include "model/Clip.h"
#include "model/Enums.h"

// One copied clip and the type of the track it was copied from.
struct ClipboardItem
{
    ornik::Clip clip;
    ornik::TrackType trackType = ornik::TrackType::Video;
};
