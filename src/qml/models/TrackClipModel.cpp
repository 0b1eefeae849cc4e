/*
 * Keeps one track's clips and decides which of them get a row, so that a view builds items only
 * for clips that are in the time window, long enough, pinned or kept. Changes to the clips,
 * window, pin, kept clip or row minimum pass through sync(), which turns the old rows into the new
 * ones with the fewest announcements it can and replaces the per-clip state. That state (shown
 * values, spans, partners, parked flags) is indexed by clip, while rows_ holds ascending clip
 * indices into it. Clips left without a usable row go to the strip spans instead. Selection and
 * view window are set without a sync; the view window takes effect at the next one.
 */
#include "models/TrackClipModel.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The controller's pairing rule, in its whole microseconds: a partner may start this long after the end.
constexpr qint64 kMaxPartnerGapUs = 1000;
constexpr double kHotspotHalfSeconds = 0.25;

// Rounds to the nearest microsecond, so that seconds such as 0.1 + 0.2 and 0.3 compare equal.
qint64 toUs(double seconds)
{
    return qint64(std::llround(seconds * 1e6));
}

QString idOf(const QVariantMap& clip)
{
    return clip.value(QStringLiteral("id")).toString();
}

} // namespace

TrackClipModel::TrackClipModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int TrackClipModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

// The row only leads to a clip index; the values come from the lists indexed by clip. These lists
// and rows_ must therefore agree whenever a view may read.
QVariant TrackClipModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows_.size())
        return {};
    const int clip = rows_.at(index.row());
    switch (role) {
    case ClipIndexRole:
        return clip;
    case ClipDataRole:
        return QVariant::fromValue(shown_.at(clip));
    case PartnerIndexRole:
        return partners_.at(clip);
    case PartnerDataRole:
        return partners_.at(clip) >= 0 ? QVariant::fromValue(shown_.at(partners_.at(clip))) : QVariant();
    case ParkedRole:
        return parked_.value(clip, false);
    case CutSpanRole:
        return cutSpanOf(spans_, partners_, clip);
    case SelectedRole:
        return isSelected(clip);
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackClipModel::roleNames() const
{
    return {
        { ClipIndexRole, "clipIndex" },
        { ClipDataRole, "clipData" },
        { PartnerIndexRole, "partnerIndex" },
        { PartnerDataRole, "partnerData" },
        { ParkedRole, "parked" },
        { CutSpanRole, "cutSpan" },
        { SelectedRole, "selected" },
    };
}

// Takes indices in any order: negative ones are dropped, duplicates merged. {5, 2, 5, -1} becomes
// {2, 5} with six flags, of which 2 and 5 are set. An index beyond the clips is accepted, as the
// flags are read with a default.
void TrackClipModel::setSelectedClips(const QList<int>& clipIndices)
{
    QList<int> sorted;
    sorted.reserve(clipIndices.size());
    for (const int clip : clipIndices) {
        if (clip >= 0)
            sorted.append(clip);
    }
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted == selectedClips_)
        return;
    QVector<bool> flags(sorted.isEmpty() ? 0 : sorted.last() + 1, false);
    for (const int clip : sorted)
        flags[clip] = true;
    // The old flags are kept for the comparison, and the new ones are stored before the first
    // announcement, so that a view that reads back at once gets the new selection.
    const QVector<bool> before = selectedFlags_;
    selectedClips_ = sorted;
    selectedFlags_ = flags;
    // Rows are in ascending clip order; runs of neighbouring rows that changed share one announcement.
    int first = -1;
    // Runs one step past the last row, where `changed` is false, so that a run reaching the end is
    // announced too.
    for (int row = 0; row <= rows_.size(); ++row) {
        const bool changed = row < rows_.size()
                             && before.value(rows_.at(row), false) != flags.value(rows_.at(row), false);
        if (changed && first < 0)
            first = row;
        if (!changed && first >= 0) {
            emit dataChanged(index(first), index(row - 1), {SelectedRole});
            first = -1;
        }
    }
    emit selectedClipsChanged();
}

void TrackClipModel::setWindowStart(double seconds)
{
    setWindow(seconds, windowEnd_);
}

void TrackClipModel::setWindowEnd(double seconds)
{
    setWindow(windowStart_, seconds);
}

// Takes both ends together, so that a moving window costs one sync. Setting the ends one after the
// other would pass through a window that is neither the old nor the new one.
void TrackClipModel::setWindow(double startSeconds, double endSeconds)
{
    if (startSeconds == windowStart_ && endSeconds == windowEnd_)
        return;
    windowStart_ = startSeconds;
    windowEnd_ = endSeconds;
    resync();
    emit windowChanged();
}

void TrackClipModel::setPinnedClip(int clipIndex)
{
    if (clipIndex == pinnedClip_)
        return;
    pinnedClip_ = clipIndex;
    resync();
    emit pinnedClipChanged();
}

void TrackClipModel::setRowMinDuration(double seconds)
{
    if (seconds == rowMinDuration_)
        return;
    rowMinDuration_ = seconds;
    resync();
    emit rowMinDurationChanged();
}

void TrackClipModel::setKeptClip(int clipIndex)
{
    if (clipIndex == keptClip_)
        return;
    keptClip_ = clipIndex;
    resync();
    emit keptClipChanged();
}

// Does no sync and raises no signal: the view only ranks the clips that wait for rows and tells
// which rows to park, both at the next sync.
void TrackClipModel::setViewWindow(double startSeconds, double endSeconds)
{
    viewStart_ = startSeconds;
    viewEnd_ = endSeconds;
}

// Each call admits one more batch, as sync() counts anew what is still held back. With `viewOnly`
// the batch is limited to clips that touch the view. The flag holds for this one sync.
void TrackClipModel::admitHeld(bool viewOnly)
{
    if (heldBack_ <= 0)
        return;
    viewOnly_ = viewOnly;
    resync();
    viewOnly_ = false;
}

int TrackClipModel::parkedCount() const
{
    return int(std::count(parked_.cbegin(), parked_.cend(), true));
}

// Syncs once with parking off: parked rows whose clip is wanted become ordinary rows again, the
// others are removed, or reused where reuse is on. Parking is then set back as it was.
void TrackClipModel::releaseParked()
{
    if (parkedCount() == 0)
        return;
    const bool park = parkLeavers_;
    parkLeavers_ = false;
    resync();
    parkLeavers_ = park;
}

// Applies changed settings to the same clips: every clip maps to itself, and passing clips_ itself
// lets sync() see that spans and partners still hold. Only this path may reuse rows.
void TrackClipModel::resync()
{
    QVector<int> same(clips_.size());
    for (int i = 0; i < same.size(); ++i)
        same[i] = i;
    sync(clips_, shown_, same, reuseRows_);
}

// Takes a new clip list, matches it to the old one and lets the rows follow their clips. With ids
// a, b, c changed to b, c, oldToNew is {-1, 0, 1}: the row of a goes and the other two stay.
void TrackClipModel::setClips(const QVariantList& list)
{
    QVector<QVariantMap> clips;
    clips.reserve(list.size());
    for (const QVariant& value : list)
        clips.append(value.toMap());

    // Old clips find their new place by id while ids are unique on both sides, else by position.
    QVector<int> oldToNew(clips_.size(), -1);
    QHash<QString, int> newById;
    // One empty or repeated id on either side turns id matching off for the whole list, since a
    // clip could otherwise be taken for another. Both loops stop there, so newById may be
    // incomplete, but it is then not used.
    bool unique = true;
    for (int i = 0; i < clips.size() && unique; ++i) {
        const QString id = idOf(clips.at(i));
        unique = !id.isEmpty() && !newById.contains(id);
        newById.insert(id, i);
    }
    QSet<QString> oldIds;
    for (int i = 0; i < clips_.size() && unique; ++i) {
        const QString id = idOf(clips_.at(i));
        unique = !id.isEmpty() && !oldIds.contains(id);
        oldIds.insert(id);
    }
    for (int i = 0; i < clips_.size(); ++i) {
        if (unique)
            oldToNew[i] = newById.value(idOf(clips_.at(i)), -1);
        else
            oldToNew[i] = i < clips.size() ? i : -1;
    }
    // A clip whose map is unchanged keeps what its item was shown.
    QVector<ClipShown> shown(clips.size());
    QVector<int> newToOld(clips.size(), -1);
    for (int i = 0; i < oldToNew.size(); ++i) {
        if (oldToNew.at(i) >= 0)
            newToOld[oldToNew.at(i)] = i;
    }
    for (int i = 0; i < clips.size(); ++i) {
        const int before = newToOld.at(i);
        shown[i] = before >= 0 && clips_.at(before) == clips.at(i) ? shown_.at(before) : ClipShown::of(clips.at(i));
    }
    const int oldCount = int(clips_.size());
    const int kept = keptClip_;
    // The kept clip is followed to its new index before the sync, which exempts it from the row
    // minimum, the admission limit and parking. It becomes -1 when its clip is gone.
    keptClip_ = kept >= 0 ? oldToNew.value(kept, -1) : -1;
    // No reuse on an edit: a row stays with its clip or is removed.
    sync(clips, shown, oldToNew, false);
    if (oldCount != clips_.size())
        emit clipCountChanged();
    if (keptClip_ != kept)
        emit keptClipChanged();
}

// The time span of the cut between a clip and its partner, or a null point without one. Clips at 0
// to 5 and 4 to 9 overlap and give (4, 5); with the second one starting at 5 the result is (4.75,
// 5.25).
QPointF TrackClipModel::cutSpanOf(const QVector<Span>& spans, const QVector<int>& partners, int clip)
{
    const int partner = partners.at(clip);
    if (partner < 0)
        return {};
    const double leftEnd = spans.at(clip).end;
    const double rightStart = spans.at(partner).start;
    if (rightStart < leftEnd)
        return {rightStart, leftEnd};
    // Each side of a touching cut.
    return {leftEnd - kHotspotHalfSeconds, leftEnd + kHotspotHalfSeconds};
}

QVector<TrackClipModel::Span> TrackClipModel::spansOf(const QVector<QVariantMap>& clips)
{
    QVector<Span> spans;
    spans.reserve(clips.size());
    for (const QVariantMap& clip : clips) {
        const double start = clip.value(QStringLiteral("start")).toDouble();
        spans.append({ start, start + clip.value(QStringLiteral("duration")).toDouble() });
    }
    return spans;
}

// For each clip, the partner is the clip with the earliest start that is not before its own start
// and at most kMaxPartnerGapUs after its end; on equal starts the lower index wins, and -1 means
// none. With clips at 0 to 5, 4 to 9 and 5 to 8 the partners are 1, 2 and -1. Every pair is
// compared, so the list needs no order in time, but the cost grows with the square of the count.
QVector<int> TrackClipModel::partnersOf(const QVector<Span>& spans)
{
    QVector<int> partners(spans.size(), -1);
    QVector<qint64> startUs(spans.size());
    QVector<qint64> endUs(spans.size());
    for (int i = 0; i < spans.size(); ++i) {
        startUs[i] = toUs(spans.at(i).start);
        // Start and duration are rounded apart and then added, so the end is a sum of whole
        // microseconds.
        endUs[i] = startUs[i] + toUs(spans.at(i).end - spans.at(i).start);
    }
    for (int left = 0; left < spans.size(); ++left) {
        int best = -1;
        for (int i = 0; i < spans.size(); ++i) {
            if (i == left || startUs[i] < startUs[left] || startUs[i] - endUs[left] > kMaxPartnerGapUs)
                continue;
            if (best < 0 || startUs[i] < startUs[best])
                best = i;
        }
        partners[left] = best;
    }
    return partners;
}

// The clips that should have rows, in ascending index order, on which sync() relies. Clips that
// only touch a window end count as inside.
QVector<int> TrackClipModel::visibleRows(const QVector<Span>& spans) const
{
    QVector<int> rows;
    const bool open = windowEnd_ < 0;
    for (int i = 0; i < spans.size(); ++i) {
        // The kept clip is excused from the minimum duration only and still has to lie in the
        // window; the pinned clip is excused from both.
        const bool held = i == pinnedClip_ || i == keptClip_;
        if (!held && spans.at(i).end - spans.at(i).start < rowMinDuration_)
            continue;
        if (i == pinnedClip_ || (spans.at(i).end >= windowStart_ && (open || spans.at(i).start <= windowEnd_)))
            rows.append(i);
    }
    return rows;
}

// Cuts the wanted clips down to those that may have a row now and counts the rest in heldBack_.
// Clips that already have a row, the pinned one and the kept one always pass. It reads rows_ as it
// was before the sync, so it must run before any row is changed.
QVector<int> TrackClipModel::admitted(const QVector<int>& wanted, const QVector<Span>& spans,
                                      const QVector<int>& oldToNew, bool reuse)
{
    heldBack_ = 0;
    // A negative limit admits everything at once.
    if (admitLimit_ < 0)
        return wanted;
    QVector<bool> hasRow(spans.size(), false);
    for (const int clip : rows_) {
        const int now = oldToNew.value(clip, -1);
        if (now >= 0)
            hasRow[now] = true;
    }
    QVector<int> newcomers;
    int staying = 0;
    for (const int clip : wanted) {
        if (hasRow.at(clip))
            ++staying;
        else if (clip != pinnedClip_ && clip != keptClip_)
            newcomers.append(clip);
    }
    // Seconds between a clip and the view, 0 when they touch. A view with a negative end puts all
    // clips at 0, so they are admitted in index order.
    const auto distance = [&](int clip) {
        if (viewEnd_ < 0)
            return 0.0;
        const Span& span = spans.at(clip);
        return span.end < viewStart_ ? viewStart_ - span.end : (span.start > viewEnd_ ? span.start - viewEnd_ : 0.0);
    };
    // A reused row costs no new item, so rows about to leave raise the limit. With a limit of 10
    // and 30 rows of which 25 stay, 15 newcomers may come.
    int allowed = admitLimit_ + (reuse ? int(qMax<qsizetype>(0, rows_.size() - staying)) : 0);
    if (viewOnly_)
        allowed = std::min(allowed, int(std::count_if(newcomers.cbegin(), newcomers.cend(),
                                                       [&](int clip) { return distance(clip) == 0.0; })));
    if (newcomers.size() <= allowed)
        return wanted;
    // The stable sort keeps index order among equally distant clips. Only the choice follows the
    // distance; the result is built from `wanted` below and so stays ascending.
    std::stable_sort(newcomers.begin(), newcomers.end(), [&](int a, int b) { return distance(a) < distance(b); });
    QVector<bool> admit(spans.size(), false);
    for (int i = 0; i < allowed; ++i)
        admit[newcomers.at(i)] = true;
    heldBack_ = int(newcomers.size()) - allowed;
    QVector<int> rows;
    rows.reserve(wanted.size() - heldBack_);
    for (const int clip : wanted) {
        if (hasRow.at(clip) || clip == pinnedClip_ || clip == keptClip_ || admit.at(clip))
            rows.append(clip);
    }
    return rows;
}

// Moves rows_ from the old clips to the new in fixed steps: choose the rows to keep, remove the
// rest, rename the kept ones, place the missing clips, then announce changed roles. `oldToNew`
// gives each old clip's new index, or -1 when it is gone.
void TrackClipModel::sync(const QVector<QVariantMap>& clips, const QVector<ClipShown>& shown,
                          const QVector<int>& oldToNew, bool reuse)
{
    // The old state is copied because the members are replaced midway, while the comparison at the
    // end still needs both sides.
    const QVector<ClipShown> oldShown = shown_;
    const QVector<Span> oldSpans = spans_;
    const QVector<int> oldPartners = partners_;
    const QVector<bool> oldParked = parked_;
    // The lists share their data when resync() passes clips_ itself, so comparing pointers is
    // enough and no map is compared.
    const bool sameClips = clips.constData() == clips_.constData();
    // Only a change of window, pin or minimum parks: an edit applies by rows as always.
    const bool park = parkLeavers_ && sameClips && !reuse;
    const QVector<Span> spans = sameClips ? spans_ : spansOf(clips);
    const QVector<int> partners = sameClips ? partners_ : partnersOf(spans);
    const QVector<int> wanted = admitted(visibleRows(spans), spans, oldToNew, reuse);
    QVector<bool> isWanted(clips.size(), false);
    for (const int clip : wanted)
        isWanted[clip] = true;

    // Keep the rows whose clip stays shown, in ascending new order; remove the others from the back.
    QVector<bool> keep(rows_.size(), false);
    int lastKept = -1;
    for (int row = 0; row < rows_.size(); ++row) {
        const int target = oldToNew.value(rows_.at(row), -1);
        // The test against lastKept keeps the rows ascending. If clips 0, 1, 2 become 2, 0, 1,
        // only the first row stays; the other two are removed and inserted again before it.
        if (target >= 0 && isWanted.at(target) && target > lastKept) {
            keep[row] = true;
            lastKept = target;
        }
    }
    // Rows of clips that leave stay, parked, and so do those off the view (in the window's margins,
    // hidden anyway); a parked row stays so while parking lasts, even when its clip is wanted again,
    // as the clips that come are drawn by the strip until then. The pinned and the kept clip, which a
    // pointer holds or is about to, are never parked.
    QVector<bool> parked(clips.size(), false);
    // Parking happens only with unchanged clips, where old and new indices are the same, so a
    // row's clip can index the new spans and flags directly.
    if (park) {
        for (int row = 0; row < rows_.size(); ++row) {
            const int clip = rows_.at(row);
            if (clip == pinnedClip_ || clip == keptClip_)
                continue;
            const bool offView = viewEnd_ >= 0 && (spans.at(clip).end < viewStart_ || spans.at(clip).start > viewEnd_);
            if (!keep.at(row) || oldParked.value(clip, false) || offView) {
                keep[row] = true;
                parked[clip] = true;
            }
        }
    }
    const int countBefore = int(rows_.size());
    // Rows to be given new clips, the first of those that leave; they stay like kept rows for now.
    int keptCount = 0;
    for (const bool kept : keep)
        keptCount += kept ? 1 : 0;
    // Never more spare rows than clips that need one, so each spare gets a clip below. Parked rows
    // can push keptCount above the wanted count, but parking and reuse exclude each other.
    int spares = reuse ? int(qMin(rows_.size() - keptCount, wanted.size() - keptCount)) : 0;
    QVector<bool> spare(rows_.size(), false);
    for (int row = 0, left = spares; row < rows_.size() && left > 0; ++row) {
        if (!keep.at(row)) {
            spare[row] = true;
            --left;
        }
    }
    for (int row = int(rows_.size()) - 1; row >= 0;) {
        if (keep.at(row) || spare.at(row)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !keep.at(first - 1) && !spare.at(first - 1))
            --first;
        beginRemoveRows(QModelIndex(), first, row);
        // keep and spare shrink along with rows_, as all three are indexed by row.
        rows_.remove(first, row - first + 1);
        keep.remove(first, row - first + 1);
        spare.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }

    // The kept rows now name the new clips; their old clip index stays for the change check. Spare
    // rows are marked kSpare less their old clip index (kSpare or below).
    constexpr int kSpare = -2;
    QVector<int> oldIndexOfRow(rows_.size());
    for (int row = 0; row < rows_.size(); ++row) {
        // Three cases share one number: 0 and up is a kept row's old clip, -1 a row that is new or
        // already reused, -2 and below a spare row. Old clip 3 is stored as -5, and kSpare - (-5)
        // gives 3 back.
        oldIndexOfRow[row] = spare.at(row) ? kSpare - rows_.at(row) : rows_.at(row);
        rows_[row] = spare.at(row) ? -1 : oldToNew.at(rows_.at(row));
    }
    const auto moveRow = [&](int from, int to) {
        // `to` as after the move; Qt's destination is the row before which it lands.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        rows_.move(from, to);
        oldIndexOfRow.move(from, to);
        endMoveRows();
    };
    // The spare rows go to the end, in front of which the new clips are placed in order.
    int spareStart = int(rows_.size());
    for (int row = int(rows_.size()) - 1; row >= 0; --row) {
        if (oldIndexOfRow.at(row) > kSpare)
            continue;
        // Qt rejects a move of a row onto its own place, so a spare that already borders the spare
        // block is only counted in. Going from the back keeps the rows still to be visited where
        // they are.
        if (row != spareStart - 1)
            moveRow(row, int(rows_.size()) - 1);
        --spareStart;
    }
    QVector<int> reusedRows;
    QVector<bool> reusedSelectionChanged;
    // The new state must be in place before the insertions, since views may read a new row through
    // data() as soon as it is announced.
    clips_ = clips;
    shown_ = shown;
    spans_ = spans;
    partners_ = partners;
    parked_ = parked;

    // Insert the wanted clips that no kept row shows, in runs, or give them spare rows.
    int row = 0;
    // Walks wanted clips and kept rows side by side. Rows before `row` are final, those from
    // spareStart on are spares still without a clip.
    for (int w = 0; w < wanted.size();) {
        if (row < spareStart && rows_.at(row) == wanted.at(w)) {
            ++row;
            ++w;
            continue;
        }
        // A parked row stays where it is, before the next wanted clip.
        if (row < spareStart && rows_.at(row) < wanted.at(w)) {
            ++row;
            continue;
        }
        if (spareStart < rows_.size()) {
            if (spareStart != row)
                moveRow(spareStart, row);
            rows_[row] = wanted.at(w);
            // The selection is compared by clip index: the one the row showed before against the
            // one it shows now.
            reusedSelectionChanged.append(isSelected(kSpare - oldIndexOfRow.at(row)) != isSelected(wanted.at(w)));
            oldIndexOfRow[row] = -1;
            reusedRows.append(row);
            ++spareStart;
            ++row;
            ++w;
            continue;
        }
        int end = w;
        // The run ends at the next clip that has a row or belongs behind a parked one. With rows
        // 2, 5 and wanted 2 to 6, clips 3 and 4 go in together, then 6 alone. With a parked row 4
        // and wanted 3 and 5, they go in one by one, around it.
        while (end < wanted.size() && !(row < spareStart && rows_.at(row) <= wanted.at(end)))
            ++end;
        insertedRows_ += end - w;
        beginInsertRows(QModelIndex(), row, row + (end - w) - 1);
        rows_.insert(row, end - w, 0);
        oldIndexOfRow.insert(row, end - w, -1);
        // The placeholder zeros are overwritten before endInsertRows(), so no view is told of
        // them.
        for (int k = w; k < end; ++k)
            rows_[row + (k - w)] = wanted.at(k);
        endInsertRows();
        row += end - w;
        spareStart += end - w;
        w = end;
    }
    // Announced after all moves and insertions. The noted row numbers still hold, as later changes
    // happened only behind them.
    for (int i = 0; i < reusedRows.size(); ++i) {
        const QModelIndex at = index(reusedRows.at(i));
        QList<int> roles{ClipIndexRole, ClipDataRole, PartnerIndexRole, PartnerDataRole, CutSpanRole};
        if (reusedSelectionChanged.at(i))
            roles.append(SelectedRole);
        emit dataChanged(at, at, roles);
    }

    // Kept rows announce only what changed.
    for (int r = 0; r < rows_.size(); ++r) {
        const int before = oldIndexOfRow.at(r);
        if (before < 0)
            continue;
        const int now = rows_.at(r);
        QList<int> roles;
        if (before != now)
            roles.append(ClipIndexRole);
        // The selection holds indices and does not follow an edit: with clip 1 selected and clip 0
        // removed, the row of old clip 1 now shows clip 0 and loses its mark until a new selection
        // is set.
        if (isSelected(before) != isSelected(now))
            roles.append(SelectedRole);
        if (oldShown.at(before) != shown_.at(now))
            roles.append(ClipDataRole);
        const int oldPartner = oldPartners.at(before);
        const int newPartner = partners_.at(now);
        if (oldPartner != newPartner)
            roles.append(PartnerIndexRole);
        // Partner index and partner data change independently. A clip inserted ahead shifts the
        // partner from 3 to 4, yet its data is the same; it counts as changed when a partner
        // appears, vanishes, is another clip or is shown differently.
        const bool partnerDataChanged = oldPartner < 0 || newPartner < 0
                                            ? (oldPartner < 0) != (newPartner < 0)
                                            : oldToNew.value(oldPartner, -1) != newPartner
                                                  || oldShown.at(oldPartner) != shown_.at(newPartner);
        if (partnerDataChanged)
            roles.append(PartnerDataRole);
        if (cutSpanOf(oldSpans, oldPartners, before) != cutSpanOf(spans_, partners_, now))
            roles.append(CutSpanRole);
        if (oldParked.value(before, false) != parked_.at(now))
            roles.append(ParkedRole);
        if (!roles.isEmpty()) {
            const QModelIndex at = index(r);
            emit dataChanged(at, at, roles);
        }
    }
    // Needs the final rows_ and parked_, from which it tells which clips lack a usable row.
    updateStripSpans();
    if (countBefore != rows_.size())
        emit countChanged();
}

// Collects a flat list of start, end and clip index for each clip without a row or with a parked
// one. For clips at 0 to 2, 2 to 5 and 5 to 6 with a row only for the middle one, it is 0, 2, 0,
// 5, 6, 2.
void TrackClipModel::updateStripSpans()
{
    QList<qreal> strip;
    strip.reserve(3 * (spans_.size() - rows_.size()));
    qsizetype row = 0;
    for (int i = 0; i < spans_.size(); ++i) {
        // One pass suffices because rows_ is ascending; an unsorted rows_ would put clips that
        // have rows on the strip as well.
        const bool hasRow = row < rows_.size() && rows_.at(row) == i;
        row += hasRow ? 1 : 0;
        if (hasRow && !parked_.value(i, false))
            continue;
        strip << spans_.at(i).start << spans_.at(i).end << qreal(i);
    }
    if (strip == stripSpans_)
        return;
    stripSpans_ = strip;
    emit stripSpansChanged();
}

QVariantMap TrackClipModel::clipAt(int clipIndex) const
{
    return clipIndex >= 0 && clipIndex < clips_.size() ? clips_.at(clipIndex) : QVariantMap();
}

// The end is exclusive, so a time right on a cut belongs to the clip that starts there. Where
// clips overlap, the lowest index wins.
int TrackClipModel::clipIndexAt(double seconds) const
{
    for (int i = 0; i < spans_.size(); ++i) {
        if (spans_.at(i).start <= seconds && seconds < spans_.at(i).end)
            return i;
    }
    return -1;
}

// Both ends are inclusive, unlike in clipIndexAt(): a clip that ends exactly at the start of the
// range is a hit. Clips without rows are found too.
QVariantList TrackClipModel::clipsTouching(double startSeconds, double endSeconds) const
{
    QVariantList hits;
    for (int i = 0; i < spans_.size(); ++i) {
        if (spans_.at(i).end >= startSeconds && spans_.at(i).start <= endSeconds)
            hits.append(i);
    }
    return hits;
}

// Tries every pair that overlaps or nearly touches, not only the chosen partners, and returns the
// left clip of the cut whose middle is nearest to `seconds`, or -1. With clips at 0 to 5 and 4 to
// 9, times from 4 to 5 give the first clip. On equal distance the pair found first stays.
int TrackClipModel::transitionLeftClipAt(double seconds) const
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < spans_.size(); ++i) {
        const double end = spans_.at(i).end;
        for (int j = 0; j < spans_.size(); ++j) {
            const double start = spans_.at(j).start;
            if (j == i || start < spans_.at(i).start || start - end > 0.001)
                continue;
            const double low = start < end ? start : end - kHotspotHalfSeconds;
            const double high = start < end ? end : end + kHotspotHalfSeconds;
            if (seconds < low || seconds > high)
                continue;
            const double distance = std::abs((low + high) / 2 - seconds);
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// Tells whether a clip of lower index covers `seconds` and has one of its ends within reach. For a
// clip at 2 to 6 and a reach of 0.5, that is from 2 up to 2.5 and from 5.5 up to 6. A clipIndex
// past the list is clamped; zero or less finds nothing.
bool TrackClipModel::endBeneath(int clipIndex, double seconds, double reachSeconds) const
{
    const int below = std::min<int>(clipIndex, int(spans_.size()));
    for (int i = 0; i < below; ++i) {
        const Span& span = spans_.at(i);
        if (span.start <= seconds && seconds < span.end
            && (seconds < span.start + reachSeconds || seconds >= span.end - reachSeconds))
            return true;
    }
    return false;
}

// Returns -1 both for an index outside the list and for a clip without a partner.
int TrackClipModel::partnerOf(int clipIndex) const
{
    return clipIndex >= 0 && clipIndex < partners_.size() ? partners_.at(clipIndex) : -1;
}
