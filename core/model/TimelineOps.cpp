/*
 * Applies the basic timeline rules to a project: which track a clip belongs on, how long it is,
 * where it lands and how its layout follows a changed picture. Placement first snaps the wanted
 * time to nearby edges and then pushes it past occupied stretches of the track. Track creation
 * looks for a fitting track before adding one. The functions keep no state between calls; those
 * that take a non-const project edit it in place.
 */
#include "model/TimelineOps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ornik {

namespace {

constexpr TimeUs kDefaultStillUs = 5000000;
constexpr TimeUs kSnapReachUs = 150000;

// Subtracts d from every keyframe value: 300 with d = 100 becomes 200. An empty track counts as 0
// and gets one keyframe of -d at time 0. The early return keeps a zero shift from adding that
// keyframe.
void shiftTrack(KeyframeTrack<double>& track, double d)
{
    if (std::abs(d) <= 1e-12)
        return;
    if (track.keyframes.isEmpty()) {
        track.setKeyframe(0, -d);
        return;
    }
    KeyframeTrack<double> shifted;
    for (auto it = track.keyframes.cbegin(); it != track.keyframes.cend(); ++it) {
        // Copying the whole keyframe carries over whatever it holds besides the value.
        Keyframe<double> key = it.value();
        key.value -= d;
        shifted.keyframes.insert(it.key(), key);
    }
    track = std::move(shifted);
}

Track newTrackFor(ClipType type)
{
    Track track;
    track.type = trackTypeForClipType(type);
    return track;
}

} // namespace

TrackType trackTypeForClipType(ClipType type)
{
    switch (type) {
    case ClipType::Video:
        return TrackType::Video;
    case ClipType::Audio:
        return TrackType::Audio;
    case ClipType::Image:
    case ClipType::Shape:
        return TrackType::Shape;
    case ClipType::Text:
        return TrackType::Text;
    case ClipType::Subtitle:
        return TrackType::Subtitle;
    }
    // Reached only by a value outside the enumeration.
    return TrackType::Video;
}

int defaultTrackForClipType(const Project& project, ClipType type)
{
    const TrackType wanted = trackTypeForClipType(type);
    for (qsizetype i = 0; i < project.tracks.size(); ++i) {
        const Track& track = project.tracks.at(i);
        if (track.type == wanted && track.allowsClipType(type))
            return int(i);
    }
    return -1;
}

TimeUs clipDurationForAsset(const MediaAsset* asset)
{
    if (!asset || asset->kind == MediaKind::Image || asset->durationUs <= 0)
        return kDefaultStillUs;
    return asset->durationUs;
}

// A known asset length comes first, even for an image clip. Without one, stills get 5 s and other
// clips the larger of source end and timeline length: 8 s and 5 s give 8 s.
TimeUs sourceDurationForClip(const Project& project, const Clip& clip)
{
    if (!clip.assetId.isEmpty()) {
        const MediaAsset* asset = project.asset(clip.assetId);
        if (asset && asset->durationUs > 0)
            return asset->durationUs;
    }
    if (clip.type == ClipType::Image || clip.type == ClipType::Shape)
        return kDefaultStillUs;
    return std::max(clip.srcOutUs, clip.timelineDurationUs);
}

TimeUs snapTime(const Project& project, TimeUs t, bool snapEnabled, TimeUs playheadUs,
                const QList<TimeUs>& extraTargets)
{
    return snapTime(project, t, snapEnabled, playheadUs, extraTargets, {});
}

TimeUs snapTime(const Project& project, TimeUs t, bool snapEnabled, TimeUs playheadUs,
                const QList<TimeUs>& extraTargets, const QSet<QString>& ignoredClipIds)
{
    if (!snapEnabled)
        return std::max<TimeUs>(t, 0);
    TimeUs best = t;
    // Starting at the reach and comparing strictly means a target exactly 150 ms away does not
    // pull, and an equally near later target does not replace an earlier one.
    TimeUs bestDistance = kSnapReachUs;
    const auto consider = [&](TimeUs target) {
        const TimeUs distance = t > target ? t - target : target - t;
        if (distance < bestDistance) {
            best = target;
            bestDistance = distance;
        }
    };
    consider(0);
    consider(playheadUs);
    for (const Track& track : project.tracks) {
        for (const Clip& clip : track.clips) {
            if (!ignoredClipIds.isEmpty() && ignoredClipIds.contains(clip.id))
                continue;
            consider(clip.timelineStartUs);
            consider(clip.timelineEndUs());
        }
    }
    for (const TimeUs target : extraTargets)
        consider(target);
    return std::max<TimeUs>(best, 0);
}

// Overlap is half-open, so clips may touch. A 3 s clip wanted at 1 s, with clips at 0-2 s and 4-6
// s and no snapping, moves to 2 s, still hits the second and ends at 6 s.
TimeUs resolveClipStart(const Project& project, const Track& track, int ignoreClipIndex, TimeUs desiredStartUs,
                        TimeUs durationUs, bool snapEnabled, TimeUs playheadUs, const QList<TimeUs>& extraTargets)
{
    TimeUs start = snapTime(project, desiredStartUs, snapEnabled, playheadUs, extraTargets);
    QList<std::pair<TimeUs, TimeUs>> intervals;
    intervals.reserve(track.clips.size());
    for (qsizetype i = 0; i < track.clips.size(); ++i) {
        if (i == ignoreClipIndex)
            continue;
        const Clip& clip = track.clips.at(i);
        intervals.append({clip.timelineStartUs, clip.timelineEndUs()});
    }
    std::sort(intervals.begin(), intervals.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    bool changed = true;
    // Ends because each move sets start to a strictly later clip end, and there are finitely many.
    while (changed) {
        changed = false;
        for (const auto& [begin, end] : intervals) {
            if (start < end && begin < start + durationUs) {
                start = end;
                changed = true;
            }
        }
    }
    return std::max<TimeUs>(start, 0);
}

void rebaseClipLayout(Project& project, int oldWidth, int oldHeight, double dx, double dy)
{
    for (Track& track : project.tracks) {
        if (track.type == TrackType::Audio)
            continue;
        for (Clip& clip : track.clips) {
            if (clip.type == ClipType::Audio)
                continue;
            // Only a track without keyframes is seeded; existing sizes stay untouched.
            if (clip.width.keyframes.isEmpty())
                clip.width.setKeyframe(0, double(oldWidth));
            if (clip.height.keyframes.isEmpty())
                clip.height.setKeyframe(0, double(oldHeight));
            shiftTrack(clip.x, dx);
            shiftTrack(clip.y, dy);
        }
    }
}

// The new track takes the clamped index and moves the tracks from there down by one, so indices
// held from before may be stale. An index of -3 inserts at 0, one past the end appends.
int insertTrackAboveForClipType(Project& project, int index, ClipType type)
{
    const int at = std::clamp(index, 0, int(project.tracks.size()));
    project.tracks.insert(at, newTrackFor(type));
    return at;
}

int insertTrackAtTopForClipType(Project& project, ClipType type)
{
    return insertTrackAboveForClipType(project, 0, type);
}

// An existing track is returned wherever it lies; atTop matters only when a new one is made, at
// index 0 or at the bottom.
int ensureTrackForClipType(Project& project, ClipType type, bool atTop)
{
    const int existing = defaultTrackForClipType(project, type);
    if (existing >= 0)
        return existing;
    if (atTop)
        return insertTrackAtTopForClipType(project, type);
    project.tracks.append(newTrackFor(type));
    return int(project.tracks.size() - 1);
}

} // namespace ornik
