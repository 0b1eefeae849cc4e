#pragma once

#include "render/AudioCodecDef.h"
#include "render/VideoCodecDef.h"

#include <QString>

#include <array>

namespace ornik {

// The codec tables of export, in the order the export dialog lists them.
extern const std::array<VideoCodecDef, 17> kVideoCodecs;
extern const std::array<AudioCodecDef, 5> kAudioCodecs;

// The row whose id equals `id` exactly, or null.
const VideoCodecDef* findVideoCodecDef(const QString& id);
const AudioCodecDef* findAudioCodecDef(const QString& id);

} // namespace ornik
