/*
 * Keeps the project's asset table and its order in step, resets the timeline and makes deep
 * copies. addAsset is where both asset containers grow together, and the constructor goes through
 * resetToDefaultTimeline for its track, id and times. detachedCopy walks down from tracks to clips
 * to effects, because detaching a container copies its elements but leaves their own containers
 * shared.
 */
#include "model/Project.h"

#include <algorithm>

namespace ornik {

namespace {

void detachTrack(KeyframeTrack<double>& track)
{
    track.keyframes.detach();
}

void detachClip(Clip& clip)
{
    // A container added to Clip needs its own detach in this function, or detachedCopy would go on
    // sharing it.
    for (KeyframeTrack<double>* track :
         {&clip.opacity, &clip.x, &clip.y, &clip.width, &clip.height, &clip.rotation, &clip.volume})
        detachTrack(*track);
    clip.speedCurve.points.detach();
    clip.speedCurve.speedTable.detach();
    clip.speedCurve.cumulativeTime.detach();
    clip.mask.points.detach();
    clip.subtitleCues.detach();
    clip.effects.detach();
    clip.audioEffects.detach();
    for (Effect& effect : clip.effects)
        detachEffect(effect);
    for (Effect& effect : clip.audioEffects)
        detachEffect(effect);
}

} // namespace

Project::Project()
{
    resetToDefaultTimeline();
}

TimeUs Project::durationUs() const
{
    // Starting from 0 makes an empty project 0 long.
    TimeUs end = 0;
    for (const Track& track : tracks) {
        for (const Clip& clip : track.clips)
            end = std::max(end, clip.timelineEndUs());
    }
    return end;
}

const MediaAsset* Project::asset(const QString& assetId) const
{
    const auto it = assets.constFind(assetId);
    return it == assets.cend() ? nullptr : &it.value();
}

MediaAsset* Project::asset(const QString& assetId)
{
    if (assets.isEmpty())
        return nullptr;
    // Unsharing first keeps writes through the returned pointer out of project copies that shared
    // the table.
    assets.detach();
    const auto it = assets.find(assetId);
    return it == assets.end() ? nullptr : &it.value();
}

int Project::assetIndex(const QString& assetId) const
{
    // A linear search; -1 when the id is not in the library.
    return int(assetOrder.indexOf(assetId));
}

QString Project::assetIdAt(int index) const
{
    if (index < 0 || index >= assetOrder.size())
        return QString();
    return assetOrder.at(index);
}

QString Project::addAsset(MediaAsset asset)
{
    if (asset.id.isEmpty())
        asset.id = newModelId();
    const QString assetId = asset.id;
    // The table and the order hold the same ids: the table answers for both without a search of the
    // order, which would make reading many assets take the square of their count.
    const bool known = assets.contains(assetId);
    // Both the id and `known` must be taken before this: the move empties the asset, and
    // afterwards the table always contains the id.
    assets.insert(assetId, std::move(asset));
    if (!known)
        assetOrder.append(assetId);
    return assetId;
}

void Project::resetToDefaultTimeline()
{
    tracks = QList<Track>{Track{}};
    id = newModelId();
    createdAt = QDateTime::currentDateTimeUtc();
    // Copied from createdAt rather than read from the clock again, so both stamps are equal.
    modifiedAt = createdAt;
}

Project Project::detachedCopy() const
{
    Project copy = *this;
    copy.tracks.detach();
    for (Track& track : copy.tracks) {
        track.clips.detach();
        for (Clip& clip : track.clips)
            detachClip(clip);
        track.transitions.detach();
        for (Transition& transition : track.transitions) {
            transition.parameters.detach();
            for (QVariant& value : transition.parameters)
                value.detach();
        }
    }
    copy.bookmarks.detach();
    copy.assetOrder.detach();
    copy.assets.detach();
    return copy;
}

} // namespace ornik
