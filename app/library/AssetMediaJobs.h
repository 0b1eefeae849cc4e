#pragma once

#include "model/MediaAsset.h"

#include <QString>

namespace ornik {
class JobToken;
}

// The asset library's background work, as plain blocking functions. Each takes copies of what it needs,
// touches neither a project nor a model, and is safe to run on pool threads in parallel. Only regular
// files are read; a cancel of `cancel` (may be null; it must outlive the call) stops the media work at
// its next FFmpeg step, and the function then returns what it has (a failed probe, no pictures).
namespace AssetMediaJobs {

struct ImportResult
{
    ornik::MediaAsset record; // complete record without an id; default (kind other) when !ok
    bool ok = false;          // false when the file could not be probed or the picture is refused
    QString refusal;          // why the file was refused ("" otherwise), for the import's notice
};

// Probes `path` (an image: reads its header) and makes its thumbnail and filmstrip. `fileName` becomes
// the record's name. A picture whose header does not read, or whose decoded size would pass Qt's image
// allocation limit (what the program can draw), is refused with the reason; so is a file that cannot be
// probed.
ImportResult importMedia(const QString& path, const QString& fileName, bool isImage,
                         const ornik::JobToken* cancel = nullptr);

struct Pictures
{
    QString thumbnailPath; // empty when not wanted or not made
    QString filmstripPath;
};

// Makes the wanted pictures of a file of `kind`. A non-video thumbnail also serves as its filmstrip.
Pictures makePictures(const QString& path, ornik::MediaKind kind, bool wantThumbnail, bool wantFilmstrip,
                      const ornik::JobToken* cancel = nullptr);

struct AudioPresence
{
    bool hasAudio = false; // false also when the probe failed
    int sampleRate = 0;    // of the first audio stream
    int channels = 0;
};

AudioPresence probeAudioPresence(const QString& path, const ornik::JobToken* cancel = nullptr);

// Why the picture at `path` cannot be imported, "" when it can: its header does not read as a picture,
// or its decoded size (4 bytes a pixel) would pass Qt's image allocation limit, which is named.
QString pictureRefusal(const QString& path);
// Why the media file at `path`, whose probe failed with `probeError`, cannot be imported: not a media
// file (a FIFO, a device), an empty file, or one that does not read as video or sound.
QString mediaRefusal(const QString& path, const QString& probeError);

} // namespace AssetMediaJobs
