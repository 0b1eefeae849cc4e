#pragma once

// Track lists written as text and where an adding command put its clip, for the adding-clip tests.
// Header only; include it from tests that link ornik_app.

#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "model/Enums.h"
#include "model/Project.h"

#include <QString>
#include <QStringList>

namespace addclips {

// Empty tracks of the comma-separated track types, from the top: "video,audio".
inline QList<ornik::Track> tracksOfTypes(const QString& types)
{
    QList<ornik::Track> tracks;
    for (const QString& type : types.split(QLatin1Char(',')))
        tracks << clipops::trackOf(ornik::trackTypeFromString(type), {});
    return tracks;
}

// "type:ids" per track from the top, the new clip's id written "*": "audio:F|video:*".
inline QString placement(AppController& c, const QString& newId)
{
    QStringList tracks;
    for (const ornik::Track& track : AppControllerTestAccess::project(c).tracks) {
        QStringList ids;
        for (const ornik::Clip& clip : track.clips)
            ids << (clip.id == newId ? QStringLiteral("*") : clip.id);
        tracks << ornik::trackTypeToString(track.type) + QLatin1Char(':') + ids.join(QLatin1Char(','));
    }
    return tracks.join(QLatin1Char('|'));
}

} // namespace addclips
