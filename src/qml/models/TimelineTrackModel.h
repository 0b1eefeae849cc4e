#pragma once

#include <QAbstractListModel>
#include <QPointF>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "models/TrackClipModel.h"

class QTimer;

// The timeline's tracks as the panel draws them, fed with the controller's track maps (`tracks`).
// Row i is track i with its display values; each track's clips come through its own TrackClipModel
// (clipModel(i)), which stays the same object while the track exists. Every new track list is applied
// by rows: changed tracks announce the roles that changed, and each clip model takes its track's clips
// the same way. Nothing keeps a copy for QML to walk: the geometry lists (types, heightScales) are a
// few values per track, and the lookups over clips run here.
//
// Thread: GUI thread only.
class TimelineTrackModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList tracks READ tracks WRITE setTracks NOTIFY tracksChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QStringList types READ types NOTIFY geometryChanged)
    Q_PROPERTY(QVariantList heightScales READ heightScales NOTIFY geometryChanged)
    Q_PROPERTY(bool hasClips READ hasClips NOTIFY hasClipsChanged)
    // Raised by every new track list, for bindings that ask the controller again on each of them.
    Q_PROPERTY(int revision READ revision NOTIFY tracksChanged)
    // The time window (seconds) whose clips every clip model holds; a negative end leaves it open.
    Q_PROPERTY(double windowStart READ windowStart WRITE setWindowStart NOTIFY windowChanged)
    Q_PROPERTY(double windowEnd READ windowEnd WRITE setWindowEnd NOTIFY windowChanged)
    // Both ends at once (x start, y end, seconds), so that a moving window changes the clip models
    // once, and their rows that leave it can take the clips that come into it.
    Q_PROPERTY(QPointF clipWindow READ clipWindow WRITE setClipWindow NOTIFY windowChanged)
    // The visible part of the clip window (x start, y end, seconds): a change that brings many clips
    // makes rows for those nearest it first, a few dozen on each event-loop turn.
    Q_PROPERTY(QPointF viewWindow READ viewWindow WRITE setViewWindow NOTIFY viewWindowChanged)
    // A clip its model keeps wherever the window is (the clip being dragged); -1 none.
    Q_PROPERTY(int pinnedTrack READ pinnedTrack WRITE setPinnedTrack NOTIFY pinChanged)
    Q_PROPERTY(int pinnedClip READ pinnedClip WRITE setPinnedClip NOTIFY pinChanged)
    // Every clip model's rowMinDuration (seconds): shorter clips get no rows. A change that brings
    // many clips makes their rows over several turns, like the window's.
    Q_PROPERTY(double rowMinDuration READ rowMinDuration WRITE setRowMinDuration NOTIFY rowMinDurationChanged)
    // The controller's selection (its `selection`: maps of "track" and "clip"), handed to each clip
    // model as its track's selected clips.
    Q_PROPERTY(QVariantList selection READ selection WRITE setSelection NOTIFY selectionChanged)

public:
    enum Role {
        TypeRole = Qt::UserRole + 1,
        MutedRole,
        HiddenRole,
        ShowWaveformRole,
        HeightScaleRole,
        ClipCountRole,
        ClipModelRole,
    };
    Q_ENUM(Role)

    explicit TimelineTrackModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList tracks() const { return tracks_; }
    void setTracks(const QVariantList& tracks);
    int count() const { return int(rows_.size()); }
    QStringList types() const;
    QVariantList heightScales() const;
    bool hasClips() const { return hasClips_; }
    int revision() const { return revision_; }
    double windowStart() const { return windowStart_; }
    double windowEnd() const { return windowEnd_; }
    void setWindowStart(double seconds);
    void setWindowEnd(double seconds);
    QPointF clipWindow() const { return QPointF(windowStart_, windowEnd_); }
    void setClipWindow(const QPointF& window);
    QPointF viewWindow() const { return viewWindow_; }
    void setViewWindow(const QPointF& window);
    int pinnedTrack() const { return pinnedTrack_; }
    int pinnedClip() const { return pinnedClip_; }
    double rowMinDuration() const { return rowMinDuration_; }
    void setRowMinDuration(double seconds);
    void setPinnedTrack(int trackIndex);
    void setPinnedClip(int clipIndex);
    QVariantList selection() const { return selection_; }
    void setSelection(const QVariantList& pairs);

    // The display values of track `trackIndex` (type, muted, hidden, showWaveform, heightScale,
    // clipCount); empty outside the list.
    Q_INVOKABLE QVariantMap trackAt(int trackIndex) const;
    // The clip model of track `trackIndex`; null outside the list.
    Q_INVOKABLE TrackClipModel* clipModel(int trackIndex) const;

signals:
    void tracksChanged();
    void countChanged();
    void geometryChanged();
    void hasClipsChanged();
    void windowChanged();
    void pinChanged();
    void rowMinDurationChanged();
    void viewWindowChanged();
    void selectionChanged();

private:
    struct TrackRow
    {
        QString type;
        bool muted = false;
        bool hidden = false;
        bool showWaveform = false;
        double heightScale = 1.0;
        int clipCount = 0;
        TrackClipModel* clips = nullptr;
    };

    void applyPin();
    // Admits the clips held back on the next turn while any are.
    void scheduleAdmissions();
    // The zoom has rested: the rows it parked go or come back, and the clips it held back are admitted.
    void zoomRested();
    void admitHeld();
    // Runs `change` on each track's clip model in order, the `rows` new rows shared among them; the
    // rows left. While a zoom goes on, no clip gets a new row, not even by reuse (the pinned and kept
    // clips aside), and no row is removed: a zoom step changes every row; the clips that come are
    // drawn by the strip until the zoom rests for kZoomRestMs, then admitted in turns, and the rows of
    // those that leave or lie off the view are parked until then.
    int changeClipModels(int rows, const std::function<void(int, TrackClipModel*)>& change);

    QVariantList tracks_;
    QVariantList selection_;
    QVector<QList<int>> selectionByTrack_; // selected clip indices per track index
    QVector<TrackRow> rows_;
    bool hasClips_ = false;
    int revision_ = 0;
    double windowStart_ = 0.0;
    double windowEnd_ = -1.0;
    int pinnedTrack_ = -1;
    int pinnedClip_ = -1;
    double rowMinDuration_ = 0.0;
    QPointF viewWindow_{0.0, -1.0};
    QTimer* admitTimer_ = nullptr;
    QTimer* zoomRest_ = nullptr; // runs from each zoom step (a new row minimum) until the zoom rests
};
