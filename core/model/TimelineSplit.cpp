#include "model/TimelineSplit.h"

#include "model/ModelId.h"
#include "model/TimelineOps.h"
#include "model/TimelineTransitions.h"

#include <QSet>

namespace ornik {

namespace {

bool strictlyContains(const Clip& clip, TimeUs t)
{
    return clip.timelineStartUs < t && t < clip.timelineEndUs();
}

// Both halves of a cut play on: the fade-in stays at the left half's start and the fade-out at the
// right half's end, so nothing fades at the cut and a merge gives the fades back.
void keepFadesAtOuterEdges(Clip& left, Clip& right)
{
    left.fadeOutUs = 0;
    right.fadeInUs = 0;
}

void shiftKeys(KeyframeTrack<double>& track, TimeUs byUs)
{
    if (track.keyframes.isEmpty())
        return;
    QMap<TimeUs, Keyframe<double>> shifted;
    for (auto it = track.keyframes.cbegin(); it != track.keyframes.cend(); ++it)
        shifted.insert(it.key() + byUs, it.value());
    track.keyframes = shifted;
}

void shiftEffectKeys(QList<Effect>& effects, TimeUs byUs)
{
    for (Effect& effect : effects) {
        for (KeyframeTrack<double>& track : effect.paramKeyframes)
            shiftKeys(track, byUs);
    }
}

// Key times are offsets from a clip's start: the right half's keys move back by the cut's offset, so
// both halves animate as the clip did and the picture and sound at the cut stay as they were. The keys
// that fall outside a half stay with it and shape its curve at its ends.
void keepAnimationInPlace(Clip& right, TimeUs cutOffsetUs)
{
    for (KeyframeTrack<double>* track :
         {&right.opacity, &right.x, &right.y, &right.width, &right.height, &right.rotation, &right.volume})
        shiftKeys(*track, -cutOffsetUs);
    shiftEffectKeys(right.effects, -cutOffsetUs);
    shiftEffectKeys(right.audioEffects, -cutOffsetUs);
}

// The cut of `left` at its own offset into two halves that both stay on the timeline.
bool cutInTwo(Clip& left, Clip& right, TimeUs offsetUs)
{
    if (!splitClipAtOffset(left, right, offsetUs))
        return false;
    keepFadesAtOuterEdges(left, right);
    keepAnimationInPlace(right, offsetUs);
    return true;
}

// The cut of one clip and its group. `handledLinkIds`, when given, skips a group already cut and
// records this one.
bool splitAt(Project& project, int trackIndex, int clipIndex, TimeUs t, QSet<QString>* handledLinkIds)
{
    Clip left = project.tracks.at(trackIndex).clips.at(clipIndex);
    if (!strictlyContains(left, t))
        return false;
    if (handledLinkIds && !left.linkId.isEmpty() && handledLinkIds->contains(left.linkId))
        return false;
    Clip right;
    if (!cutInTwo(left, right, t - left.timelineStartUs))
        return false;
    right.id = newModelId();
    const QString rightLinkId = assignSplitLinkIds(left, right);
    if (handledLinkIds && !left.linkId.isEmpty())
        handledLinkIds->insert(left.linkId);
    QList<Clip>& clips = project.tracks[trackIndex].clips;
    clips[clipIndex] = left;
    // The right half goes in before the partners are cut: it carries its own link id, so it is no
    // partner of the left half, and the partners' indices are then read from the list as it stands.
    clips.insert(clipIndex + 1, right);
    handTransitionsToTail(project.tracks[trackIndex], left.id, right);
    splitLinkedPartnerAt(project, left, t, rightLinkId);
    return true;
}

} // namespace

void splitLinkedPartnerAt(Project& project, const Clip& clip, TimeUs t, const QString& linkId)
{
    if (clip.linkId.isEmpty())
        return;
    // Each cut inserts a clip: the partners are found again after every one.
    QSet<QString> visited;
    for (;;) {
        bool cut = false;
        for (const ClipRef& ref : linkedPartners(project, clip)) {
            if (ref.trackIndex < 0 || ref.trackIndex >= project.tracks.size() || ref.clipIndex < 0
                || ref.clipIndex >= project.tracks.at(ref.trackIndex).clips.size())
                continue;
            Clip partner = project.tracks.at(ref.trackIndex).clips.at(ref.clipIndex);
            if (visited.contains(partner.id) || !strictlyContains(partner, t))
                continue;
            visited.insert(partner.id);
            Clip right;
            if (!cutInTwo(partner, right, t - partner.timelineStartUs))
                continue;
            right.id = newModelId();
            if (!linkId.isEmpty())
                right.linkId = linkId;
            else
                assignSplitLinkIds(partner, right);
            QList<Clip>& clips = project.tracks[ref.trackIndex].clips;
            clips[ref.clipIndex] = partner;
            clips.insert(ref.clipIndex + 1, right);
            handTransitionsToTail(project.tracks[ref.trackIndex], partner.id, right);
            cut = true;
            break;
        }
        if (!cut)
            return;
    }
}

bool splitClipAtTime(Project& project, int trackIndex, int clipIndex, TimeUs t)
{
    if (trackIndex < 0 || trackIndex >= project.tracks.size() || clipIndex < 0
        || clipIndex >= project.tracks.at(trackIndex).clips.size())
        return false;
    return splitAt(project, trackIndex, clipIndex, t, nullptr);
}

int splitClipsAtTime(Project& project, TimeUs t)
{
    QSet<QString> handledLinkIds;
    int groups = 0;
    for (int trackIndex = 0; trackIndex < project.tracks.size(); ++trackIndex) {
        // Halves made here start or end at t, so they are never cut again on the way.
        for (int clipIndex = 0; clipIndex < project.tracks.at(trackIndex).clips.size(); ++clipIndex) {
            if (splitAt(project, trackIndex, clipIndex, t, &handledLinkIds))
                ++groups;
        }
    }
    return groups;
}

} // namespace ornik
