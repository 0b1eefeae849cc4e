#pragma once

#include "project/AddonRef.h"
#include "project/MediaEntry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace ornik::bundle {

// What write() puts into a bundle. Of each media entry only originalPath, role, embedded and sha256 are
// read; the writer assigns file names and blobs on its own copy.
struct WriteRequest
{
    QJsonObject document; // the project JSON
    QString projectId;
    QString title;
    QString author;
    QString description;
    QDateTime createdAt; // stored to the second, in UTC
    QDateTime modifiedAt;
    QList<AddonRef> addons;
    QList<MediaEntry> media;
};

} // namespace ornik::bundle
