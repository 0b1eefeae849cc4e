#include "controller/AppController.h"

#include "library/AssetLibrary.h"
#include "library/AssetPictures.h"

#include <algorithm>

// The asset library's side of the controller; nothing happens without a library.

void AppController::attachAssetLibrary()
{
    pictureAdoptions_.clear(); // they belong to the project being replaced
    resetBeatAnalysis();       // and so does the beat analysis
    if (library_)
        library_->setProject(&project_);
}

void AppController::connectAssetLibrary()
{
    if (!library_)
        return;
    connect(library_, &AssetLibrary::assetMetadataChanged, this, &AppController::editCapabilitiesChanged);
    connect(library_, &AssetLibrary::assetMetadataChanged, this, &AppController::adoptAssetPictures);
    connect(library_, &AssetLibrary::assetListEdited, this, [this] { setDirty(true); });
}

// A clip made or opened while its asset's pictures were still being made (a fresh import, an open whose
// pictures took too long to wait for) has empty picture paths; once the asset has them, such clips of the
// same file take them. The assets whose pictures arrive within one event-loop turn share one
// tracksChanged, which costs the timeline about as much for one clip as for all. Outside the undo
// history, like the pictures a load restores.
void AppController::adoptAssetPictures(const QString& assetId)
{
    const ornik::MediaAsset* asset = std::as_const(project_).asset(assetId);
    if (!asset)
        return;
    const auto lacking = [asset](const ornik::Clip& clip) { return AssetPictures::clipLacks(clip, *asset); };
    if (std::none_of(project_.tracks.cbegin(), project_.tracks.cend(), [&](const ornik::Track& track) {
            return std::any_of(track.clips.cbegin(), track.clips.cend(), lacking);
        }))
        return;
    pictureAdoptions_.insert(assetId);
    if (pictureAdoptionQueued_)
        return;
    pictureAdoptionQueued_ = true;
    QMetaObject::invokeMethod(this, &AppController::adoptPendingPictures, Qt::QueuedConnection);
}

void AppController::adoptPendingPictures()
{
    pictureAdoptionQueued_ = false;
    const QSet<QString> assetIds = std::exchange(pictureAdoptions_, {});
    bool changed = false;
    for (ornik::Track& track : project_.tracks) {
        for (ornik::Clip& clip : track.clips) {
            if (!assetIds.contains(clip.assetId))
                continue;
            const ornik::MediaAsset* asset = std::as_const(project_).asset(clip.assetId);
            if (!asset || !AssetPictures::clipLacks(clip, *asset))
                continue;
            AssetPictures::giveToClip(clip, *asset);
            changed = true;
        }
    }
    if (changed)
        emit tracksChanged();
}

void AppController::resetAssetLibraryRows()
{
    if (library_)
        library_->reloadRows();
}
