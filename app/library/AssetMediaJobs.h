#pragma once

#include "model/MediaAsset.h"

#include <QString>

// The asset library's background work, as plain blocking functions. Each takes copies of what it needs,
// touches neither a project nor a model, and is safe to run on pool threads in parallel.
namespace AssetMediaJobs {

struct ImportResult
{
    ornik::MediaAsset record; // complete record without an id; default (kind other) when !ok
    bool ok = false;          // false only when a non-image file could not be probed
};

// Probes `path` (an image: reads its size) and makes its thumbnail and filmstrip. `fileName` becomes the
// record's name. An image never fails: an unreadable one is -1 x -1 without thumbnail.
ImportResult importMedia(const QString& path, const QString& fileName, bool isImage);

struct Pictures
{
    QString thumbnailPath; // empty when not wanted or not made
    QString filmstripPath;
};

// Makes the wanted pictures of a file of `kind`. A non-video thumbnail also serves as its filmstrip.
Pictures makePictures(const QString& path, ornik::MediaKind kind, bool wantThumbnail, bool wantFilmstrip);

struct AudioPresence
{
    bool hasAudio = false; // false also when the probe failed
    int sampleRate = 0;    // of the first audio stream
    int channels = 0;
};

AudioPresence probeAudioPresence(const QString& path);

} // namespace AssetMediaJobs
