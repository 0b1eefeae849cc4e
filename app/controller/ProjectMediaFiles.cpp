/*
 * Tells whether a path leads to a file the project uses as media, by comparing file identities
 * instead of path text, and supplies the refusal message for that case.
 */
#include "controller/ProjectMediaFiles.h"

#include "fs/FileIdentity.h"
#include "project/ProjectDependencies.h"

#include <algorithm>

bool isProjectMediaFile(const ornik::Project& project, const QString& path)
{
    const ornik::fs::FileIdentity target = ornik::fs::FileIdentity::of(path);
    // Without a file there is no identity to compare, and returning here also spares collecting
    // the media list.
    if (!target.exists)
        return false;
    const QList<ornik::bundle::MediaEntry> media = ornik::bundle::collectMedia(project, false);
    return std::any_of(media.cbegin(), media.cend(), [&](const ornik::bundle::MediaEntry& entry) {
        return target.isSameFileAs(ornik::fs::FileIdentity::of(entry.originalPath));
    });
}

QString mediaFileRefusal()
{
    return QStringLiteral("That file is a media file of this project \u2014 save the project under another name");
}
