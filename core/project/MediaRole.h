#pragma once

#include <QString>

namespace ornik::bundle {

// What a media file of a project is used for; stored as its text in the bundle manifest.
enum class MediaRole {
    Source = 0, // an imported media file or the source file of a clip
    Matte = 1, // the cut-out matte video of a clip's mask
    FaceTrack = 2, // the face-track file of a clip
};

// "matte", "facetrack", and "source" for every other value.
QString mediaRoleToString(MediaRole role);
// Exact, case-sensitive: "matte", "facetrack"; every other text is Source.
MediaRole mediaRoleFromString(const QString& text);

} // namespace ornik::bundle
