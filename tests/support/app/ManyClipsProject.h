#pragma once

// A project of many clips over six tracks, the size of a real edit, for the timeline's scale tests and
// benchmark: video, video, audio, audio, text and shape tracks, clips of 2 s laid end to end on each
// (so every cut on a video or shape track offers a transition), media clips cut from one file.
// Header only.

#include "model/Project.h"
#include "project/ProjectBundle.h"

#include <QFileInfo>
#include <QString>

namespace ManyClipsProject {

// `clipCount` clips dealt round the six tracks; the media clips show `mediaPath` (any path; it need
// not exist), whose length is `mediaDurationUs`.
inline ornik::Project make(int clipCount, const QString& mediaPath, ornik::TimeUs mediaDurationUs)
{
    using namespace ornik;
    constexpr TimeUs kClipUs = 2000000;
    const TrackType types[] = {TrackType::Video, TrackType::Video, TrackType::Audio,
                               TrackType::Audio, TrackType::Text,  TrackType::Shape};
    Project project;
    project.id = QStringLiteral("many-clips");
    project.projectName = QStringLiteral("Many clips");
    MediaAsset asset;
    asset.path = mediaPath;
    asset.name = QFileInfo(mediaPath).fileName();
    asset.kind = MediaKind::Video;
    asset.durationUs = mediaDurationUs;
    asset.width = 320;
    asset.height = 180;
    asset.fps = 25;
    asset.hasAudio = true;
    asset.hasAudioKnown = true;
    const QString assetId = project.addAsset(asset);
    project.tracks.clear();
    for (const TrackType type : types) {
        Track track;
        track.type = type;
        project.tracks.append(track);
    }
    for (int i = 0; i < clipCount; ++i) {
        Track& track = project.tracks[i % 6];
        Clip clip;
        clip.id = QStringLiteral("clip-%1").arg(i);
        clip.timelineStartUs = TimeUs(track.clips.size()) * kClipUs;
        clip.timelineDurationUs = kClipUs;
        switch (track.type) {
        case TrackType::Video:
        case TrackType::Audio:
            clip.type = track.type == TrackType::Video ? ClipType::Video : ClipType::Audio;
            clip.assetId = assetId;
            clip.path = mediaPath;
            clip.name = asset.name;
            clip.srcInUs = (i * 137000) % qMax<TimeUs>(1, mediaDurationUs - kClipUs);
            clip.srcOutUs = clip.srcInUs + kClipUs;
            break;
        case TrackType::Text:
            clip.type = ClipType::Text;
            clip.name = QStringLiteral("Title %1").arg(i);
            clip.textContent = clip.name;
            break;
        default:
            clip.type = ClipType::Shape;
            clip.name = QStringLiteral("Shape %1").arg(i);
            break;
        }
        track.clips.append(clip);
    }
    return project;
}

// Writes `project` as a project bundle at `path` (its media stay where they are); false on failure.
inline bool writeBundle(const QString& path, const ornik::Project& project)
{
    ornik::bundle::WriteRequest request;
    request.document = project.toJson();
    request.projectId = project.id;
    request.title = project.projectName;
    return ornik::bundle::write(path, request, {}, nullptr);
}

} // namespace ManyClipsProject
