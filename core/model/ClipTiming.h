#pragma once

#include "model/Clip.h"
#include "model/TimeUs.h"

// Timing rules of one clip: source trims, start and end edge trims, duration, constant speed and fades.
// Stateless; each takes the clip's source length (sourceDurationForClip) where it needs one. A rule
// that refuses leaves the clip untouched and says so by its result.
namespace ornik {

inline constexpr TimeUs kMinimumClipUs = 100000;
inline constexpr TimeUs kMaximumStillClipUs = 300000000;
inline constexpr double kMinimumClipSpeed = 0.25;
inline constexpr double kMaximumClipSpeed = 4.0;

// Video and audio clips; every other type is a still clip.
bool isMediaClip(const Clip& clip);
// The clip's speed, or 1.0 when it is 0 or less.
double effectiveClipSpeed(const Clip& clip);

// Source amount behind a timeline change of `timelineDelta` at a clip edge. Without a speed curve the
// delta times the speed; with one, the curve's speed at the edge (end when atEnd) when edgeSpeed is
// set, else the source offset the curve reaches after that much timeline time.
TimeUs trimSourceDelta(const Clip& clip, TimeUs timelineDelta, bool edgeSpeed, bool atEnd);

// Source range [in, out] clamped into the source (at least 100 ms) and the duration that plays it.
void applySourceTrim(Clip& clip, TimeUs inUs, TimeUs outUs, TimeUs sourceDurationUs);
// Duration limited by the source left (media clips) or to [100 ms, 300 s] (still clips), with the
// source range following it; a reversed media clip moves its source in point.
void applyDuration(Clip& clip, TimeUs durationUs, TimeUs sourceDurationUs);
// Moves the clip's start edge to `startUs`, keeping its end. False, with the clip untouched, when the
// start is unchanged, the source runs out, or the clip would leave [100 ms, 300 s] (still clips) or
// fall below 100 ms. Subtitle cues keep their place on the timeline.
bool trimStartEdge(Clip& clip, TimeUs startUs, TimeUs sourceDurationUs);
// Moves the clip's end edge towards `endUs`, stopping at the source available and at the length limits.
void trimEndEdge(Clip& clip, TimeUs endUs, TimeUs sourceDurationUs);

// `speed` limited to [0.25, 4]; NaN gives 0.25.
double clampedClipSpeed(double speed);
// Sets a clamped speed and keeps the duration where the source allows it, else shortens the clip.
void applyConstantSpeed(Clip& clip, double speed, TimeUs sourceDurationUs);

// Fades limited so that fade-in plus fade-out never exceed the clip's duration; negative values give 0.
// False, with the clip untouched, when both fades stay as they are. An audio clip that gets its first
// fade switches to the equal-power curve.
bool applyFades(Clip& clip, TimeUs fadeInUs, TimeUs fadeOutUs);

} // namespace ornik
