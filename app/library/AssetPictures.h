#pragma once

#include "model/Clip.h"
#include "model/MediaAsset.h"
#include "model/Project.h"

#include <QDeadlineTimer>
#include <QString>

namespace ornik {
class JobToken;
}

// Which pictures of an asset are still to be made, how made pictures are stored, and which clips take
// them: the rules the library's picture jobs, the controller and an open's worker share. Plain data
// functions; none touches a model or emits anything.
namespace AssetPictures {

struct Wanted
{
    bool thumbnail = false;
    bool filmstrip = false;
    bool any() const { return thumbnail || filmstrip; }
};

// The pictures `asset` lacks on disk. A non-video asset whose thumbnail exists wants none: its thumbnail
// is its filmstrip too (filmstripFromThumbnail).
Wanted wanted(const ornik::MediaAsset& asset);

// A non-video asset has a thumbnail on disk and another filmstrip path: its filmstrip is to become its
// thumbnail.
bool filmstripFromThumbnail(const ornik::MediaAsset& asset);

// Stores pictures a job made (empty: not made) in `asset`; true when a picture path changed.
bool store(ornik::MediaAsset& asset, const QString& thumbnailPath, const QString& filmstripPath);

// The clip shows the file of `asset` and lacks a picture that `asset` has.
bool clipLacks(const ornik::Clip& clip, const ornik::MediaAsset& asset);

// Gives `clip` the pictures of `asset` it lacks.
void giveToClip(ornik::Clip& clip, const ornik::MediaAsset& asset);

// Blocking: makes the missing pictures of the project's assets, in library order, until `deadline` has
// passed (the asset under way then finishes) or `cancel` (may be null) is cancelled (the asset under way
// stops at its next FFmpeg step), and gives every clip the pictures its asset has and it lacks. The
// assets left over get theirs from the library's jobs later. Thread: any, on a project no other thread
// reads meanwhile.
void makeMissing(ornik::Project& project, const QDeadlineTimer& deadline, const ornik::JobToken* cancel = nullptr);

} // namespace AssetPictures
