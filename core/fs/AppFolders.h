#pragma once

#include <QString>

// The application's own folders, computed in this one place. All but the thumbnail cache lie in the
// application data folder ("Quorbel Ornik" under the user's data location; the test location in
// test mode); the thumbnail cache lies in the application cache folder.
namespace ornik::fs {

enum class AppFolder {
    AppData,    // the application data folder itself
    Addons,     // installed add-on packages, "addons"
    Denoised,   // noise-removed audio, "denoised"
    Emoji,      // emoji pictures drawn from the emoji font, "emoji"
    FaceTracks, // face-track files, "facetracks"
    Freeze,     // the stills of freeze-frame clips, "freeze"
    Mattes,     // cut-out matte videos, "mattes"
    Thumbnails, // posters, filmstrips and tiles, "thumbnails" in the cache location
};

// The folder's path, not created; empty when the system gives no location for it.
QString appFolderPath(AppFolder folder);

// The same, created when missing; empty when there is no location or it cannot be created.
QString ensureAppFolder(AppFolder folder);

} // namespace ornik::fs
