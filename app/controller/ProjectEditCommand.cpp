/*
 * Wraps the undo and redo of a project snapshot so that assets imported in the meantime survive.
 * Both directions go through one routine that copies the live assets, lets the base class step,
 * then merges the copies into the target.
 */
#include "controller/ProjectEditCommand.h"

#include <QSet>

ProjectEditCommand::ProjectEditCommand(ornik::Project* target, ornik::Project before, ornik::Project after,
                                       const QString& text, std::function<void()> assetOrderChanged)
    : ornik::ProjectSnapshotCommand(target, std::move(before), std::move(after), text)
    , target(target)
    , assetOrderChanged(std::move(assetOrderChanged))
{
}

void ProjectEditCommand::undo()
{
    stepKeepingAssets(Step::Undo);
}

void ProjectEditCommand::redo()
{
    stepKeepingAssets(Step::Redo);
}

void ProjectEditCommand::runBaseStep(Step step)
{
    if (step == Step::Undo)
        ornik::ProjectSnapshotCommand::undo();
    else
        ornik::ProjectSnapshotCommand::redo();
}

void ProjectEditCommand::stepKeepingAssets(Step step)
{
    if (!target) {
        runBaseStep(step);
        return;
    }
    // Copied before the step, which may replace both containers in the target; Qt's implicit
    // sharing keeps the copies cheap.
    const QList<QString> liveOrder = target->assetOrder;
    const QHash<QString, ornik::MediaAsset> liveAssets = target->assets;
    runBaseStep(step);

    QList<QString> order = target->assetOrder;
    const QSet<QString> listed(order.cbegin(), order.cend());
    // With a live order A, B, C and a step that restores B, A, the result is B, A, C.
    for (const QString& id : liveOrder) {
        if (!listed.contains(id))
            order.append(id);
    }
    QHash<QString, ornik::MediaAsset> assets = target->assets;
    for (auto it = liveAssets.cbegin(); it != liveAssets.cend(); ++it)
        assets.insert(it.key(), it.value());

    const bool orderChanged = order != liveOrder;
    target->assetOrder = std::move(order);
    target->assets = std::move(assets);
    // Called last, when order and records are both in place, so the callback sees the merged
    // project.
    if (orderChanged && assetOrderChanged)
        assetOrderChanged();
}
