#pragma once

// Property names of a clip's animatable values and the one rule by which a value edit lands in a
// keyframe track. Names are matched exactly (case-sensitive, no trimming):
//   x | posX, y | posY, width | scale, height, rotation, opacity, volume: the clip's own tracks;
//   "fx." N "." KEY: the track under KEY in paramKeyframes of video effect N (0-based); KEY is the
//   whole rest of the name and may hold dots.
// Key times are clip-local microseconds. Nothing here pushes undo entries or reports errors: a name
// that denotes nothing gives a null track or false.

#include "model/Clip.h"
#include "model/KeyframeTrack.h"
#include "model/TimeUs.h"

#include <QString>

#include <optional>

namespace ornik {

// Keys nearer than this to an edit time are "at" it for plain value edits, removal and easing.
constexpr TimeUs kKeyframeEditWindowUs = 33334;

// Trimmed; lower-cased unless the trimmed name starts with "fx." (then its letter case stays).
QString normalizeKeyframeProp(const QString& name);

// True when `name` is "fx." N "." KEY with N a base-10 int of 0 or more (as QString::toInt reads it)
// and KEY not empty; then both outputs (each may be null) are set. On false they are left alone.
bool parseEffectProp(const QString& name, int* effectIndex, QString* key);

// Every effect name that parses (whether or not the effect exists), opacity, and the transform names
// and aliases.
bool isKnownKeyframeProp(const QString& name);

// The x, y, width, height, rotation or volume track for a transform name or alias; null otherwise
// (opacity included).
KeyframeTrack<double>* transformTrackForProp(Clip& clip, const QString& name);
const KeyframeTrack<double>* transformTrackForProp(const Clip& clip, const QString& name);

// The track a name denotes. An effect number not below the clip's video effect count gives null;
// with `create` a missing parameter track is inserted (enabled, no keys), without it null.
KeyframeTrack<double>* keyframeTrackForProp(Clip& clip, const QString& name, bool create);
const KeyframeTrack<double>* keyframeTrackForProp(const Clip& clip, const QString& name);

// Time of the key nearest `t` at a distance below `windowUs`, the earliest of equally near keys; none
// when no key is that near. The caller decides what a negative key time means.
std::optional<TimeUs> nearestKeyframeTime(const KeyframeTrack<double>& track, TimeUs t, TimeUs windowUs);

// The value-write rule. Switched off: without keys writes at t (autoKey or force) or 0; with keys
// writes at t under force (the track stays off), else at the first key. Switched on: autoKey or force
// writes at t; otherwise no keys writes at 0, one key at that key, two or more at the key within
// kKeyframeEditWindowUs of t when that key's time is 0 or more, else nothing changes and the result
// is false. A key already at the written time keeps its handles, corner and hold.
bool writeKeyframeValue(KeyframeTrack<double>& track, TimeUs t, double value, bool autoKey, bool force);

// A value edit of the named property. An effect parameter without keys under a plain edit sets only
// its static value; otherwise its track (created when absent) takes the write rule and, when written,
// the static value too (as a double). Unknown names and missing effects: false, nothing changes.
bool writeClipPropValue(Clip& clip, const QString& name, TimeUs t, double value, bool autoKey, bool force);

} // namespace ornik
