#pragma once

#include "project/AddonRef.h"
#include "project/MediaEntry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace ornik::bundle {

// The manifest of a bundle, as readManifest() returns it.
struct BundleInfo
{
    QString formatVersion;
    QString appVersion; // of the application that wrote the bundle
    QString projectId;
    QString title;
    QString author;
    QString description;
    QDateTime createdAt; // invalid when absent or unreadable
    QDateTime modifiedAt;
    QList<AddonRef> addons;
    QList<MediaEntry> media;
    QJsonObject document; // the project JSON
    // Sum of the blob sizes named by the embedded entries; a blob named twice counts twice.
    qint64 embeddedBytes = 0;
};

} // namespace ornik::bundle
