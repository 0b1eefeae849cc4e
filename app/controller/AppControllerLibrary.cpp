#include "controller/AppController.h"

#include "library/AssetLibrary.h"

// The asset library's side of the controller; nothing happens without a library.

void AppController::attachAssetLibrary()
{
    if (library_)
        library_->setProject(&project_);
}

void AppController::connectAssetLibrary()
{
    if (!library_)
        return;
    connect(library_, &AssetLibrary::assetMetadataChanged, this, &AppController::editCapabilitiesChanged);
    connect(library_, &AssetLibrary::assetMetadataChanged, this, &AppController::adoptAssetPictures);
}

// A clip made or opened while its asset's pictures were still being made (a fresh import, media
// unpacked from a bundle) has empty picture paths; once the asset has them, such clips of the same
// file take them. Outside the undo history, like the pictures a load restores.
void AppController::adoptAssetPictures(const QString& assetId)
{
    const ornik::MediaAsset* asset = project_.asset(assetId);
    if (!asset || (asset->filmstripPath.isEmpty() && asset->thumbnailPath.isEmpty()))
        return;
    const QString filmstrip = asset->filmstripPath.isEmpty() ? asset->thumbnailPath : asset->filmstripPath;
    const QString thumbnail = asset->thumbnailPath;
    const QString path = asset->path;
    bool changed = false;
    for (ornik::Track& track : project_.tracks) {
        for (ornik::Clip& clip : track.clips) {
            if (clip.assetId != assetId || clip.path != path)
                continue;
            if (clip.filmstripPath.isEmpty()) {
                clip.filmstripPath = filmstrip;
                changed = true;
            }
            if (clip.thumbnailPath.isEmpty() && !thumbnail.isEmpty()) {
                clip.thumbnailPath = thumbnail;
                changed = true;
            }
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
