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
    if (library_)
        connect(library_, &AssetLibrary::assetMetadataChanged, this, &AppController::editCapabilitiesChanged);
}

void AppController::resetAssetLibraryRows()
{
    if (library_)
        library_->reloadRows();
}
