#pragma once

#include "model/Project.h"

#include <QUndoCommand>

namespace ornik {

// One undoable edit: the whole project before and after it. Undo and redo assign a copy to the live
// project; the shared containers make a command cost little more than what the edit changed.
// GUI thread only.
class ProjectSnapshotCommand : public QUndoCommand
{
public:
    // `target` is not owned and may be null.
    ProjectSnapshotCommand(Project* target, Project before, Project after, const QString& text);

    void undo() override;
    void redo() override;

    const Project& beforeProject() const { return before; }
    const Project& afterProject() const { return after; }

private:
    Project* target;
    Project before;
    Project after;
};

} // namespace ornik
