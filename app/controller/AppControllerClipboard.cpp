#include "controller/AppController.h"

#include "controller/AppControllerInternal.h"
#include "controller/AppControllerSelectionInternal.h"
#include "controller/AppControllerTimelineInternal.h"

#include "library/AssetLibrary.h"
#include "model/AudioSeparation.h"
#include "model/ModelId.h"
#include "model/TimelinePlacement.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace ornik;

namespace {

// The first track from the top of `type` that accepts the clip, or -1.
int pasteTrackFor(const Project& project, TrackType type, ClipType clipType)
{
    for (int t = 0; t < project.tracks.size(); ++t) {
        const Track& track = project.tracks.at(t);
        if (track.type == type && track.allowsClipType(clipType))
            return t;
    }
    return -1;
}

// Link ids for pasted copies: copies that carried one link id share one new id, so copied partners stay
// linked to each other and never to the originals; a copy whose partners were not copied is unlinked.
QHash<QString, QString> pastedLinkIds(const QList<ClipboardItem>& items)
{
    QHash<QString, int> carriers;
    for (const ClipboardItem& item : items) {
        if (!item.clip.linkId.isEmpty())
            ++carriers[item.clip.linkId];
    }
    QHash<QString, QString> ids;
    for (auto it = carriers.cbegin(); it != carriers.cend(); ++it)
        ids.insert(it.key(), it.value() > 1 ? newModelId() : QString());
    return ids;
}

} // namespace

void AppController::copySelection()
{
    clipboard_.clear();
    for (const ClipRef& ref : selectedPairs(selection_, selectedTrack_, selectedClip_)) {
        if (!isValidClipIndex(ref.trackIndex, ref.clipIndex))
            continue;
        const Track& track = project_.tracks.at(ref.trackIndex);
        clipboard_.append(ClipboardItem{track.clips.at(ref.clipIndex), track.type});
    }
}

void AppController::cutSelection()
{
    copySelection();
    deleteSelectedClip();
}

void AppController::pasteAtPlayhead()
{
    if (clipboard_.isEmpty())
        return;
    const Project before = project_;
    const auto earliest = std::min_element(clipboard_.cbegin(), clipboard_.cend(), [](const auto& a, const auto& b) {
        return a.clip.timelineStartUs < b.clip.timelineStartUs;
    });
    const TimeUs offsetUs = playheadUs_ - earliest->clip.timelineStartUs;
    const QHash<QString, QString> linkIds = pastedLinkIds(clipboard_);
    QList<ClipRef> pasted;
    for (const ClipboardItem& item : std::as_const(clipboard_)) {
        Clip copy = item.clip;
        copy.id = newModelId();
        const QString linkId = linkIds.value(copy.linkId);
        // A video whose sound lay in a partner left behind carries its own sound again.
        if (!copy.linkId.isEmpty() && linkId.isEmpty())
            copy.suppressEmbeddedAudio = false;
        copy.linkId = linkId;
        copy.timelineStartUs = std::max<TimeUs>(0, copy.timelineStartUs + offsetUs);
        int trackIndex = pasteTrackFor(project_, item.trackType, copy.type);
        if (trackIndex < 0) {
            const qsizetype trackCount = project_.tracks.size();
            trackIndex = ensureTrackForClipType(project_, copy.type, true);
            // A track inserted at the top moves every clip pasted so far one track down.
            if (project_.tracks.size() > trackCount && trackIndex == 0) {
                for (ClipRef& ref : pasted)
                    ++ref.trackIndex;
            }
        }
        QList<Clip>& clips = project_.tracks[trackIndex].clips;
        clips.append(copy);
        pasted.append(ClipRef{trackIndex, int(clips.size()) - 1});
    }
    // Copies keep their place over other clips only as far as a crossfade between them may reach.
    if (const TimeUs shiftUs = laidClipsClearShiftUs(project_, pasted); shiftUs > 0) {
        for (const ClipRef& ref : std::as_const(pasted))
            project_.tracks[ref.trackIndex].clips[ref.clipIndex].timelineStartUs += shiftUs;
    }
    pushProjectEdit(before, QStringLiteral("Paste"));
    selection_ = pasted;
    selectedTrack_ = pasted.last().trackIndex;
    selectedClip_ = pasted.last().clipIndex;
    finishEdit(tr("Paste"));
}

void AppController::duplicateSelectedClip()
{
    const int trackIndex = selectedTrack_;
    if (!isValidClipIndex(trackIndex, selectedClip_))
        return;
    const Project before = project_;
    Clip copy = project_.tracks.at(trackIndex).clips.at(selectedClip_);
    copy.id = newModelId();
    // A copy linked under the original's id would become a partner of the original pair; without the
    // partner, a video whose sound lay there carries its own sound again.
    if (!copy.linkId.isEmpty())
        copy.suppressEmbeddedAudio = false;
    copy.linkId.clear();
    copy.timelineStartUs = resolveClipStart(project_, project_.tracks.at(trackIndex), -1, copy.timelineEndUs(),
                                            copy.timelineDurationUs, snapEnabled_, playheadUs_, {});
    QList<Clip>& clips = project_.tracks[trackIndex].clips;
    clips.append(copy);
    const int newClipIndex = int(clips.size()) - 1;
    pushProjectEdit(before, QStringLiteral("Clip duplicated"));
    selectClipUnannounced(trackIndex, newClipIndex);
    finishEdit(tr("Clip duplicated"));
}

void AppController::separateAudioFromSelection()
{
    const Project before = project_;
    QSet<QString> handledIds;
    for (const ClipRef& ref : selectedPairs(selection_, selectedTrack_, selectedClip_)) {
        if (!isValidClipIndex(ref.trackIndex, ref.clipIndex))
            continue;
        const Clip& video = project_.tracks.at(ref.trackIndex).clips.at(ref.clipIndex);
        if (video.type != ClipType::Video || handledIds.contains(video.id) || video.suppressEmbeddedAudio
            || video.path.isEmpty())
            continue;
        const MediaAsset* asset = std::as_const(project_).asset(video.assetId);
        if (!asset)
            continue;
        const AudioPresence presence = audioPresenceOf(*asset);
        if (presence == AudioPresence::Unknown && library_)
            library_->ensureAudioPresence(asset->id);
        if (presence != AudioPresence::Present)
            continue;
        const QString linkId = video.linkId.isEmpty() ? newModelId() : video.linkId;
        handledIds.insert(video.id);
        Clip& liveVideo = project_.tracks[ref.trackIndex].clips[ref.clipIndex];
        liveVideo.linkId = linkId;
        liveVideo.suppressEmbeddedAudio = true;
        const Clip audio = separatedAudioClip(liveVideo, linkId);
        const int audioTrack = ensureTrackForClipType(project_, ClipType::Audio, false);
        project_.tracks[audioTrack].clips.append(audio);
    }
    if (handledIds.isEmpty())
        return;
    if (isValidClipIndex(selectedTrack_, selectedClip_))
        selection_ = selectionWithLinkedPartners(project_, selectedTrack_, selectedClip_);
    pushProjectEdit(before, QStringLiteral("Audio separated"));
    finishEdit(tr("Audio separated"));
}
