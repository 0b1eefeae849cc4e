/*
 * Converts media roles to their text and back using the same literals both ways, so a new role
 * needs a branch in each function or it reads back as Source.
 */
#include "project/MediaRole.h"

namespace ornik::bundle {

QString mediaRoleToString(MediaRole role)
{
    switch (role) {
    case MediaRole::Matte:
        return QStringLiteral("matte");
    case MediaRole::FaceTrack:
        return QStringLiteral("facetrack");
    case MediaRole::Source:
        break;
    }
    return QStringLiteral("source");
}

MediaRole mediaRoleFromString(const QString& text)
{
    if (text == QLatin1String("matte"))
        return MediaRole::Matte;
    if (text == QLatin1String("facetrack"))
        return MediaRole::FaceTrack;
    return MediaRole::Source;
}

} // namespace ornik::bundle
