#pragma once

#include "model/ProjectCommands.h"

#include <functional>

// The controller's undo entry: a whole-project snapshot whose steps keep the assets that are live when
// the step runs. Imports change the asset list without the undo stack, so each undo and redo keeps the
// union: the step's asset order, then the live ids it lacks; live records win over the snapshot's.
// GUI thread only.
class ProjectEditCommand : public ornik::ProjectSnapshotCommand
{
public:
    // `target` is not owned and may be null. `assetOrderChanged` (may be empty) runs after a step that
    // changed the target's asset order.
    ProjectEditCommand(ornik::Project* target, ornik::Project before, ornik::Project after, const QString& text,
                       std::function<void()> assetOrderChanged);

    void undo() override;
    void redo() override;

private:
    enum class Step { Undo, Redo };

    void runBaseStep(Step step);
    // Runs one step of the base class and merges the live assets back in.
    void stepKeepingAssets(Step step);

    ornik::Project* target;
    std::function<void()> assetOrderChanged;
};
