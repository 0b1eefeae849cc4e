#pragma once

#include "model/Clip.h"
#include "model/MediaAsset.h"

#include <QString>

// Giving a video clip a linked audio clip of its own sound. Stateless.
namespace ornik {

enum class AudioPresence { Present, Absent, Unknown };

// Known presence decides; while it is unknown, a sample rate or channel count above 0 counts as sound.
AudioPresence audioPresenceOf(const MediaAsset& asset);

// A new audio clip (new id) of the video clip's sound under `linkId`: its asset, name, path, timing,
// source range, speed, direction, fades, fade curve and volume keys. No speed curve, no effects.
Clip separatedAudioClip(const Clip& video, const QString& linkId);

} // namespace ornik
