#include "models/TimelineTrackModel.h"

#include "models/TrackClipModel.h"

#include <QElapsedTimer>
#include <QQmlEngine>
#include <QTimer>

#include <algorithm>

namespace {

// A track's switch is on only for the boolean true, never for a number or text.
bool isTrue(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// New clip rows made over all tracks by a change (which shares its turn with whatever else follows
// the tracks; a new track list bringing more clips than this makes none) and, at most, on each later
// event-loop turn. A later turn makes them a few at a time and stops once it has spent kTurnMs: the
// items the rows bring are most of the cost, and what one costs differs from machine to machine.
constexpr int kRowsPerChange = 4;
constexpr int kRowsPerTurn = 8;
constexpr int kRowsPerStep = 2;
constexpr qint64 kTurnMs = 8;
// A zoom step within this long after the last one continues the zoom.
constexpr int kZoomRestMs = 150;

} // namespace

TimelineTrackModel::TimelineTrackModel(QObject* parent)
    : QAbstractListModel(parent)
    , admitTimer_(new QTimer(this))
{
    admitTimer_->setSingleShot(true);
    admitTimer_->setInterval(0);
    connect(admitTimer_, &QTimer::timeout, this, &TimelineTrackModel::admitHeld);
    zoomRest_ = new QTimer(this);
    zoomRest_->setSingleShot(true);
    zoomRest_->setInterval(kZoomRestMs);
    connect(zoomRest_, &QTimer::timeout, this, &TimelineTrackModel::zoomRested);
}

int TimelineTrackModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant TimelineTrackModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows_.size())
        return {};
    const TrackRow& row = rows_.at(index.row());
    switch (role) {
    case TypeRole:
        return row.type;
    case MutedRole:
        return row.muted;
    case HiddenRole:
        return row.hidden;
    case ShowWaveformRole:
        return row.showWaveform;
    case HeightScaleRole:
        return row.heightScale;
    case ClipCountRole:
        return row.clipCount;
    case ClipModelRole:
        return QVariant::fromValue(row.clips);
    default:
        return {};
    }
}

QHash<int, QByteArray> TimelineTrackModel::roleNames() const
{
    return {
        { TypeRole, "type" },
        { MutedRole, "muted" },
        { HiddenRole, "hidden" },
        { ShowWaveformRole, "showWaveform" },
        { HeightScaleRole, "heightScale" },
        { ClipCountRole, "clipCount" },
        { ClipModelRole, "clipModel" },
    };
}

void TimelineTrackModel::setTracks(const QVariantList& tracks)
{
    tracks_ = tracks;
    const int oldCount = int(rows_.size());
    const int newCount = int(tracks.size());
    bool layout = oldCount != newCount;

    if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        // Later, so that views letting go of a removed row never see its model gone first.
        for (int i = newCount; i < oldCount; ++i)
            rows_.at(i).clips->deleteLater();
        rows_.resize(newCount);
        endRemoveRows();
    } else if (newCount > oldCount) {
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        for (int i = oldCount; i < newCount; ++i) {
            TrackRow row;
            row.clips = new TrackClipModel(this);
            QQmlEngine::setObjectOwnership(row.clips, QQmlEngine::CppOwnership);
            row.clips->setReuseRows(true);
            row.clips->setViewWindow(viewWindow_.x(), viewWindow_.y());
            row.clips->setWindow(windowStart_, windowEnd_);
            row.clips->setPinnedClip(i == pinnedTrack_ ? pinnedClip_ : -1);
            row.clips->setRowMinDuration(rowMinDuration_);
            row.clips->setSelectedClips(selectionByTrack_.value(i));
            rows_.append(row);
        }
        endInsertRows();
    }

    // The clips that come get no rows yet; see below.
    int held = 0;
    bool anyClips = false;
    for (int i = 0; i < newCount; ++i) {
        const QVariantMap map = tracks.at(i).toMap();
        TrackRow& row = rows_[i];
        const QVariantList clips = map.value(QStringLiteral("clips")).toList();
        TrackRow next;
        next.type = map.value(QStringLiteral("type")).toString();
        next.muted = isTrue(map.value(QStringLiteral("muted")));
        next.hidden = isTrue(map.value(QStringLiteral("hidden")));
        next.showWaveform = isTrue(map.value(QStringLiteral("showWaveform")));
        next.heightScale = map.value(QStringLiteral("heightScale"), 1.0).toDouble();
        next.clipCount = int(clips.size());
        QList<int> roles;
        if (next.type != row.type)
            roles.append(TypeRole);
        if (next.muted != row.muted)
            roles.append(MutedRole);
        if (next.hidden != row.hidden)
            roles.append(HiddenRole);
        if (next.showWaveform != row.showWaveform)
            roles.append(ShowWaveformRole);
        if (next.heightScale != row.heightScale)
            roles.append(HeightScaleRole);
        if (next.clipCount != row.clipCount)
            roles.append(ClipCountRole);
        layout = layout || next.type != row.type || next.heightScale != row.heightScale;
        next.clips = row.clips;
        row = next;
        row.clips->setAdmitLimit(0);
        row.clips->setClips(clips);
        held += row.clips->heldBack();
        anyClips = anyClips || !clips.isEmpty();
        if (!roles.isEmpty() && i < oldCount) {
            const QModelIndex at = index(i);
            emit dataChanged(at, at, roles);
        }
    }

    // A few clips that come (an edit, a paste, an undo) get their rows at once. Of more (an open), none
    // does in this turn, which also makes the tracks' rows: the strip draws them all in the first
    // frame, and later turns give them rows, those in view first.
    if (held > 0 && held <= kRowsPerChange)
        changeClipModels(kRowsPerChange, [](int, TrackClipModel* clips) { clips->admitHeld(false); });
    scheduleAdmissions();
    ++revision_;
    if (oldCount != newCount)
        emit countChanged();
    if (layout)
        emit geometryChanged();
    if (anyClips != hasClips_) {
        hasClips_ = anyClips;
        emit hasClipsChanged();
    }
    emit tracksChanged();
}

void TimelineTrackModel::setSelection(const QVariantList& pairs)
{
    selection_ = pairs;
    QVector<QList<int>> byTrack(rows_.size());
    const QString trackKey = QStringLiteral("track");
    const QString clipKey = QStringLiteral("clip");
    for (const QVariant& pair : pairs) {
        const QVariantMap map = pair.toMap();
        const int track = map.value(trackKey, -1).toInt();
        if (track < 0)
            continue;
        if (track >= byTrack.size())
            byTrack.resize(track + 1);
        byTrack[track].append(map.value(clipKey, -1).toInt());
    }
    selectionByTrack_ = byTrack;
    for (int i = 0; i < rows_.size(); ++i)
        rows_.at(i).clips->setSelectedClips(byTrack.at(i));
    emit selectionChanged();
}

void TimelineTrackModel::setWindowStart(double seconds)
{
    setClipWindow(QPointF(seconds, windowEnd_));
}

void TimelineTrackModel::setWindowEnd(double seconds)
{
    setClipWindow(QPointF(windowStart_, seconds));
}

void TimelineTrackModel::setClipWindow(const QPointF& window)
{
    if (window.x() == windowStart_ && window.y() == windowEnd_)
        return;
    windowStart_ = window.x();
    windowEnd_ = window.y();
    changeClipModels(kRowsPerChange, [this](int, TrackClipModel* clips) { clips->setWindow(windowStart_, windowEnd_); });
    scheduleAdmissions();
    emit windowChanged();
}

void TimelineTrackModel::setViewWindow(const QPointF& window)
{
    if (window == viewWindow_)
        return;
    viewWindow_ = window;
    for (const TrackRow& row : rows_)
        row.clips->setViewWindow(viewWindow_.x(), viewWindow_.y());
    emit viewWindowChanged();
}

void TimelineTrackModel::zoomRested()
{
    changeClipModels(kRowsPerChange, [](int, TrackClipModel* clips) { clips->releaseParked(); });
    scheduleAdmissions();
}

void TimelineTrackModel::scheduleAdmissions()
{
    for (const TrackRow& row : rows_) {
        if (row.clips->heldBack() > 0) {
            admitTimer_->start();
            return;
        }
    }
}

void TimelineTrackModel::admitHeld()
{
    if (zoomRest_->isActive())
        return; // the zoom's rest schedules the turns again
    // The clips in view on every track first, then the margins.
    QElapsedTimer clock;
    clock.start();
    int left = kRowsPerTurn;
    for (const bool viewOnly : {true, false}) {
        while (left > 0 && clock.elapsed() < kTurnMs) {
            const int step = std::min(left, kRowsPerStep);
            const int unused = changeClipModels(step, [viewOnly](int, TrackClipModel* clips) { clips->admitHeld(viewOnly); });
            left -= step - unused;
            if (unused == step)
                break;
        }
    }
    scheduleAdmissions();
}

int TimelineTrackModel::changeClipModels(int rows, const std::function<void(int, TrackClipModel*)>& change)
{
    const bool zooming = zoomRest_->isActive();
    for (int i = 0; i < rows_.size(); ++i) {
        TrackClipModel* clips = rows_.at(i).clips;
        clips->setAdmitLimit(zooming ? 0 : rows);
        clips->setReuseRows(!zooming);
        clips->setParkLeavers(zooming);
        change(i, clips);
        rows = std::max(0, rows - clips->insertedRows());
    }
    return rows;
}

void TimelineTrackModel::setRowMinDuration(double seconds)
{
    if (seconds == rowMinDuration_)
        return;
    // The first row minimum comes with the view; a later one is a zoom step.
    if (rowMinDuration_ > 0)
        zoomRest_->start();
    rowMinDuration_ = seconds;
    changeClipModels(kRowsPerChange, [seconds](int, TrackClipModel* clips) { clips->setRowMinDuration(seconds); });
    scheduleAdmissions();
    emit rowMinDurationChanged();
}

void TimelineTrackModel::setPinnedTrack(int trackIndex)
{
    if (trackIndex == pinnedTrack_)
        return;
    pinnedTrack_ = trackIndex;
    applyPin();
}

void TimelineTrackModel::setPinnedClip(int clipIndex)
{
    if (clipIndex == pinnedClip_)
        return;
    pinnedClip_ = clipIndex;
    applyPin();
}

void TimelineTrackModel::applyPin()
{
    changeClipModels(kRowsPerChange, [this](int track, TrackClipModel* clips) {
        clips->setPinnedClip(track == pinnedTrack_ ? pinnedClip_ : -1);
    });
    scheduleAdmissions();
    emit pinChanged();
}

QStringList TimelineTrackModel::types() const
{
    QStringList list;
    list.reserve(rows_.size());
    for (const TrackRow& row : rows_)
        list.append(row.type);
    return list;
}

QVariantList TimelineTrackModel::heightScales() const
{
    QVariantList list;
    list.reserve(rows_.size());
    for (const TrackRow& row : rows_)
        list.append(row.heightScale);
    return list;
}

TrackClipModel* TimelineTrackModel::clipModel(int trackIndex) const
{
    return trackIndex >= 0 && trackIndex < rows_.size() ? rows_.at(trackIndex).clips : nullptr;
}

QVariantMap TimelineTrackModel::trackAt(int trackIndex) const
{
    if (trackIndex < 0 || trackIndex >= rows_.size())
        return {};
    const TrackRow& row = rows_.at(trackIndex);
    return {
        { QStringLiteral("type"), row.type },
        { QStringLiteral("muted"), row.muted },
        { QStringLiteral("hidden"), row.hidden },
        { QStringLiteral("showWaveform"), row.showWaveform },
        { QStringLiteral("heightScale"), row.heightScale },
        { QStringLiteral("clipCount"), row.clipCount },
    };
}
