#include "controller/AppController.h"

#include "controller/AppControllerInternal.h"

#include "model/FrameGrid.h"
#include "model/TimelineSplit.h"

using namespace ornik;

// A cut puts the right half after the left one, which keeps the clip's id: the selection follows its
// clips by id, not by the indices the halves move.
void AppController::splitAtPlayhead()
{
    const Project before = project_;
    const SelectedIds selected = selectedIds();
    if (project_.tracks.isEmpty() || splitClipsAtTime(project_, nearestFrameTimeUs(playheadUs_, project_.fps)) == 0) {
        setLastMessage(tr("Nothing to split here — move to a clip first"), MessageKind::Info);
        return;
    }
    pushProjectEdit(before, QStringLiteral("Split at current time"));
    reselectByIds(selected);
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
    if (!splitClipAtTime(project_, trackIndex, clipIndex, nearestFrameTimeUs(*us, project_.fps)))
        return;
    pushProjectEdit(before, QStringLiteral("Split clip"));
    reselectByIds(selected);
    finishEdit(tr("Split clip"));
}
