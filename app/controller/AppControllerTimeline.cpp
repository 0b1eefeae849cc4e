/*
 * Carries out the timeline's clip commands: delete, move, nudge, cut, merge, unlink, trim, and the
 * speed, blend and fade settings. Most commands check their indices, turn seconds into TimeUs,
 * copy the project, change it, and then hand the copy to pushProjectEdit and call finishEdit, so
 * the copy must be taken before the first write. The left and right edge trims differ: they write
 * straight into the project during a gesture and only announce the tracks. Clips are named by
 * track and clip index, which a removal shifts, while links and transitions go by id.
 */
#include "controller/AppController.h"

#include "controller/AppControllerInternal.h"
#include "controller/AppControllerSelectionInternal.h"
#include "controller/AppControllerTimelineInternal.h"
#include "controller/TimelineTrimCursor.h"

#include "library/AssetLibrary.h"
#include "model/ClipTiming.h"
#include "model/Enums.h"
#include "model/FrameGrid.h"
#include "model/ModelId.h"
#include "model/TimelineOps.h"
#include "model/TimelinePlacement.h"
#include "model/TimelineTransitions.h"
#include "model/TimelineTrim.h"
#include "model/Transition.h"

#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace ornik;

// A selection that is not empty wins over the primary clip, even when it does not contain it. The
// primary pair is checked only for being 0 or more, so callers still test each pair against the
// project.
QList<ClipRef> ornik::selectedPairs(const QList<ClipRef>& selection, int primaryTrack, int primaryClip)
{
    const bool hasPrimary = primaryTrack >= 0 && primaryClip >= 0;
    return !selection.isEmpty() ? selection : hasPrimary ? QList<ClipRef>{{primaryTrack, primaryClip}} : QList<ClipRef>{};
}

namespace {

// Far below one microsecond, the unit of timeline times, so a nudge this small counts as no move.
constexpr double kSmallestNudgeSeconds = 1e-12;

bool isClipAt(const Project& project, const ClipRef& ref)
{
    return ref.trackIndex >= 0 && ref.trackIndex < project.tracks.size() && ref.clipIndex >= 0
        && ref.clipIndex < project.tracks.at(ref.trackIndex).clips.size();
}

// A time snapped as ornik::snapTime does. Below 0 every answer is 0: starting there keeps the snap
// distances inside the 64-bit range.
TimeUs snappedTime(const Project& project, TimeUs us, bool snapEnabled, TimeUs playheadUs,
                   const QList<TimeUs>& extraTargets, const QSet<QString>& ignoredClipIds = {})
{
    return ornik::snapTime(project, std::max<TimeUs>(0, us), snapEnabled, playheadUs, extraTargets, ignoredClipIds);
}

// The ids of the clips at `refs` (valid ones) and of every clip linked to one of them.
QSet<QString> idsWithPartners(const Project& project, const QList<ClipRef>& refs)
{
    // Works in two passes: the refs give ids and link ids, then a scan of the tracks adds the
    // clips that share one of those links. An empty link id means unlinked and is left out of both
    // passes; otherwise unlinked clips would count as partners of each other.
    QSet<QString> ids;
    QSet<QString> linkIds;
    for (const ClipRef& ref : refs) {
        if (!isClipAt(project, ref))
            continue;
        const Clip& clip = project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex);
        ids.insert(clip.id);
        if (!clip.linkId.isEmpty())
            linkIds.insert(clip.linkId);
    }
    if (linkIds.isEmpty())
        return ids;
    for (const Track& track : project.tracks) {
        for (const Clip& clip : track.clips) {
            if (!clip.linkId.isEmpty() && linkIds.contains(clip.linkId))
                ids.insert(clip.id);
        }
    }
    return ids;
}

// The clips whose edges move with a trimmed edge of clip `ref`: the clip, its linked partners and, with
// ripple, the clips after it on its track with their partners.
QSet<QString> clipsMovingWithTrim(const Project& project, const ClipRef& ref, bool ripple)
{
    // `ref` must be valid here, as the lists are read with at() before any check; both edge trims
    // test it first.
    QList<ClipRef> refs{ref};
    const QList<Clip>& clips = project.tracks.at(ref.trackIndex).clips;
    if (ripple) {
        // Goes by start time and not by list position, because a clip moved to a track is appended
        // to its list wherever it lies in time. With starts of 4 s, 0 s and 2 s, trimming the clip
        // at 2 s takes in the one at index 0.
        const TimeUs startUs = clips.at(ref.clipIndex).timelineStartUs;
        for (int i = 0; i < clips.size(); ++i) {
            if (clips.at(i).timelineStartUs > startUs)
                refs.append({ref.trackIndex, i});
        }
    }
    return idsWithPartners(project, refs);
}

// A live edge trim (no project copy, no undo step); with ripple the gap closes as measured from
// `origin`, the project the gesture started from. A transition that an earlier step of the gesture
// parted comes back once its clips meet again.
bool liveEdgeTrim(Project& project, const Project& origin, bool ripple, const ClipRef& ref, ClipEdge edge,
                  TimeUs atUs)
{
    const bool trimmed = ripple ? rippleTrimClipEdge(project, origin, ref, edge, atUs)
                                : trimClipEdge(project, ref, edge, atUs);
    // Without a gesture the project is passed as its own origin, and there is nothing to restore
    // from; the test compares addresses, not contents.
    if (trimmed && &origin != &project)
        restoreTransitionsFrom(project, origin);
    return trimmed;
}

enum class KeptPart { Left, Right };

// Cuts clip (t, c) at ts and keeps one part in its place; a kept right part gets a new id. ts must lie
// inside [start, end), and strictly after the start when the right part is kept. Returns the before copy
// when the cut was made; nothing, with the project untouched, when it was refused.
std::optional<Project> cutClip(Project& project, int t, int c, TimeUs ts, KeptPart kept)
{
    if (!isClipAt(project, {t, c}))
        return std::nullopt;
    // Both parts are built in local copies, so a split that is refused halfway has not touched the
    // project.
    Clip left = project.tracks.at(t).clips.at(c);
    // A right part that began at the clip's start would be the whole clip, with nothing cut away.
    // For a clip from 2 s to 5 s the right part can be kept for cuts from 2000001 to 4999999
    // microseconds.
    const TimeUs earliestUs = kept == KeptPart::Right ? left.timelineStartUs + 1 : left.timelineStartUs;
    if (ts < earliestUs || ts >= left.timelineEndUs())
        return std::nullopt;
    Clip right;
    if (!splitClipAtOffset(left, right, ts - left.timelineStartUs))
        return std::nullopt;
    // Copied only once the split has succeeded, and still ahead of the first write.
    Project before = project;
    if (kept == KeptPart::Right) {
        // Transitions name their clips by id, so the track's transitions must be handed over once
        // the part that stays carries a new one.
        right.id = newModelId();
        project.tracks[t].clips[c] = right;
        handTransitionsToTail(project.tracks[t], left.id, right);
    } else {
        project.tracks[t].clips[c] = left;
    }
    // The linked partners lose the same part, as they do in a trim of the clip's end: a clip and its
    // separated sound stay one clip in time.
    syncLinkedPartnersFrom(project, Clip(project.tracks.at(t).clips.at(c)), {});
    return before;
}

} // namespace

// Removes the selected clips together with their linked partners, then the transitions that named
// one of them. With an empty selection the primary clip is taken instead.
void AppController::deleteSelectedClip()
{
    if (selection_.isEmpty()) {
        if (selectedTrack_ < 0 || selectedClip_ < 0)
            return;
        selection_ = {ClipRef{selectedTrack_, selectedClip_}};
    }
    const Project before = project_;
    // A copy, because partners are appended to it while the loop runs over selection_.
    QList<ClipRef> work = selection_;
    for (const ClipRef& ref : std::as_const(selection_)) {
        if (!isValidClipIndex(ref.trackIndex, ref.clipIndex))
            continue;
        for (const ClipRef& partner : linkedPartners(project_, project_.tracks.at(ref.trackIndex).clips.at(ref.clipIndex))) {
            if (!work.contains(partner))
                work.append(partner);
        }
    }
    // From the bottom right, so that a removal never shifts a clip still to be removed.
    std::sort(work.begin(), work.end(), [](const ClipRef& a, const ClipRef& b) {
        // Track 1 clip 3 goes first, then track 1 clip 0, then track 0 clip 2.
        return a.trackIndex != b.trackIndex ? a.trackIndex > b.trackIndex : a.clipIndex > b.clipIndex;
    });
    // std::unique drops only neighbours that are equal, so it needs the sort above. A pair left in
    // twice would also remove the clip that slid into the freed index.
    work.erase(std::unique(work.begin(), work.end()), work.end());
    QSet<QString> removedIds;
    for (const ClipRef& ref : std::as_const(work)) {
        if (!isValidClipIndex(ref.trackIndex, ref.clipIndex))
            continue;
        QList<Clip>& clips = project_.tracks[ref.trackIndex].clips;
        // The id is taken before the removal, after which this index stands for another clip or
        // for none.
        removedIds.insert(clips.at(ref.clipIndex).id);
        clips.removeAt(ref.clipIndex);
    }
    for (qsizetype t = 0; t < project_.tracks.size(); ++t) {
        // Runs backwards so that removeAt does not shift an entry not yet looked at. The index is
        // signed, which lets the loop end at -1 and skip an empty list.
        for (qsizetype i = project_.tracks.at(t).transitions.size() - 1; i >= 0; --i) {
            const Transition& transition = project_.tracks.at(t).transitions.at(i);
            if (removedIds.contains(transition.fromClipId) || removedIds.contains(transition.toClipId))
                project_.tracks[t].transitions.removeAt(i);
        }
    }
    pushProjectEdit(before, QStringLiteral("Clip deleted"));
    // The selection holds indices, which no longer match the clips after the removals.
    clearSelection();
    finishEdit(tr("Clip deleted"));
}

// Moves the clip, and the selection if the clip is in it, by one common shift. The shift is worked
// out in full against the unchanged project and only then added to each clip, so the clips keep
// their distances.
void AppController::moveClip(int trackIndex, int clipIndex, double newStart)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const std::optional<TimeUs> wantedUs = commandTimeUs(newStart);
    if (!wantedUs)
        return;
    const QList<ClipRef> moving = clipsMovedWith(trackIndex, clipIndex);
    // A reference into project_, used only up to the first write; the writes below may detach the
    // list it points into.
    const Clip& leader = project_.tracks.at(trackIndex).clips.at(clipIndex);
    // Where the drag showed the clip landing: snapped by the edge nearer a target that stays.
    const TimeUs landingUs = snapSpanStart(project_, *wantedUs, leader.timelineDurationUs, snapEnabled_, playheadUs_,
                                           beatSnapTargets_, idsWithPartners(project_, moving));
    // The selection moves as a whole, and its partners clear the clips of their tracks.
    TimeUs deltaUs = groupShiftUs(project_, moving, landingUs - leader.timelineStartUs);
    // Each correction can lengthen the shift, so its result goes through groupShiftUs again to
    // stay within the timeline. If the clip starts at 3 s and lands at 5 s, the shift set out with
    // is 2000000 microseconds.
    deltaUs = groupShiftUs(project_, moving, partnersClearShiftUs(project_, moving, deltaUs));
    // Where it would lie over a clip for longer than a crossfade may last, it goes past that clip.
    deltaUs = groupShiftUs(project_, moving, movedClipsClearShiftUs(project_, moving, deltaUs));
    const Project before = project_;
    QSet<QString> movedIds;
    for (const ClipRef& ref : moving) {
        if (!isValidClipIndex(ref.trackIndex, ref.clipIndex))
            continue;
        Clip& clip = project_.tracks[ref.trackIndex].clips[ref.clipIndex];
        clip.timelineStartUs += deltaUs;
        movedIds.insert(clip.id);
    }
    // A second loop, so that the selected clips are all in their new places and movedIds is
    // complete before partners are brought along.
    for (const ClipRef& ref : moving) {
        if (isValidClipIndex(ref.trackIndex, ref.clipIndex))
            syncLinkedPartnersFrom(project_, Clip(project_.tracks.at(ref.trackIndex).clips.at(ref.clipIndex)), movedIds);
    }
    pushProjectEdit(before, QStringLiteral("Clip moved"));
    finishEdit(tr("Clip moved"));
}

// Moves this one clip to another track, even when more are selected; its linked partners stay on
// their tracks and follow in time. A track that does not take the clip's type ends the command
// before anything is copied or changed.
void AppController::moveClipToTrack(int trackIndex, int clipIndex, int newTrackIndex, double newStart)
{
    if (!isValidClipIndex(trackIndex, clipIndex) || newTrackIndex < 0 || newTrackIndex >= project_.tracks.size())
        return;
    const std::optional<TimeUs> wantedUs = commandTimeUs(newStart);
    if (!wantedUs)
        return;
    // A copy, since the clip leaves its old list before it enters the new one.
    Clip clip = project_.tracks.at(trackIndex).clips.at(clipIndex);
    if (!project_.tracks.at(newTrackIndex).allowsClipType(clip.type))
        return;
    const Project before = project_;
    // Snapped by the edge nearer a target that stays, as the drag showed it, then past the clips in the way.
    const TimeUs landingUs = snapSpanStart(project_, *wantedUs, clip.timelineDurationUs, snapEnabled_, playheadUs_,
                                           beatSnapTargets_, idsWithPartners(project_, {{trackIndex, clipIndex}}));
    // Removing first also works when both tracks are the same: moving clip 0 of three leaves two,
    // and the append puts it at index 2.
    project_.tracks[trackIndex].clips.removeAt(clipIndex);
    project_.tracks[newTrackIndex].clips.append(clip);
    // The clip has to be in its new track by now, because its free start is looked up through this
    // index. No snapping is asked for there, as landingUs is already snapped.
    const int newClipIndex = int(project_.tracks.at(newTrackIndex).clips.size()) - 1;
    // Clear of the clips of the new track, and its partners of the clips of theirs.
    clip.timelineStartUs = boundedStartUs(resolveLinkedClipStart(project_, {newTrackIndex, newClipIndex}, landingUs,
                                                                 false, playheadUs_, beatSnapTargets_),
                                          clip.timelineDurationUs);
    // The start is kept in the local copy as well as in the project: the partner sync and the
    // stored clip must agree on it.
    project_.tracks[newTrackIndex].clips[newClipIndex].timelineStartUs = clip.timelineStartUs;
    syncLinkedPartnersFrom(project_, clip, {});
    // The old indices may now mean other clips, so the selection is rebuilt around the new place.
    // The selected transition is dropped for the same reason, as it is held by index too.
    selectedTrack_ = newTrackIndex;
    selectedClip_ = newClipIndex;
    selection_ = selectionWithLinkedPartners(project_, newTrackIndex, newClipIndex);
    selectedTransitionTrack_ = -1;
    selectedTransitionLeftClip_ = -1;
    pushProjectEdit(before, QStringLiteral("Clip moved"));
    finishEdit(tr("Clip moved"));
}

void AppController::nudgeSelection(double deltaSeconds)
{
    // Ends a nudge of 0, or one too small to matter, without an edit. NaN is let through so that
    // commandTimeUs judges it; without the isnan test the negated comparison would end it here.
    if (!std::isnan(deltaSeconds) && !(std::abs(deltaSeconds) > kSmallestNudgeSeconds))
        return;
    const QList<ClipRef> pairs = selectedPairs(selection_, selectedTrack_, selectedClip_);
    if (pairs.isEmpty())
        return;
    const std::optional<TimeUs> deltaOrNone = commandTimeUs(deltaSeconds);
    if (!deltaOrNone)
        return;
    // The selection moves as a whole: at 0 (or the timeline's end) it stops, keeping its spacing.
    // No further over another clip than a crossfade between them may last.
    const TimeUs deltaUs = nudgeClearShiftUs(project_, pairs, groupShiftUs(project_, pairs, *deltaOrNone));
    // A selection that is blocked entirely gives a shift of 0 and leaves no edit behind.
    if (deltaUs == 0)
        return;
    const Project before = project_;
    for (const ClipRef& ref : pairs) {
        if (isValidClipIndex(ref.trackIndex, ref.clipIndex))
            project_.tracks[ref.trackIndex].clips[ref.clipIndex].timelineStartUs += deltaUs;
    }
    pushProjectEdit(before, QStringLiteral("Nudge selection"));
    finishEdit(tr("Selection nudged"));
}

// The name tells the side that is cut away: a clip from 0 s to 10 s split at 4 s keeps 4 s to 10
// s.
void AppController::splitClipLeftAt(int trackIndex, int clipIndex, double seconds)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    if (const std::optional<TimeUs> us = commandTimeUs(seconds))
        splitKeepingOnePart(trackIndex, clipIndex, *us, true);
}

// The counterpart of splitClipLeftAt: the same clip split at 4 s keeps 0 s to 4 s.
void AppController::splitClipRightAt(int trackIndex, int clipIndex, double seconds)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    if (const std::optional<TimeUs> us = commandTimeUs(seconds))
        splitKeepingOnePart(trackIndex, clipIndex, *us, false);
}

// Needs no index check of its own: cutClip refuses the -1 of a missing selection and a playhead
// outside the clip.
void AppController::splitSelectedClipLeft()
{
    splitKeepingOnePart(selectedTrack_, selectedClip_, playheadUs_, true);
}

// Bringing the left edge to the playhead is the same cut as dropping what lies before it.
void AppController::alignSelectedClipLeft()
{
    splitSelectedClipLeft();
}

void AppController::splitSelectedClipRight()
{
    splitKeepingOnePart(selectedTrack_, selectedClip_, playheadUs_, false);
}

// Shared end of the four split commands. The time is first rounded to a frame of the project, at
// 25 fps from 1.01 s to 1.00 s, and cutClip tests the rounded time against the clip. A refused cut
// returns nothing, so no edit is pushed and the selection stays.
void AppController::splitKeepingOnePart(int trackIndex, int clipIndex, TimeUs atUs, bool keepRight)
{
    const KeptPart kept = keepRight ? KeptPart::Right : KeptPart::Left;
    if (const auto before = cutClip(project_, trackIndex, clipIndex, nearestFrameTimeUs(atUs, project_.fps), kept)) {
        pushProjectEdit(*before, keepRight ? QStringLiteral("Split left") : QStringLiteral("Split right"));
        // The part that stays took the place of the whole clip in the list, so the same indices
        // still name it.
        selectClipUnannounced(trackIndex, clipIndex);
        finishEdit(keepRight ? tr("Split left") : tr("Split right"));
    }
}

void AppController::alignSelectedClipRight()
{
    splitSelectedClipRight();
}

// Joins two selected clips of one track or, with a single clip, that clip and the first one on its
// track that can follow it as the right part. More than two clips, or clips on different tracks,
// end the command.
void AppController::mergeSelectedClips()
{
    const QList<ClipRef> pairs = selectedPairs(selection_, selectedTrack_, selectedClip_);
    if (pairs.isEmpty() || pairs.size() > 2 || !isValidClipIndex(pairs.first().trackIndex, pairs.first().clipIndex))
        return;
    const int trackIndex = pairs.first().trackIndex;
    // A reference to the live list, so everything needed from both parts must be read before the
    // removal below.
    const QList<Clip>& clips = project_.tracks.at(trackIndex).clips;
    int leftIndex = pairs.first().clipIndex;
    int rightIndex = -1;
    if (pairs.size() == 2) {
        const ClipRef& second = pairs.at(1);
        if (second.trackIndex != trackIndex || !isValidClipIndex(second.trackIndex, second.clipIndex))
            return;
        rightIndex = second.clipIndex;
        // Left and right go by time, whatever the order of selection or the order in the list.
        if (clips.at(rightIndex).timelineStartUs < clips.at(leftIndex).timelineStartUs)
            std::swap(leftIndex, rightIndex);
    } else {
        // The chosen clip is always tested as the left part, so a clip that could only be joined
        // in front of it is not found.
        for (int i = 0; i < clips.size() && rightIndex < 0; ++i) {
            if (i != leftIndex && clipsCanMerge(clips.at(leftIndex), clips.at(i)))
                rightIndex = i;
        }
    }
    // The index test comes first, as the search above may leave -1. For two selected clips this is
    // the only test that they fit together.
    if (rightIndex < 0 || !clipsCanMerge(clips.at(leftIndex), clips.at(rightIndex)))
        return;
    const Project before = project_;
    const Clip merged = mergeClips(clips.at(leftIndex), clips.at(rightIndex));
    const QString rightId = clips.at(rightIndex).id;
    // Removing the higher index leaves the lower one valid: for clips 1 and 4, clip 4 goes and the
    // merged clip is written to index 1.
    const int lowerIndex = std::min(leftIndex, rightIndex);
    Track& track = project_.tracks[trackIndex];
    track.clips.removeAt(std::max(leftIndex, rightIndex));
    track.clips[lowerIndex] = merged;
    // The cut between the parts goes; the transitions that left the right part leave the merged clip.
    for (Transition& transition : track.transitions) {
        if (transition.fromClipId == rightId)
            transition.fromClipId = merged.id;
    }
    pushProjectEdit(before, QStringLiteral("Clips merged"));
    selectClipUnannounced(trackIndex, lowerIndex);
    finishEdit(tr("Clips merged"));
}

// Breaks the whole link group of each selected clip, so partners outside the selection are
// unlinked too.
void AppController::unlinkSelectedClips()
{
    const QList<ClipRef> pairs = selectedPairs(selection_, selectedTrack_, selectedClip_);
    if (pairs.isEmpty())
        return;
    const Project before = project_;
    // Link ids already dealt with: a clip and its partner are often selected together, and their
    // group needs one scan.
    QSet<QString> handled;
    for (const ClipRef& ref : pairs) {
        if (!isValidClipIndex(ref.trackIndex, ref.clipIndex))
            continue;
        // Must be a copy. The scan below clears this clip's own link id, and a reference would
        // turn empty midway and no longer match the remaining partners.
        const QString linkId = project_.tracks.at(ref.trackIndex).clips.at(ref.clipIndex).linkId;
        if (linkId.isEmpty() || handled.contains(linkId))
            continue;
        handled.insert(linkId);
        for (qsizetype t = 0; t < project_.tracks.size(); ++t) {
            for (qsizetype c = 0; c < project_.tracks.at(t).clips.size(); ++c) {
                // Reads through at() and writes through [] only on a match, so tracks without a
                // partner keep sharing their data with the `before` copy.
                if (project_.tracks.at(t).clips.at(c).linkId == linkId)
                    project_.tracks[t].clips[c].linkId.clear();
            }
        }
    }
    // None of the clips was linked, so nothing changed and no edit is pushed.
    if (handled.isEmpty())
        return;
    // Partners came into the selection through the link; once it is gone, only the primary clip
    // stays selected.
    if (selectedTrack_ >= 0 && selectedClip_ >= 0)
        selection_ = {ClipRef{selectedTrack_, selectedClip_}};
    pushProjectEdit(before, QStringLiteral("Clips unlinked"));
    finishEdit(tr("Audio unlinked"));
}

// Answers where a time would snap and changes nothing. A time that does not convert gives 0.0.
double AppController::snapTime(double seconds) const
{
    const std::optional<TimeUs> us = secondsToUs(seconds);
    if (!us)
        return 0.0;
    return double(snappedTime(project_, *us, snapEnabled_, playheadUs_, beatSnapTargets_)) / double(kUsPerSecond);
}

// A clip inside the selection takes the whole selection with it; a clip outside it moves alone,
// whatever else is selected.
QList<ClipRef> AppController::clipsMovedWith(int trackIndex, int clipIndex) const
{
    const ClipRef anchor{trackIndex, clipIndex};
    return selection_.contains(anchor) ? selection_ : QList<ClipRef>{anchor};
}

// Like snapTime, but the clips in motion and their partners are no targets. Otherwise a dragged
// clip would keep catching on the edges of its own old place.
double AppController::snapMoveTime(double seconds, int trackIndex, int clipIndex) const
{
    const std::optional<TimeUs> us = secondsToUs(seconds);
    if (!us)
        return 0.0;
    const QSet<QString> moving = idsWithPartners(project_, clipsMovedWith(trackIndex, clipIndex));
    return double(snappedTime(project_, *us, snapEnabled_, playheadUs_, beatSnapTargets_, moving)) / double(kUsPerSecond);
}

// An empty map means that the library has no asset at this index; the type must not be read from
// it, as there is no "kind" to convert.
bool AppController::trackAcceptsAsset(int trackIndex, int assetIndex) const
{
    if (!library_ || trackIndex < 0 || trackIndex >= project_.tracks.size())
        return false;
    const QVariantMap asset = library_->assetAt(assetIndex);
    if (asset.isEmpty())
        return false;
    const ClipType type = clipTypeFromString(asset.value(QStringLiteral("kind")).toString());
    return project_.tracks.at(trackIndex).allowsClipType(type);
}

// Falls back to "video" when there is no library or no such asset.
QString AppController::trackTypeForAsset(int assetIndex) const
{
    const QVariantMap asset = library_ ? library_->assetAt(assetIndex) : QVariantMap();
    if (asset.isEmpty())
        return QStringLiteral("video");
    const ClipType type = clipTypeFromString(asset.value(QStringLiteral("kind")).toString());
    return trackTypeToString(trackTypeForClipType(type));
}

// The index counts in the library, so the asset is looked up in the project by its id and not by
// position. Without a library the duration is asked for with a null asset.
TimeUs AppController::clipDurationForAssetIndex(int assetIndex) const
{
    if (!library_)
        return clipDurationForAsset(nullptr);
    return clipDurationForAsset(project_.asset(library_->assetIdAt(assetIndex)));
}

// Setting the present value emits nothing, so the signal stands for a real change.
void AppController::setSnapEnabled(bool enabled)
{
    if (enabled == snapEnabled_)
        return;
    snapEnabled_ = enabled;
    emit snapEnabledChanged();
}

// The mode is read anew by each trim, start and duration command, so a switch affects the next
// call and moves nothing by itself.
void AppController::setRippleEnabled(bool enabled)
{
    if (enabled == rippleEnabled_)
        return;
    rippleEnabled_ = enabled;
    emit rippleEnabledChanged();
}

// Both points are times in the source, not on the timeline. The out point is converted only if the
// in point was usable, so a bad pair stops at its first bad value.
void AppController::setClipTrim(int trackIndex, int clipIndex, double inPoint, double outPoint)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const std::optional<TimeUs> inUs = commandTimeUs(inPoint);
    const std::optional<TimeUs> outUs = inUs ? commandTimeUs(outPoint) : std::nullopt;
    if (!inUs || !outUs)
        return;
    const Project before = project_;
    applyClipSourceTrim(project_, {trackIndex, clipIndex}, *inUs, *outUs, rippleEnabled_);
    pushProjectEdit(before, QStringLiteral("Trim updated"));
    finishEdit(tr("Trim updated"));
}

// The time is passed on as asked for; snapping and ripple are left to applyClipStart, which gets
// the settings for both.
void AppController::setClipStart(int trackIndex, int clipIndex, double start)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const std::optional<TimeUs> wantedUs = commandTimeUs(start);
    if (!wantedUs)
        return;
    const Project before = project_;
    applyClipStart(project_, {trackIndex, clipIndex}, *wantedUs, snapEnabled_, playheadUs_, beatSnapTargets_,
                   rippleEnabled_);
    pushProjectEdit(before, QStringLiteral("Start updated"));
    finishEdit(tr("Start updated"));
}

// Takes a length and not an end time, so unlike setClipStart it hands over no snap settings.
void AppController::setClipDuration(int trackIndex, int clipIndex, double duration)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const std::optional<TimeUs> durationUs = commandTimeUs(duration);
    if (!durationUs)
        return;
    const Project before = project_;
    applyClipDuration(project_, {trackIndex, clipIndex}, *durationUs, rippleEnabled_);
    pushProjectEdit(before, QStringLiteral("Duration updated"));
    finishEdit(tr("Duration updated"));
}

// One step of dragging the left edge. It pushes no edit, so the gesture around it has to do that.
// Clips that move with the edge are no snap targets, as the edge would otherwise stick to itself
// or to a partner.
void AppController::trimClipLeft(int trackIndex, int clipIndex, double newStart)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const std::optional<TimeUs> wantedUs = commandTimeUs(newStart);
    if (!wantedUs)
        return;
    const TimeUs startUs = snappedTime(project_, *wantedUs, snapEnabled_, playheadUs_, beatSnapTargets_,
                                       clipsMovingWithTrim(project_, {trackIndex, clipIndex}, rippleEnabled_));
    // During a drag the origin is the snapshot taken at its start, so each ripple step is measured
    // from there and the steps do not add up. With no drag the live project serves as its own
    // origin.
    if (liveEdgeTrim(project_, previewDragActive_ ? previewDragBefore_ : project_, rippleEnabled_,
                     {trackIndex, clipIndex}, ClipEdge::Start, startUs))
        emit tracksChanged();
}

// The same step for the right edge: `newEnd` is a time on the timeline, not a length. The tracks
// are announced only when the trim took effect.
void AppController::trimClipRight(int trackIndex, int clipIndex, double newEnd)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const std::optional<TimeUs> wantedUs = commandTimeUs(newEnd);
    if (!wantedUs)
        return;
    const TimeUs endUs = snappedTime(project_, *wantedUs, snapEnabled_, playheadUs_, beatSnapTargets_,
                                     clipsMovingWithTrim(project_, {trackIndex, clipIndex}, rippleEnabled_));
    if (liveEdgeTrim(project_, previewDragActive_ ? previewDragBefore_ : project_, rippleEnabled_,
                     {trackIndex, clipIndex}, ClipEdge::End, endUs))
        emit tracksChanged();
}

TimeUs AppController::sourceDurationForClip(const Clip& clip) const
{
    // The namespace must be written out: inside the member the plain name finds the member itself
    // and hides the free function.
    return ornik::sourceDurationForClip(project_, clip);
}

// Shows, changes or removes the trim pointer; a side of 0 removes it. Qt stacks override cursors,
// so each one set here has to be restored once.
void AppController::setTimelineTrimCursor(int side, int heightPx)
{
    // Only the sign counts: a side of -5 gives 0 - 1 = -1, and one of 7 gives 1.
    const int s = (side > 0) - (side < 0);
    const int h = std::max(heightPx, 0);
    // With no pointer shown and none wanted the height does not matter. This also keeps a repeated
    // call with 0 from restoring a cursor set by someone else.
    if (s == trimCursorDirection_ && (s == 0 || h == trimCursorSize_))
        return;
    // At most one trim pointer on the override stack: the one shown goes before another comes.
    if (trimCursorDirection_ != 0)
        QGuiApplication::restoreOverrideCursor();
    // Stored after the restore, which still needed the old direction. The size is kept as asked
    // for, so 0 stays 0 here although a pointer of 28 is shown.
    trimCursorDirection_ = s;
    trimCursorSize_ = h;
    if (s != 0)
        QGuiApplication::setOverrideCursor(timelineTrimCursor(s, h == 0 ? 28 : h));
}

void AppController::setClipSpeed(int trackIndex, int clipIndex, double speed)
{
    // The index test must come first, since the next one reads the clip with at(). Clips that are
    // not media and speeds that are not finite leave the project as it is.
    if (!isValidClipIndex(trackIndex, clipIndex) || !isMediaClip(project_.tracks.at(trackIndex).clips.at(clipIndex))
        || !commandValuesFinite({speed}))
        return;
    // The length of the source is looked up while the project is unchanged, then handed to
    // applyConstantSpeed together with the new speed.
    const TimeUs sourceUs = sourceDurationForClip(project_.tracks.at(trackIndex).clips.at(clipIndex));
    const Project before = project_;
    applyConstantSpeed(project_.tracks[trackIndex].clips[clipIndex], speed, sourceUs);
    // The sync writes to clips of the project, so it gets a copy of this clip and not a reference
    // into the lists it changes.
    syncLinkedPartnersFrom(project_, Clip(project_.tracks.at(trackIndex).clips.at(clipIndex)), {});
    pushProjectEdit(before, QStringLiteral("Speed changed"));
    finishEdit(tr("Clip speed updated"));
}

void AppController::setClipReverse(int trackIndex, int clipIndex, bool reverse)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& current = project_.tracks.at(trackIndex).clips.at(clipIndex);
    // `current` refers into the project and is read only here, before the write. An unchanged
    // direction makes no edit.
    if (!isMediaClip(current) || current.reverse == reverse)
        return;
    const Project before = project_;
    project_.tracks[trackIndex].clips[clipIndex].reverse = reverse;
    // Linked partners are brought in line in the same edit, so one push covers the picture and its
    // separated sound.
    syncLinkedPartnersFrom(project_, Clip(project_.tracks.at(trackIndex).clips.at(clipIndex)), {});
    pushProjectEdit(before, reverse ? QStringLiteral("Reverse on") : QStringLiteral("Reverse off"));
    finishEdit(reverse ? tr("Clip reversed") : tr("Clip forward"));
}

// Touches this clip alone, without a partner sync, and pushes an edit even when the mode is the
// one already set.
void AppController::setClipBlendMode(int trackIndex, int clipIndex, const QString& mode)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Project before = project_;
    project_.tracks[trackIndex].clips[clipIndex].blendMode = blendModeFromString(mode);
    pushProjectEdit(before, QStringLiteral("Blend mode changed"));
    finishEdit(tr("Blend mode updated"));
}

void AppController::setClipFade(int trackIndex, int clipIndex, double fadeInSeconds, double fadeOutSeconds)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const std::optional<TimeUs> fadeInUs = commandTimeUs(fadeInSeconds);
    const std::optional<TimeUs> fadeOutUs = fadeInUs ? commandTimeUs(fadeOutSeconds) : std::nullopt;
    if (!fadeInUs || !fadeOutUs)
        return;
    // The fades are tried on a copy: when applyFades returns false, the project has not been
    // changed and no edit is pushed.
    Clip faded = project_.tracks.at(trackIndex).clips.at(clipIndex);
    if (!applyFades(faded, *fadeInUs, *fadeOutUs))
        return;
    const Project before = project_;
    project_.tracks[trackIndex].clips[clipIndex] = faded;
    // Partners are synced from the local copy, which equals the clip just stored and lies outside
    // the project's lists.
    syncLinkedPartnersFrom(project_, faded, {});
    pushProjectEdit(before, QStringLiteral("Fade updated"));
    finishEdit(tr("Fade updated"));
}

void AppController::setClipFadeCurve(int trackIndex, int clipIndex, const QString& curve)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const FadeCurve fadeCurve = fadeCurveFromString(curve);
    // Compared after the conversion, so a text that reads as the curve already set makes no edit.
    if (project_.tracks.at(trackIndex).clips.at(clipIndex).fadeCurve == fadeCurve)
        return;
    const Project before = project_;
    project_.tracks[trackIndex].clips[clipIndex].fadeCurve = fadeCurve;
    pushProjectEdit(before, QStringLiteral("Fade curve changed"));
    finishEdit(tr("Fade curve updated"));
}
