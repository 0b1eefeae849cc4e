#pragma once

// Keyframe rules and views that the controller's area files share (keyframe commands, preview drags,
// clip maps, tools); declared here so that tests reach them. The name grammar and the value-write rule
// live in core.

#include "model/KeyframeProperty.h"
#include "model/KeyframeRetime.h"
#include "model/KeyframeTrack.h"
#include "model/TimeUs.h"
#include "model/ValueRange.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace ornik {

// Keys nearer than this (timeline time) to the asked time are found by AppController::keyframeAt.
constexpr TimeUs kKeyframeLookupWindowUs = 16667;

// The range a value of the named property of `clip` is kept within: clipPropertyRange for the clip's own
// properties; for "fx.N.KEY" the range its catalog entry declares for KEY ([0, 1] for a switch). Nothing
// for a name that denotes nothing, an effect the clip does not have, or a key the entry does not declare.
std::optional<ValueRange> keyframePropRange(const Clip& clip, const QString& prop);
// True for "fx.N.KEY" naming an effect the clip has: a value for it that has no range is a refusal to
// report, not a name that denotes nothing.
bool namesClipEffect(const Clip& clip, const QString& prop);
// A handle's value offset kept within the span of its property's range, either way.
double clampedHandleDy(const ValueRange& range, double dy);

// One map per key in time order: "seconds" (timeline), "value", "inDx", "inDy", "outDx", "outDy"
// (dx in seconds, truncated to whole microseconds), "corner", "hold", and the handles' classification
// "easing" ("hold", "ease", "linear") with "custom" (the handles are not what that easing writes).
QVariantList keyframeListToVariant(const KeyframeTrack<double>& track, TimeUs clipStartUs);

// {"points": keyframeListToVariant(track, clipStartUs)}.
QVariantMap keyframeTrackToMap(const KeyframeTrack<double>& track, TimeUs clipStartUs);

} // namespace ornik
