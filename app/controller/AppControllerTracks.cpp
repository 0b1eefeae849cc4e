/*
 * Checks and applies changes to tracks and bookmarks, and keeps a few editor states such as the
 * selected subtitle cue. Mute, hide, move and the removals copy the project first, change it, hand
 * the copy to pushProjectEdit and end with finishEdit and a message. Waveform display and height
 * scale skip that path: they write to the project and emit tracksChanged. A track or bookmark
 * index out of range changes nothing, and getters answer it with a neutral value. Moving or
 * removing a track also renumbers the selection, which refers to tracks by index.
 */
#include "controller/AppController.h"

#include "model/TrackHeightScale.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace ornik;

namespace {

// One step multiplies the height and a step back divides it, so +1 then -1 returns to the start
// unless a limit was hit.
constexpr double kTrackHeightNudgeFactor = 1.18;

// Where a track index lands when the track at `from` is reinserted at `to`; negative indices stay.
int trackIndexAfterMove(int index, int from, int to)
{
    // -1 stands for no selection, so it must not be shifted into a real index.
    if (index < 0)
        return index;
    if (index == from)
        return to;
    // Moving down closes the gap: from 1 to 3, old 2 and 3 become 1 and 2, while 0 and 4 stay.
    if (from < to && index > from && index <= to)
        return index - 1;
    // Moving up pushes the tracks in between down: from 3 to 1, old 1 and 2 become 2 and 3.
    if (from > to && index >= to && index < from)
        return index + 1;
    return index;
}

// The project before `flag` of track `trackIndex` is set to `value` in `project`; nothing, with the
// project untouched, for a bad index or when the flag has that value already.
std::optional<Project> setTrackFlag(Project& project, int trackIndex, bool Track::*flag, bool value)
{
    // The range tests come first because at() needs a valid index.
    if (trackIndex < 0 || trackIndex >= project.tracks.size() || project.tracks.at(trackIndex).*flag == value)
        return std::nullopt;
    // Copied before the write, since callers pass this on as the state to compare against.
    std::optional<Project> before = project;
    project.tracks[trackIndex].*flag = value;
    return before;
}

} // namespace

bool AppController::trackMuted(int trackIndex) const
{
    return trackIndex >= 0 && trackIndex < project_.tracks.size() && project_.tracks.at(trackIndex).muted;
}

bool AppController::trackHidden(int trackIndex) const
{
    return trackIndex >= 0 && trackIndex < project_.tracks.size() && project_.tracks.at(trackIndex).hidden;
}

bool AppController::trackShowWaveform(int trackIndex) const
{
    return trackIndex >= 0 && trackIndex < project_.tracks.size() && project_.tracks.at(trackIndex).showWaveform;
}

double AppController::trackHeightScale(int trackIndex) const
{
    // An unknown track reads as normal height, so nudging one still computes a value, which the
    // setter then refuses.
    if (trackIndex < 0 || trackIndex >= project_.tracks.size())
        return 1.0;
    return project_.tracks.at(trackIndex).heightScale;
}

double AppController::trackHeightScaleMin() const
{
    return kMinTrackHeightScale;
}

double AppController::trackHeightScaleMax() const
{
    return kMaxTrackHeightScale;
}

void AppController::setTrackShowWaveform(int trackIndex, bool show)
{
    // An unchanged value returns early, so tracksChanged is emitted for real changes only.
    if (trackIndex < 0 || trackIndex >= project_.tracks.size() || project_.tracks.at(trackIndex).showWaveform == show)
        return;
    project_.tracks[trackIndex].showWaveform = show;
    emit tracksChanged();
}

void AppController::setTrackHeightScale(int trackIndex, double scale)
{
    if (trackIndex < 0 || trackIndex >= project_.tracks.size())
        return;
    // NaN fails both tests below and keeps this minimum. Positive infinity ends at the maximum,
    // negative infinity at the minimum.
    double clamped = kMinTrackHeightScale;
    if (scale > kMaxTrackHeightScale)
        clamped = kMaxTrackHeightScale;
    else if (!std::isnan(scale))
        clamped = std::max(scale, kMinTrackHeightScale);
    // Compared after clamping, so asking for more height at the maximum is no change and emits
    // nothing. The comparison is relative and also ignores rounding noise.
    if (qFuzzyCompare(clamped, project_.tracks.at(trackIndex).heightScale))
        return;
    project_.tracks[trackIndex].heightScale = clamped;
    emit tracksChanged();
}

void AppController::nudgeTrackHeightScale(int trackIndex, int steps)
{
    if (steps == 0)
        return;
    // Two steps from 1.0 give 1.18 * 1.18 = 1.3924. Limits are left to the setter, which also
    // absorbs a power that overflows to infinity or shrinks to zero.
    setTrackHeightScale(trackIndex, trackHeightScale(trackIndex) * std::pow(kTrackHeightNudgeFactor, steps));
}

void AppController::setTrackMuted(int trackIndex, bool muted)
{
    const std::optional<Project> before = setTrackFlag(project_, trackIndex, &Track::muted, muted);
    // Empty means a bad index or an unchanged flag, so no edit is recorded. Otherwise the flag is
    // already written here.
    if (!before)
        return;
    pushProjectEdit(*before, QStringLiteral("Track mute"));
    finishEdit(muted ? QStringLiteral("Track muted") : QStringLiteral("Track unmuted"));
}

void AppController::setTrackHidden(int trackIndex, bool hidden)
{
    const std::optional<Project> before = setTrackFlag(project_, trackIndex, &Track::hidden, hidden);
    if (!before)
        return;
    pushProjectEdit(*before, QStringLiteral("Track visibility"));
    finishEdit(hidden ? QStringLiteral("Track hidden") : QStringLiteral("Track shown"));
}

void AppController::moveTrack(int fromIndex, int toIndex)
{
    const int count = int(project_.tracks.size());
    // The target is the final position of the track, not a gap between tracks, so count itself is
    // refused.
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= count || toIndex >= count || fromIndex == toIndex)
        return;
    const Project before = project_;
    project_.tracks.move(fromIndex, toIndex);
    // Remapped before the push: its index handler cleans the selection against the new order.
    selectedTrack_ = trackIndexAfterMove(selectedTrack_, fromIndex, toIndex);
    // Only track numbers are remapped; clip indices stay right because the clips travel with their
    // track.
    selectedTransitionTrack_ = trackIndexAfterMove(selectedTransitionTrack_, fromIndex, toIndex);
    for (ClipRef& ref : selection_)
        ref.trackIndex = trackIndexAfterMove(ref.trackIndex, fromIndex, toIndex);
    pushProjectEdit(before, QStringLiteral("Move track"));
    finishEdit(QStringLiteral("Track moved"));
}

void AppController::removeTrack(int trackIndex)
{
    if (trackIndex < 0 || trackIndex >= project_.tracks.size())
        return;
    const Project before = project_;
    project_.tracks.removeAt(trackIndex);
    // A transition selection on the removed track is dropped whole, not left half set.
    if (selectedTransitionTrack_ == trackIndex) {
        selectedTransitionTrack_ = -1;
        selectedTransitionLeftClip_ = -1;
    } else if (selectedTransitionTrack_ > trackIndex) {
        // Tracks below the removed one move up, so the selection follows its track: 3 becomes 2
        // when track 1 goes.
        --selectedTransitionTrack_;
    }
    // Rebuilt rather than edited in place: with refs on tracks 0, 2 and 3, removing track 2 keeps
    // 0 and turns 3 into 2.
    QList<ClipRef> kept;
    for (ClipRef ref : std::as_const(selection_)) {
        if (ref.trackIndex < 0 || ref.trackIndex == trackIndex)
            continue;
        if (ref.trackIndex > trackIndex)
            --ref.trackIndex;
        kept.append(ref);
    }
    selection_ = kept;
    // The primary pair is taken from the last kept entry so that it matches the list; with nothing
    // kept both halves become -1.
    selectedTrack_ = kept.isEmpty() ? -1 : kept.last().trackIndex;
    selectedClip_ = kept.isEmpty() ? -1 : kept.last().clipIndex;
    pushProjectEdit(before, QStringLiteral("Delete track"));
    finishEdit(QStringLiteral("Track deleted"));
}

void AppController::removeBookmark(int index)
{
    if (index < 0 || index >= project_.bookmarks.size())
        return;
    const Project before = project_;
    project_.bookmarks.removeAt(index);
    pushProjectEdit(before, QStringLiteral("Remove bookmark"));
    finishEdit(QStringLiteral("Bookmark removed"));
}

void AppController::goToBookmark(int index)
{
    if (index < 0 || index >= project_.bookmarks.size())
        return;
    // Only the playhead is moved; the project is unchanged, so no edit is pushed.
    setPlayheadUs(project_.bookmarks.at(index).timeUs);
}

QVariantList AppController::bookmarks() const
{
    QVariantList list;
    list.reserve(project_.bookmarks.size());
    for (const Bookmark& bookmark : project_.bookmarks) {
        // Stored microseconds are given out as seconds: 2500000 becomes 2.5. List order matches
        // the indices that removeBookmark and goToBookmark take.
        list.append(QVariantMap{{QStringLiteral("seconds"), double(bookmark.timeUs) / 1000000.0},
                                {QStringLiteral("label"), bookmark.label}});
    }
    return list;
}

void AppController::setSubtitleEditing(bool editing)
{
    // Setting the current value again emits nothing, which also ends a loop between two bound
    // properties.
    if (editing == subtitleEditing_)
        return;
    subtitleEditing_ = editing;
    emit subtitleEditingChanged();
}

void AppController::setSelectedSubtitleCue(int cueIndex)
{
    if (cueIndex == selectedSubtitleCue_)
        return;
    // The index is kept as given, with no check against the cues here.
    selectedSubtitleCue_ = cueIndex;
    emit selectedSubtitleCueChanged();
}

void AppController::setDraggingAssetIndex(int assetIndex)
{
    if (assetIndex == draggingAssetIndex_)
        return;
    draggingAssetIndex_ = assetIndex;
    emit draggingAssetIndexChanged();
}
