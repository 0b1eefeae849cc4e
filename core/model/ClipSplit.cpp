// Split, merge and linked-clip rules of TimelineOps.h.
#include "model/TimelineOps.h"

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

// The shortest part a split may leave, 0.1 s: a clip of 150000 us cannot be split at all, one of
// 200000 us only at its middle.
constexpr TimeUs kMinPartUs = 100000;

// Equal within 1e-12 of the smaller magnitude, so the tolerance grows with the values; 0 equals
// only 0.
bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1000000000000.0 <= std::min(std::abs(a), std::abs(b));
}

} // namespace

// `a` is the earlier clip; swapping the two gives another answer.
bool clipsCanMerge(const Clip& a, const Clip& b)
{
    if (a.type != b.type)
        return false;
    // Clips without an asset never merge, even when both lack one.
    if (a.assetId.isEmpty() || a.assetId != b.assetId)
        return false;
    if (a.path != b.path || a.reverse != b.reverse)
        return false;
    if (!fuzzyEqual(a.speed, b.speed))
        return false;
    if (a.speedCurve.isActive() || b.speedCurve.isActive())
        return false;
    if (a.timelineEndUs() != b.timelineStartUs)
        return false;
    // A reversed clip plays its source from the end, so the earlier part holds the later source:
    // source 0..10 s reversed and split at 4 s gives 6..10 s, then 0..6 s.
    return a.reverse ? b.srcOutUs == a.srcInUs : b.srcInUs == a.srcOutUs;
}

// Expects a pair that clipsCanMerge accepts, in the same order. Whatever is not set below, such as
// id, link and fade-in, comes from `a`.
Clip mergeClips(const Clip& a, const Clip& b)
{
    Clip merged = a;
    merged.timelineDurationUs = a.timelineDurationUs + b.timelineDurationUs;
    merged.fadeOutUs = b.fadeOutUs;
    if (a.reverse)
        merged.srcInUs = b.srcInUs;
    else
        merged.srcOutUs = b.srcOutUs;
    return merged;
}

// Copies timing, speed, direction and fades; name, volume keys and effects stay the clip's own.
void syncLinkedTiming(Clip& clip, const Clip& partner)
{
    clip.timelineStartUs = partner.timelineStartUs;
    clip.timelineDurationUs = partner.timelineDurationUs;
    clip.srcInUs = partner.srcInUs;
    clip.srcOutUs = partner.srcOutUs;
    clip.speed = partner.speed;
    clip.speedCurve = partner.speedCurve;
    clip.reverse = partner.reverse;
    clip.fadeInUs = partner.fadeInUs;
    clip.fadeOutUs = partner.fadeOutUs;
    clip.fadeCurve = partner.fadeCurve;
}

// The left part keeps its link id and the right one gets a new id, returned for linking the
// partners' right parts. An empty result means the clip was not linked.
QString assignSplitLinkIds(Clip& left, Clip& right)
{
    if (left.linkId.isEmpty())
        return QString();
    right.linkId = newModelId();
    if (left.suppressEmbeddedAudio)
        right.suppressEmbeddedAudio = true;
    return right.linkId;
}

QList<ClipRef> linkedPartners(const Project& project, const Clip& clip)
{
    QList<ClipRef> partners;
    // Without this, all unlinked clips would match each other through their empty link ids.
    if (clip.linkId.isEmpty())
        return partners;
    for (qsizetype t = 0; t < project.tracks.size(); ++t) {
        const QList<Clip>& clips = project.tracks.at(t).clips;
        for (qsizetype c = 0; c < clips.size(); ++c) {
            const Clip& other = clips.at(c);
            if (other.id != clip.id && other.linkId == clip.linkId)
                partners.append(ClipRef{int(t), int(c)});
        }
    }
    return partners;
}

void syncLinkedPartnersFrom(Project& project, const Clip& clip, const QSet<QString>& skipIds)
{
    for (const ClipRef& ref : linkedPartners(project, clip)) {
        // Only fields change, no clip is added or moved, so the collected indices stay valid
        // during the loop.
        if (!skipIds.contains(project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex).id))
            syncLinkedTiming(project.tracks[ref.trackIndex].clips[ref.clipIndex], clip);
    }
}

// On success `clip` becomes the left part; on false neither clip has been touched. `offsetUs`
// counts from the clip's start.
bool splitClipAtOffset(Clip& clip, Clip& right, TimeUs offsetUs)
{
    const TimeUs c = offsetUs;
    if (c < kMinPartUs || clip.timelineDurationUs - c < kMinPartUs)
        return false;
    const TimeUs span = clip.srcOutUs - clip.srcInUs;
    TimeUs d;
    if (clip.speedCurve.isActive())
        d = clip.speedCurve.sourceOffsetForTimelineOffset(c, span);
    else if (clip.speed > 0.0)
        d = std::llround(double(c) * clip.speed);
    else
        d = c;
    // Both parts need some source, so a clip with an empty source range is refused too. At speed 2
    // an offset of 4 s gives d = 8 s.
    if (!(d > 0 && d < span))
        return false;

    // A full copy, id and link id included, so the caller must give the right part its own id.
    right = clip;
    right.timelineStartUs = clip.timelineStartUs + c;
    right.timelineDurationUs = clip.timelineDurationUs - c;

    if (clip.speedCurve.isActive()) {
        const SpeedCurve whole = clip.speedCurve;
        // The curve is cut by share of the source, not of the timeline: 8 s of 20 s cuts at 0.4.
        const double x = double(d) / double(span);
        clip.speedCurve = whole.subRange(0.0, x);
        right.speedCurve = whole.subRange(x, 1.0);
    }

    if (!clip.reverse) {
        right.srcInUs = clip.srcInUs + d;
        clip.srcOutUs = clip.srcInUs + d;
    } else {
        const TimeUs srcOut = clip.srcOutUs;
        clip.srcInUs = srcOut - d;
        right.srcOutUs = srcOut - d;
    }

    if (!clip.subtitleCues.isEmpty()) {
        QList<SubtitleCue> leftCues;
        QList<SubtitleCue> rightCues;
        for (const SubtitleCue& cue : std::as_const(clip.subtitleCues)) {
            // A cue across the cut goes to both parts: 3..5 s cut at 4 s becomes 3..4 s on the
            // left and 0..1 s on the right, counted from the new start.
            if (cue.startUs < c) {
                const SubtitleCue part{cue.startUs, std::min(cue.endUs, c), cue.text};
                if (part.startUs < part.endUs)
                    leftCues.append(part);
            }
            if (cue.endUs > c) {
                const SubtitleCue part{std::max<TimeUs>(cue.startUs - c, 0), cue.endUs - c, cue.text};
                if (part.startUs < part.endUs)
                    rightCues.append(part);
            }
        }
        clip.subtitleCues = leftCues;
        right.subtitleCues = rightCues;
    }
    // Follows the division of the cues, from which both names are made.
    if (clip.type == ClipType::Subtitle) {
        clip.name = subtitleClipName(clip.subtitleCues);
        right.name = subtitleClipName(right.subtitleCues);
    }

    clip.timelineDurationUs = c;
    return true;
}

} // namespace ornik
