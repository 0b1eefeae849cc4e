/*
 * Decides which thumbnails and filmstrips an asset still needs, stores the made ones in the asset
 * and hands them on to clips. makeMissing runs the whole path over a project: wanted picks the
 * work, AssetMediaJobs makes the pictures, store records them, and a last pass fills the clips.
 * The clip pass comes after all assets, so that it sees the new paths. For anything but a video,
 * one picture serves as both thumbnail and filmstrip.
 */
#include "library/AssetPictures.h"

#include "library/AssetMediaJobs.h"
#include "media/MediaThumbnail.h"
#include "thread/JobToken.h"

#include <QFileInfo>

namespace AssetPictures {

namespace {

bool pictureExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// A picture on disk that shows the media file as it is now: a picture the cache names by another state
// of the file (replaced or rewritten under the same name since) is made again, while that of a file
// that is gone is kept.
bool showsCurrentFile(const QString& picture, const QString& current, const QString& mediaPath)
{
    // The name is compared only within the folder of `current`; a picture kept elsewhere is
    // accepted as it is. With the media file present, "c/old.jpg" fails against "c/new.jpg", while
    // "d/old.jpg" passes if it exists.
    return pictureExists(picture)
           && (picture == current || !QFileInfo::exists(mediaPath)
               || QFileInfo(picture).path() != QFileInfo(current).path());
}

} // namespace

Wanted wanted(const ornik::MediaAsset& asset)
{
    const bool hasThumbnail
        = showsCurrentFile(asset.thumbnailPath, ornik::MediaThumbnail::posterPath(asset.path), asset.path);
    // The filmstrip is never asked for here, since store and filmstripFromThumbnail copy it from
    // the thumbnail.
    if (asset.kind != ornik::MediaKind::Video)
        return Wanted{!hasThumbnail, false};
    return Wanted{!hasThumbnail,
                  !showsCurrentFile(asset.filmstripPath, ornik::MediaThumbnail::stripPath(asset.path), asset.path)};
}

bool filmstripFromThumbnail(const ornik::MediaAsset& asset)
{
    return asset.kind != ornik::MediaKind::Video && asset.filmstripPath != asset.thumbnailPath
           && pictureExists(asset.thumbnailPath);
}

bool store(ornik::MediaAsset& asset, const QString& thumbnailPath, const QString& filmstripPath)
{
    bool thumbnailStored = false;
    if (!thumbnailPath.isEmpty() && thumbnailPath != asset.thumbnailPath) {
        asset.thumbnailPath = thumbnailPath;
        thumbnailStored = true;
    }
    // An empty path means the picture was not made, so the old path stays.
    if (!filmstripPath.isEmpty() && filmstripPath != asset.filmstripPath) {
        asset.filmstripPath = filmstripPath;
        return true;
    }
    // Tested after the thumbnail is stored, so the filmstrip follows a new one: an image with "a"
    // for both that is given thumbnail "b" ends with "b" for both.
    if (asset.kind != ornik::MediaKind::Video && !asset.thumbnailPath.isEmpty()
        && asset.thumbnailPath != asset.filmstripPath) {
        asset.filmstripPath = asset.thumbnailPath;
        return true;
    }
    return thumbnailStored;
}

bool clipLacks(const ornik::Clip& clip, const ornik::MediaAsset& asset)
{
    // The id alone is not enough: a clip that names another file than the asset must not get the
    // asset's pictures.
    if (clip.assetId != asset.id || clip.path != asset.path)
        return false;
    // A thumbnail alone counts, because giveToClip uses it where the asset has no filmstrip. The
    // two functions must keep the same rule.
    const bool assetHasPicture = !asset.filmstripPath.isEmpty() || !asset.thumbnailPath.isEmpty();
    return (clip.filmstripPath.isEmpty() && assetHasPicture)
           || (clip.thumbnailPath.isEmpty() && !asset.thumbnailPath.isEmpty());
}

void giveToClip(ornik::Clip& clip, const ornik::MediaAsset& asset)
{
    if (clip.filmstripPath.isEmpty())
        clip.filmstripPath = asset.filmstripPath.isEmpty() ? asset.thumbnailPath : asset.filmstripPath;
    if (clip.thumbnailPath.isEmpty())
        clip.thumbnailPath = asset.thumbnailPath;
}

void makeMissing(ornik::Project& project, const QDeadlineTimer& deadline, const ornik::JobToken* cancel)
{
    for (const QString& id : std::as_const(project.assetOrder)) {
        ornik::MediaAsset* asset = project.asset(id);
        if (!asset)
            continue;
        // Needs no media work, so it is done even after the deadline or a cancel.
        if (filmstripFromThumbnail(*asset))
            asset->filmstripPath = asset->thumbnailPath;
        const Wanted want = wanted(*asset);
        // Goes on instead of leaving the loop, so that later assets still get the path copy above.
        if (!want.any() || deadline.hasExpired() || (cancel && cancel->isCancelled()))
            continue;
        const AssetMediaJobs::Pictures made =
            AssetMediaJobs::makePictures(asset->path, asset->kind, want.thumbnail, want.filmstrip, cancel);
        store(*asset, made.thumbnailPath, made.filmstripPath);
    }
    // Also runs after a cancel, handing out whatever pictures the assets have by then.
    for (ornik::Track& track : project.tracks) {
        for (ornik::Clip& clip : track.clips) {
            const ornik::MediaAsset* asset = std::as_const(project).asset(clip.assetId);
            if (asset && clipLacks(clip, *asset))
                giveToClip(clip, *asset);
        }
    }
}

} // namespace AssetPictures
