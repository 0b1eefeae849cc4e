/*
 * Shows the clips of the chosen track to item views and QML, reading them from a project it does
 * not own. setProject and setTrackIndex choose what is shown and end in a full model reset through
 * refresh(). rowCount and data both check the project and the track index through
 * shownClipCount(), and roleNames gives QML the names of the values data returns.
 */
#include "models/ClipListModel.h"

#include "model/Enums.h"
#include "model/Project.h"

namespace {

double seconds(ornik::TimeUs us)
{
    // Divides as double to keep the fraction: 1500000 us gives 1.5 s.
    return double(us) / 1000000.0;
}

} // namespace

ClipListModel::ClipListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void ClipListModel::setProject(ornik::Project* value)
{
    project = value;
    refresh();
}

void ClipListModel::refresh()
{
    // The empty reset pair makes views drop their rows and ask again; there is no cached state to
    // rebuild.
    beginResetModel();
    endResetModel();
}

void ClipListModel::setTrackIndex(int value)
{
    if (value == trackIndex)
        return;
    trackIndex = value;
    refresh();
}

int ClipListModel::shownClipCount() const
{
    if (!project || trackIndex < 0 || trackIndex >= project->tracks.size())
        return -1;
    return int(project->tracks.at(trackIndex).clips.size());
}

int ClipListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return qMax(0, shownClipCount());
}

QVariant ClipListModel::data(const QModelIndex& index, int role) const
{
    // With no track shown the count is -1, so a valid row fails here before project is
    // dereferenced below.
    if (!index.isValid() || index.row() >= shownClipCount())
        return {};
    const ornik::Clip& clip = project->tracks.at(trackIndex).clips.at(index.row());
    switch (role) {
    case IdRole:
        return clip.id;
    case NameRole:
        return clip.name;
    case KindRole:
        return ornik::clipTypeToString(clip.type);
    case PathRole:
        return clip.path;
    case StartRole:
        return seconds(clip.timelineStartUs);
    case DurationRole:
        return seconds(clip.timelineDurationUs);
    case InPointRole:
        return seconds(clip.srcInUs);
    case OutPointRole:
        return seconds(clip.srcOutUs);
    case TextContentRole:
        return clip.textContent;
    case ThumbnailPathRole:
        return clip.thumbnailPath;
    case FilmstripPathRole:
        return clip.filmstripPath;
    case AssetIdRole:
        return clip.assetId;
    default:
        return {};
    }
}

QHash<int, QByteArray> ClipListModel::roleNames() const
{
    return {
        { IdRole, "id" },
        { NameRole, "name" },
        { KindRole, "kind" },
        { PathRole, "path" },
        { StartRole, "start" },
        { DurationRole, "duration" },
        { InPointRole, "inPoint" },
        { OutPointRole, "outPoint" },
        { TextContentRole, "textContent" },
        { ThumbnailPathRole, "thumbnailPath" },
        { FilmstripPathRole, "filmstripPath" },
        { AssetIdRole, "assetId" },
    };
}
