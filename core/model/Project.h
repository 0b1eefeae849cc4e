#pragma once

#include "model/Bookmark.h"
#include "model/MediaAsset.h"
#include "model/ModelId.h"
#include "model/ProjectBackground.h"
#include "model/Track.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace ornik {

// The whole edited document. A plain value of implicitly shared containers: a copy costs the same
// whatever the project's size. Changed only on the GUI thread; a copy that leaves it is a detachedCopy().
struct Project
{
    QString projectName = QStringLiteral("Untitled Project");
    QString id;
    QString author;
    QString description;
    QDateTime createdAt;
    QDateTime modifiedAt;
    int fps = 30;
    int width = 1920;
    int height = 1080;
    int sampleRate = 48000;
    QList<Track> tracks; // index 0 is the top track
    QList<Bookmark> bookmarks; // in the order added
    ProjectBackground background;
    QList<QString> assetOrder; // library order, no id twice
    QHash<QString, MediaAsset> assets;

    // Defaults, a new id, the current time and one empty video track.
    Project();

    bool operator==(const Project&) const = default;

    // End of the timeline: the latest clip end over every track, at least 0.
    TimeUs durationUs() const;

    // The asset with that id, or null; valid until `assets` next changes.
    const MediaAsset* asset(const QString& id) const;
    // The same for changing it in place. Detaches the asset table first (unless it is empty).
    MediaAsset* asset(const QString& id);
    int assetIndex(const QString& id) const;
    QString assetIdAt(int index) const; // null string when out of range
    // Inserts or replaces by id (a new id when empty), appending new ids to assetOrder.
    QString addAsset(MediaAsset asset);

    // One empty video track, a new id and new time stamps; everything else stays.
    void resetToDefaultTimeline();

    // A copy that shares no container storage with this project (strings stay shared).
    Project detachedCopy() const;

    // The project document, version 3.
    QJsonObject toJson() const;
    // Reads versions 1 to 3; never fails (every object gives a usable project). `error` may be null
    // and is cleared.
    static Project fromJson(const QJsonObject& json, QString* error);

    static constexpr int kCurrentVersion = 3;
};

} // namespace ornik
