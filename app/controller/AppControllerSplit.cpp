#include "controller/AppController.h"

#include "controller/AppControllerInternal.h"

#include "model/FrameGrid.h"
#include "model/TimelineSplit.h"
#include "model/Transition.h"

#include <optional>

using namespace ornik;

namespace {

// The transition with that id and the index of its left clip on its track; none when it is gone.
std::optional<ClipRef> transitionPlace(const Project& project, const QString& transitionId)
{
    if (transitionId.isEmpty())
        return std::nullopt;
    for (int t = 0; t < project.tracks.size(); ++t) {
        const Track& track = project.tracks.at(t);
        for (const Transition& transition : track.transitions) {
            if (transition.id != transitionId)
                continue;
            for (int c = 0; c < track.clips.size(); ++c) {
                if (track.clips.at(c).id == transition.fromClipId)
                    return ClipRef{t, c};
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

// After a cut the selected transition stays selected where the cut handed it to a right half.
void AppController::reselectAfterSplit(const SelectedIds& ids, const QString& transitionId)
{
    reselectByIds(ids);
    if (const std::optional<ClipRef> place = transitionPlace(project_, transitionId)) {
        selectedTransitionTrack_ = place->trackIndex;
        selectedTransitionLeftClip_ = place->clipIndex;
    }
}

// A cut puts the right half after the left one, which keeps the clip's id: the selection follows its
// clips by id, not by the indices the halves move.
void AppController::splitAtPlayhead()
{
    const Project before = project_;
    const SelectedIds selected = selectedIds();
    const QString transitionId = selectedTransitionData().value(QStringLiteral("id")).toString();
    if (project_.tracks.isEmpty() || splitClipsAtTime(project_, nearestFrameTimeUs(playheadUs_, project_.fps)) == 0) {
        setLastMessage(tr("Nothing to split here — move to a clip first"), MessageKind::Info);
        return;
    }
    pushProjectEdit(before, QStringLiteral("Split at current time"));
    reselectAfterSplit(selected, transitionId);
    finishEdit(tr("Split at current time"));
}

void AppController::splitClipAt(int trackIndex, int clipIndex, double seconds)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const std::optional<TimeUs> us = commandTimeUs(seconds);
    if (!us)
        return;
    const Project before = project_;
    const SelectedIds selected = selectedIds();
    const QString transitionId = selectedTransitionData().value(QStringLiteral("id")).toString();
    if (!splitClipAtTime(project_, trackIndex, clipIndex, nearestFrameTimeUs(*us, project_.fps)))
        return;
    pushProjectEdit(before, QStringLiteral("Split clip"));
    reselectAfterSplit(selected, transitionId);
    finishEdit(tr("Split clip"));
}
