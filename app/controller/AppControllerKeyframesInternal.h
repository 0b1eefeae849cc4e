#pragma once

// Keyframe rules and views that the controller's area files share (keyframe commands, preview drags,
// clip maps, tools); declared here so that tests reach them. The name grammar and the value-write rule
// live in core.

#include "model/KeyframeProperty.h"
#include "model/KeyframeRetime.h"
#include "model/KeyframeTrack.h"
#include "model/TimeUs.h"

#include <QVariantList>
#include <QVariantMap>

namespace ornik {

// Keys nearer than this (timeline time) to the asked time are found by AppController::keyframeAt.
constexpr TimeUs kKeyframeLookupWindowUs = 16667;

// One map per key in time order: "seconds" (timeline), "value", "inDx", "inDy", "outDx", "outDy"
// (dx in seconds, truncated to whole microseconds), "corner", "hold", and the handles' classification
// "easing" ("hold", "ease", "linear") with "custom" (the handles are not what that easing writes).
QVariantList keyframeListToVariant(const KeyframeTrack<double>& track, TimeUs clipStartUs);

// {"points": keyframeListToVariant(track, clipStartUs)}.
QVariantMap keyframeTrackToMap(const KeyframeTrack<double>& track, TimeUs clipStartUs);

} // namespace ornik
