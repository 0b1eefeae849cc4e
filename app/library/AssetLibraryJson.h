#pragma once

#include "model/MediaAsset.h"

#include <QJsonObject>
#include <QJsonValue>

// The asset library's own JSON form of one asset record (not the project document's).
namespace AssetLibraryJson {

// Keys "id", "name", "kind", "durationUs", "duration", "path", "width", "height", "fps",
// "rotationDegrees", "sampleRate", "channels", "codecName", "thumbnailPath", "filmstripPath", and
// "hasAudio" only when it is known.
QJsonObject toJson(const ornik::MediaAsset& asset);

// A record from `value` (a non-object reads as an empty object). A missing or non-string "id" gives a
// fresh id; "durationSeconds" counts when "durationUs" is absent; without "hasAudio", known channels or
// a known sample rate mean the file has sound.
ornik::MediaAsset fromJson(const QJsonValue& value);

} // namespace AssetLibraryJson
