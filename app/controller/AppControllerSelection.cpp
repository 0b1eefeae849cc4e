/*
 * Keeps the selection as a list of track and clip index pairs, beside one primary pair and an
 * optional selected transition held as a track and its left clip. Selecting a clip brings in the
 * clips linked to it, while selecting a transition narrows the list to its left clip. The
 * Unannounced setters change this shared state without signals, and their public counterparts
 * validate, call them and then emit. The queries at the end work from the same pairs or from given
 * indices, and check them against the project again because they are plain positions.
 */
#include "controller/AppController.h"

#include "controller/AppControllerSelectionInternal.h"

#include "library/AssetLibrary.h"
#include "model/Transition.h"

#include <QHash>
#include <QSet>

namespace ornik {

// Returns the clip itself first, then its linked partners without duplicates; an index out of
// range gives an empty list.
QList<ClipRef> selectionWithLinkedPartners(const Project& project, int trackIndex, int clipIndex)
{
    if (trackIndex < 0 || trackIndex >= project.tracks.size())
        return {};
    const Track& track = project.tracks.at(trackIndex);
    if (clipIndex < 0 || clipIndex >= track.clips.size())
        return {};
    QList<ClipRef> pairs{ClipRef{trackIndex, clipIndex}};
    for (const ClipRef& partner : linkedPartners(project, track.clips.at(clipIndex))) {
        if (!pairs.contains(partner))
            pairs.append(partner);
    }
    return pairs;
}

// Scans the whole track and keeps the eligible clip with the earliest start, so the order of the
// clips in the list does not matter. With eligible clips starting at 9 s and 4 s, the one at 4 s
// is returned; with none, -1.
int transitionNeighbourIndex(const Track& track, int clipIndex)
{
    if (clipIndex < 0 || clipIndex >= track.clips.size())
        return -1;
    const Clip& clip = track.clips.at(clipIndex);
    int best = -1;
    for (int i = 0; i < track.clips.size(); ++i) {
        const Clip& other = track.clips.at(i);
        if (i == clipIndex || !clipsEligibleForTransition(clip, other))
            continue;
        // The strict comparison leaves the lower index in place when two candidates start
        // together.
        if (best < 0 || other.timelineStartUs < track.clips.at(best).timelineStartUs)
            best = i;
    }
    return best;
}

} // namespace ornik

using namespace ornik;

namespace {

// The list when it has pairs, else the primary pair when it names a clip index, else nothing.
QList<ClipRef> effectiveSelection(const QList<ClipRef>& selection, int primaryTrack, int primaryClip)
{
    if (!selection.isEmpty())
        return selection;
    if (primaryTrack >= 0 && primaryClip >= 0)
        return {ClipRef{primaryTrack, primaryClip}};
    return {};
}

// Track in the high 32 bits, clip in the low ones: track 2, clip 5 gives 2 * 2^32 + 5 =
// 8589934597. Going through quint32 keeps a negative index from spilling its sign into the other
// half.
quint64 clipRefKey(const ClipRef& ref)
{
    return (quint64(quint32(ref.trackIndex)) << 32) | quint32(ref.clipIndex);
}

QVariantMap pairToMap(const ClipRef& ref)
{
    return {{QStringLiteral("track"), ref.trackIndex}, {QStringLiteral("clip"), ref.clipIndex}};
}

} // namespace

// Emits nothing, so the caller has to announce the change. An invalid pair leaves the old
// selection untouched.
void AppController::selectClipUnannounced(int trackIndex, int clipIndex)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    selectedTrack_ = trackIndex;
    selectedClip_ = clipIndex;
    selection_ = selectionWithLinkedPartners(project_, trackIndex, clipIndex);
    selectedTransitionTrack_ = -1;
    selectedTransitionLeftClip_ = -1;
}

void AppController::selectClip(int trackIndex, int clipIndex)
{
    // Checked here as well because the call below refuses silently, and the signals would then
    // announce a change that did not happen.
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    selectClipUnannounced(trackIndex, clipIndex);
    emit selectionChanged();
    emit selectedTransitionDataChanged();
    syncTextOverlaySkip();
}

// Extends the list and leaves its existing entries in place. The clip becomes the primary one even
// when it was already selected.
void AppController::addToSelection(int trackIndex, int clipIndex)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    for (const ClipRef& ref : selectionWithLinkedPartners(project_, trackIndex, clipIndex)) {
        if (!selection_.contains(ref))
            selection_.append(ref);
    }
    selectedTrack_ = trackIndex;
    selectedClip_ = clipIndex;
    emit selectionChanged();
}

// Replaces the whole selection. Pairs that name no clip are skipped, and if none is left the
// selection is cleared and the primary pair becomes -1, -1.
void AppController::setSelection(const QVariantList& pairs)
{
    // Linear in the pairs and the clips: partners come from one table of link ids, membership from a set.
    QHash<QString, QList<ClipRef>> byLink;
    for (int t = 0; t < project_.tracks.size(); ++t) {
        const QList<Clip>& clips = project_.tracks.at(t).clips;
        for (int c = 0; c < clips.size(); ++c) {
            if (!clips.at(c).linkId.isEmpty())
                byLink[clips.at(c).linkId].append(ClipRef{t, c});
        }
    }
    QList<ClipRef> chosen;
    QSet<quint64> chosenKeys;
    // The first mention of a clip fixes its place in the list; later mentions, direct or through a
    // link, are dropped.
    const auto choose = [&](const ClipRef& ref) {
        if (!chosenKeys.contains(clipRefKey(ref))) {
            chosenKeys.insert(clipRefKey(ref));
            chosen.append(ref);
        }
    };
    const QString trackKey = QStringLiteral("track");
    const QString clipKey = QStringLiteral("clip");
    for (const QVariant& entry : pairs) {
        const QVariantMap map = entry.toMap();
        const int trackIndex = map.value(trackKey).toInt();
        const int clipIndex = map.value(clipKey).toInt();
        if (!isValidClipIndex(trackIndex, clipIndex))
            continue;
        const Clip& clip = project_.tracks.at(trackIndex).clips.at(clipIndex);
        choose(ClipRef{trackIndex, clipIndex});
        if (clip.linkId.isEmpty())
            continue;
        for (const ClipRef& partner : byLink.value(clip.linkId)) {
            // The table lists the clip under its own link id too, so it is left out by id here.
            if (project_.tracks.at(partner.trackIndex).clips.at(partner.clipIndex).id != clip.id)
                choose(partner);
        }
    }
    selection_ = chosen;
    selectedTransitionTrack_ = -1;
    selectedTransitionLeftClip_ = -1;
    // The last entry may be a partner rather than a requested clip: asking for (0, 1) linked to
    // (1, 0) makes (1, 0) primary.
    selectedTrack_ = chosen.isEmpty() ? -1 : chosen.last().trackIndex;
    selectedClip_ = chosen.isEmpty() ? -1 : chosen.last().clipIndex;
    emit selectionChanged();
    emit selectedTransitionDataChanged();
    syncTextOverlaySkip();
}

// Goes through setSelection, so it also drops a selected transition, and a project without clips
// ends with an empty selection.
void AppController::selectAllClips()
{
    QVariantList all;
    for (int t = 0; t < project_.tracks.size(); ++t) {
        for (int c = 0; c < project_.tracks.at(t).clips.size(); ++c)
            all.append(pairToMap(ClipRef{t, c}));
    }
    setSelection(all);
}

// Uses the same map keys setSelection reads, so a returned list can be passed back to it.
QVariantList AppController::selection() const
{
    QVariantList list;
    list.reserve(selection_.size());
    for (const ClipRef& ref : selection_)
        list.append(pairToMap(ref));
    return list;
}

bool AppController::selectionContains(int trackIndex, int clipIndex) const
{
    return selection_.contains(ClipRef{trackIndex, clipIndex});
}

// One linked clip is enough; pairs that no longer name a clip are passed over.
bool AppController::canUnlinkSelection() const
{
    for (const ClipRef& ref : effectiveSelection(selection_, selectedTrack_, selectedClip_)) {
        if (isValidClipIndex(ref.trackIndex, ref.clipIndex)
            && !project_.tracks.at(ref.trackIndex).clips.at(ref.clipIndex).linkId.isEmpty())
            return true;
    }
    return false;
}

// True at the first selected video clip whose own sound is still in use and whose asset has audio.
// Although const, it can ask the library to settle an asset's audio, and it goes on to the
// remaining clips after asking.
bool AppController::canSeparateAudioSelection() const
{
    for (const ClipRef& ref : effectiveSelection(selection_, selectedTrack_, selectedClip_)) {
        if (!isValidClipIndex(ref.trackIndex, ref.clipIndex))
            continue;
        const Clip& clip = project_.tracks.at(ref.trackIndex).clips.at(ref.clipIndex);
        if (clip.type != ClipType::Video || clip.suppressEmbeddedAudio || clip.path.isEmpty())
            continue;
        const MediaAsset* asset = project_.asset(clip.assetId);
        if (!asset)
            continue;
        // A settled answer wins over the stream figures: an asset known to have no audio is
        // skipped even if its sample rate is above 0.
        if (asset->hasAudioKnown) {
            if (asset->hasAudio)
                return true;
            continue;
        }
        if (asset->sampleRate > 0 || asset->channels > 0)
            return true;
        // Unsettled: the library's answer arrives as assetMetadataChanged, which re-asks this query.
        if (library_)
            library_->ensureAudioPresence(asset->id);
    }
    return false;
}

// Two pairs must be mergeable with each other on one track; a single pair needs some other clip on
// its track to merge with. Three or more pairs, or none, give false.
bool AppController::canMergeSelection() const
{
    const QList<ClipRef> pairs = effectiveSelection(selection_, selectedTrack_, selectedClip_);
    if (pairs.size() == 2) {
        const ClipRef& a = pairs.at(0);
        const ClipRef& b = pairs.at(1);
        if (a.trackIndex != b.trackIndex || !isValidClipIndex(a.trackIndex, a.clipIndex)
            || !isValidClipIndex(b.trackIndex, b.clipIndex))
            return false;
        const Track& track = project_.tracks.at(a.trackIndex);
        const Clip& first = track.clips.at(a.clipIndex);
        const Clip& second = track.clips.at(b.clipIndex);
        // Pairs stand in the order they were selected, so the earlier clip is put first: with
        // starts at 5 s and 2 s, the clip at 2 s becomes the first argument.
        if (second.timelineStartUs < first.timelineStartUs)
            return clipsCanMerge(second, first);
        return clipsCanMerge(first, second);
    }
    if (pairs.size() == 1) {
        const ClipRef& ref = pairs.first();
        if (!isValidClipIndex(ref.trackIndex, ref.clipIndex))
            return false;
        const Track& track = project_.tracks.at(ref.trackIndex);
        const Clip& clip = track.clips.at(ref.clipIndex);
        for (int i = 0; i < track.clips.size(); ++i) {
            if (i != ref.clipIndex && clipsCanMerge(clip, track.clips.at(i)))
                return true;
        }
    }
    return false;
}

// Needs an existing transition, otherwise nothing changes. The list holds the left clip alone,
// without its linked partners.
void AppController::selectTransitionUnannounced(int trackIndex, int leftClipIndex)
{
    if (transitionBetweenClips(trackIndex, leftClipIndex).isEmpty())
        return;
    selectedTrack_ = trackIndex;
    selectedClip_ = leftClipIndex;
    selectedTransitionTrack_ = trackIndex;
    selectedTransitionLeftClip_ = leftClipIndex;
    selection_ = {ClipRef{trackIndex, leftClipIndex}};
}

void AppController::selectTransition(int trackIndex, int leftClipIndex)
{
    if (transitionBetweenClips(trackIndex, leftClipIndex).isEmpty())
        return;
    selectTransitionUnannounced(trackIndex, leftClipIndex);
    emit selectionChanged();
    emit selectedTransitionDataChanged();
}

// Leaves the clip selection as it is, and emits only if a transition was selected.
void AppController::clearTransitionSelection()
{
    if (selectedTransitionTrack_ < 0 && selectedTransitionLeftClip_ < 0)
        return;
    selectedTransitionTrack_ = -1;
    selectedTransitionLeftClip_ = -1;
    emit selectedTransitionDataChanged();
}

// Looked up afresh from the stored indices on each call, so it turns empty once no transition is
// found there.
QVariantMap AppController::selectedTransitionData() const
{
    if (selectedTransitionTrack_ < 0 || selectedTransitionLeftClip_ < 0)
        return {};
    return transitionBetweenClips(selectedTransitionTrack_, selectedTransitionLeftClip_);
}

// Tells whether the track type and a neighbour allow a transition; one that already exists there
// does not change the answer.
bool AppController::canAddOutgoingTransition(int trackIndex, int clipIndex) const
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return false;
    const Track& track = project_.tracks.at(trackIndex);
    return (track.type == TrackType::Video || track.type == TrackType::Shape)
           && transitionNeighbourIndex(track, clipIndex) >= 0;
}

// Considers only the neighbour picked by transitionNeighbourIndex, and only the direction from
// this clip to it. An empty map means no transition, which the selecting methods rely on as their
// validity test.
QVariantMap AppController::transitionBetweenClips(int trackIndex, int clipIndex) const
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return {};
    const Track& track = project_.tracks.at(trackIndex);
    const int neighbour = transitionNeighbourIndex(track, clipIndex);
    if (neighbour < 0)
        return {};
    const QString& fromId = track.clips.at(clipIndex).id;
    const QString& toId = track.clips.at(neighbour).id;
    for (const Transition& transition : track.transitions) {
        if (transition.fromClipId == fromId && transition.toClipId == toId)
            return transitionToMap(track, transition);
    }
    return {};
}
