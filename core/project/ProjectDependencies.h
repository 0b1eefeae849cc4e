#pragma once

// The two dependency lists a bundle records for a project: the installed add-ons whose content it uses
// and the media files it refers to. Both only read the project, the catalogues and the add-on registry
// (asking for the noise-removed audio folder creates it when missing). Any thread.

#include "model/Project.h"
#include "project/AddonRef.h"
#include "project/MediaEntry.h"

#include <QList>

namespace ornik::bundle {

// The add-ons holding the packages of the clips' effects, audio effects, fonts and media files and of
// the tracks' transitions, plus every emoji-font add-on when a clip shows an emoji. Each add-on once,
// in the order first met, with the kinds it is used for (every kind it provides for a media file).
QList<AddonRef> collectAddons(const Project& project);

// The media files of the assets (library order), then the clips' sources, then each clip's matte
// (Matte) and face track (FaceTrack); each path once, the first addition deciding role and flag.
// Rendered emoji pictures are left out. Sources are embedded when `embedAll` is set or when they are
// noise-removed audio; mattes and face tracks always. `fileName` is empty and `blob` -1 throughout.
QList<MediaEntry> collectMedia(const Project& project, bool embedAll);

} // namespace ornik::bundle
