/*
 * Lists the project's tracks for views, one row a track, straight from a borrowed project.
 * setProject and refresh() reset the model, after which views call rowCount and data again; data
 * picks a track field by role, under the names in roleNames.
 */
#include "models/TimelineModel.h"

#include "model/Enums.h"
#include "model/Project.h"

TimelineModel::TimelineModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void TimelineModel::setProject(ornik::Project* value)
{
    project = value;
    refresh();
}

void TimelineModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int TimelineModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !project)
        return 0;
    return int(project->tracks.size());
}

QVariant TimelineModel::data(const QModelIndex& index, int role) const
{
    // A row kept from before a track was removed yields an empty value instead of reading past the
    // list.
    if (!project || !index.isValid() || index.row() >= project->tracks.size())
        return {};
    const ornik::Track& track = project->tracks.at(index.row());
    switch (role) {
    case TypeRole:
        return ornik::trackTypeToString(track.type);
    case MutedRole:
        return track.muted;
    case HiddenRole:
        return track.hidden;
    case LockedRole:
        return track.locked;
    case ClipCountRole:
        return qlonglong(track.clips.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> TimelineModel::roleNames() const
{
    return {
        { TypeRole, "type" },
        { MutedRole, "muted" },
        { HiddenRole, "hidden" },
        { LockedRole, "locked" },
        { ClipCountRole, "clipCount" },
    };
}
