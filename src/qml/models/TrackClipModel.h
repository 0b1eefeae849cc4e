#pragma once

#include "timeline/ClipShown.h"

#include <QAbstractListModel>
#include <QPointF>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>
#include <QtQml/qqmlregistration.h>

// The clips of one timeline track, as the track rows draw them: one row per clip whose time span
// meets the window [windowStart, windowEnd] (seconds), plus the pinned clip, in the track's clip
// order. A new clip list or window changes the model by rows: rows that leave are removed, rows that
// come are inserted, and a kept row announces only the roles whose values changed, so the items of
// unchanged clips are neither re-created nor re-bound. With reuseRows, a window or pin change moves
// rows that leave to where clips come and gives them those clips (all roles announced), removing or
// inserting only the difference, so scrolling re-binds items instead of making new ones. Clips are
// matched across lists by their "id"
// (by position when ids are missing or repeated). The clipData and partnerData roles carry what an
// item draws of a clip map (a ClipShown), not the whole map; cutSpan the
// seconds (start, end) of the cut after the clip, the region its transition hotspot takes: the overlap
// with its partner, or half a second around a touching cut, (0, 0) without a partner. Under an admit
// limit, a change that brings many clips gives rows to those nearest the view first and holds the
// rest back for later admitHeld calls. Clips shorter than rowMinDuration get no row (unless pinned or
// kept); stripSpans lists every clip without a row, for the row that draws those together. With
// parkLeavers, a window, pin or minimum change keeps the rows of the clips that leave, parked (their
// parked role true, listed in stripSpans as if they had none), and parks those off the view window
// too, even should their clips come back, until releaseParked or an edit: a zoom step then removes no
// rows, and the items of parked rows need follow nothing. The selected role tells whether the
// clip is in the timeline's selection (setSelectedClips); a new selection announces it only on the
// rows whose clips changed state.
//
// Owned by its TimelineTrackModel, which hands it each new clip list. Thread: GUI thread only.
class TrackClipModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Track clip models belong to a TimelineTrackModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int clipCount READ clipCount NOTIFY clipCountChanged)
    Q_PROPERTY(double windowStart READ windowStart WRITE setWindowStart NOTIFY windowChanged)
    // A negative end leaves the window open to the right.
    Q_PROPERTY(double windowEnd READ windowEnd WRITE setWindowEnd NOTIFY windowChanged)
    // A clip kept in the model wherever the window is (the clip being dragged); -1 none.
    Q_PROPERTY(int pinnedClip READ pinnedClip WRITE setPinnedClip NOTIFY pinnedClipChanged)
    // Clips shorter than this (seconds) get no row; 0: every clip in the window has one.
    Q_PROPERTY(double rowMinDuration READ rowMinDuration WRITE setRowMinDuration NOTIFY rowMinDurationChanged)
    // A clip given a row whatever its length (the one last pressed where no row showed it); it
    // follows its clip through new clip lists. -1 none.
    Q_PROPERTY(int keptClip READ keptClip WRITE setKeptClip NOTIFY keptClipChanged)
    // (start, end, clip index) of each clip without a row, in clip order; seconds.
    Q_PROPERTY(QList<qreal> stripSpans READ stripSpans NOTIFY stripSpansChanged)
    // The selected clip indices of this track, ascending.
    Q_PROPERTY(QList<int> selectedClips READ selectedClips NOTIFY selectedClipsChanged)

public:
    enum Role {
        ClipIndexRole = Qt::UserRole + 1,
        ClipDataRole,
        PartnerIndexRole,
        PartnerDataRole,
        ParkedRole,
        CutSpanRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    explicit TrackClipModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    int clipCount() const { return int(clips_.size()); }
    double windowStart() const { return windowStart_; }
    double windowEnd() const { return windowEnd_; }
    int pinnedClip() const { return pinnedClip_; }
    double rowMinDuration() const { return rowMinDuration_; }
    void setRowMinDuration(double seconds);
    int keptClip() const { return keptClip_; }
    void setKeptClip(int clipIndex);
    QList<qreal> stripSpans() const { return stripSpans_; }
    QList<int> selectedClips() const { return selectedClips_; }
    // The selected clip indices of this track (any order, repeats allowed; indices past the clip list
    // are kept for a clip list that may come with them).
    void setSelectedClips(const QList<int>& clipIndices);
    bool isSelected(int clipIndex) const { return selectedFlags_.value(clipIndex, false); }
    void setWindowStart(double seconds);
    void setWindowEnd(double seconds);
    void setPinnedClip(int clipIndex);
    // Both ends at once: one change of rows.
    void setWindow(double startSeconds, double endSeconds);
    bool reuseRows() const { return reuseRows_; }
    void setReuseRows(bool reuse) { reuseRows_ = reuse; }
    // At most `rows` clips that come into the model get new rows in the next change (rows given to
    // them by reuse aside); the others are held back for admitHeld. Those nearest the view come first.
    // -1: no limit.
    void setAdmitLimit(int rows)
    {
        admitLimit_ = rows;
        insertedRows_ = 0;
    }
    // The visible part of the window (seconds), which orders the clips admitted; a negative end: none.
    void setViewWindow(double startSeconds, double endSeconds);
    // Clips in the window still without a row.
    int heldBack() const { return heldBack_; }
    // Rows inserted since the admit limit was set.
    int insertedRows() const { return insertedRows_; }
    // Admits held-back clips up to the limit; with `viewOnly`, only those meeting the view window.
    void admitHeld(bool viewOnly);
    // Whether the rows of clips that leave are parked instead of removed (see above); takes effect
    // at the next change.
    void setParkLeavers(bool park) { parkLeavers_ = park; }
    // Rows now parked.
    int parkedCount() const;
    // Removes the parked rows whose clips are no longer wanted and unparks the others.
    void releaseParked();

    // The track's clip maps, in the track's order.
    void setClips(const QVariantList& clips);

    // The clip map at `clipIndex` of the whole track (not only the window); empty when none.
    Q_INVOKABLE QVariantMap clipAt(int clipIndex) const;
    // First clip in list order whose span [start, start + duration) holds `seconds`; -1 none.
    Q_INVOKABLE int clipIndexAt(double seconds) const;
    // Clips whose span touches [startSeconds, endSeconds], in list order.
    Q_INVOKABLE QVariantList clipsTouching(double startSeconds, double endSeconds) const;
    // Left clip of the cut nearest `seconds` whose region holds it (the overlap with its partner, or
    // half a second centred on a touching cut); -1 none. Ties keep the first pair in list order.
    Q_INVOKABLE int transitionLeftClipAt(double seconds) const;
    // The partner of `clipIndex`: the clip starting earliest at or after its start and at most 1 ms
    // after its end (whole microseconds), the lowest index among equal starts; -1 none.
    Q_INVOKABLE int partnerOf(int clipIndex) const;
    // Whether a clip listed before `clipIndex` (drawn beneath it) holds `seconds` within `reachSeconds`
    // of one of its ends: where a later clip covers that end, the end keeps its trim there.
    Q_INVOKABLE bool endBeneath(int clipIndex, double seconds, double reachSeconds) const;

signals:
    void countChanged();
    void clipCountChanged();
    void windowChanged();
    void pinnedClipChanged();
    void rowMinDurationChanged();
    void keptClipChanged();
    void stripSpansChanged();
    void selectedClipsChanged();

private:
    struct Span
    {
        double start = 0.0;
        double end = 0.0;
    };

    // Applies a new clip list (or the same one with a new window) with what its items show of each
    // clip. `oldToNew` maps each old clip index to its index in `clips`, -1 when gone.
    // `reuse`: rows that leave take the clips that come (see reuseRows).
    void sync(const QVector<QVariantMap>& clips, const QVector<ClipShown>& shown, const QVector<int>& oldToNew,
              bool reuse);
    // The same clips again, after a window or pin change.
    void resync();
    QVector<int> visibleRows(const QVector<Span>& spans) const;
    // `wanted` less the clips that come beyond the admit limit, counted in heldBack_.
    QVector<int> admitted(const QVector<int>& wanted, const QVector<Span>& spans, const QVector<int>& oldToNew,
                          bool reuse);
    static QVector<int> partnersOf(const QVector<Span>& spans);
    static QVector<Span> spansOf(const QVector<QVariantMap>& clips);
    static QPointF cutSpanOf(const QVector<Span>& spans, const QVector<int>& partners, int clip);
    void updateStripSpans();

    QVector<QVariantMap> clips_;
    QVector<ClipShown> shown_; // what the items draw of each clip (clipData, partnerData)
    QVector<Span> spans_;
    QVector<int> partners_;
    QVector<int> rows_; // clip index per row, ascending
    QVector<bool> parked_; // per clip: its row is parked
    bool parkLeavers_ = false;
    double windowStart_ = 0.0;
    double windowEnd_ = -1.0;
    int pinnedClip_ = -1;
    double rowMinDuration_ = 0.0;
    int keptClip_ = -1;
    QList<qreal> stripSpans_;
    QList<int> selectedClips_;
    QVector<bool> selectedFlags_; // per clip index: in the selection
    bool reuseRows_ = false;
    int admitLimit_ = -1;
    int heldBack_ = 0;
    int insertedRows_ = 0;
    bool viewOnly_ = false;
    double viewStart_ = 0.0;
    double viewEnd_ = -1.0;
};
