/*
 * Undo and redo assign stored whole projects to the target, doing nothing when it is null.
 */
#include "model/ProjectCommands.h"

namespace ornik {

ProjectSnapshotCommand::ProjectSnapshotCommand(Project* target, Project before, Project after, const QString& text)
    : QUndoCommand(text)
    , target(target)
    , before(std::move(before))
    , after(std::move(after))
{
}

void ProjectSnapshotCommand::undo()
{
    if (target)
        *target = before;
}

void ProjectSnapshotCommand::redo()
{
    // QUndoStack::push calls redo at once, so the target is assigned `after` on push too.
    if (target)
        *target = after;
}

} // namespace ornik
