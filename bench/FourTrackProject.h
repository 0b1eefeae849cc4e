#pragma once

// The four-track timeline of the export benchmarks, 60 s at 1920 x 1080 30 fps, and its generated media:
//  - a main track of two generated 1080p H.264 clips with their own tone, the second from 30 s, with a
//    1 s crossfade of picture and sound;
//  - above it a picture-in-picture: a third 1080p clip (no sound) scaled to 480 x 270 at (1380, 60),
//    70 % opacity, over the whole timeline;
//  - a text title over the whole timeline;
//  - an MP3 on an audio track, mixed in.

#include "model/Project.h"

#include "BenchMedia.h"

#include <QString>
#include <QStringList>

namespace FourTrack {

using namespace ornik;

constexpr int kFps = 30;
constexpr TimeUs kSecond = 1000000;
constexpr TimeUs kTimelineUs = 60 * kSecond;
constexpr TimeUs kFirstUs = 31 * kSecond;
constexpr TimeUs kCrossfadeUs = kSecond;
constexpr TimeUs kSecondStartUs = kFirstUs - kCrossfadeUs;
constexpr TimeUs kSecondUs = kTimelineUs - kSecondStartUs;
constexpr int kPipX = 1380;
constexpr int kPipY = 60;
constexpr int kPipWidth = 480;
constexpr int kPipHeight = 270;
constexpr double kPipOpacity = 0.7;
constexpr char kTitle[] = "Four-track export title";

inline int framesOf(TimeUs durationUs)
{
    return int(durationUs * kFps / 1000000);
}

struct Media
{
    QString first;
    QString second;
    QString pip;
    QString music;

    bool isComplete() const { return !first.isEmpty() && !second.isEmpty() && !pip.isEmpty() && !music.isEmpty(); }
};

inline QString videoOf(const char* pattern, int seconds, int toneHz)
{
    QStringList args{"-f", "lavfi", "-i", QStringLiteral("%1=s=1920x1080:r=30:d=%2").arg(pattern).arg(seconds)};
    if (toneHz > 0)
        args << QStringList{"-f", "lavfi", "-i",
                            QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2").arg(toneHz).arg(seconds),
                            "-c:a", "aac", "-ac", "2"};
    args << QStringList{"-c:v", "libx264", "-preset", "veryfast", "-g", "60", "-pix_fmt", "yuv420p"};
    return BenchMedia::make(
        QStringLiteral("fourtrack-1920x1080-30fps-%1s-%2-%3hz.mp4").arg(seconds).arg(pattern).arg(toneHz), args);
}

inline Media media()
{
    Media m;
    m.first = videoOf("testsrc2", 31, 440);
    m.second = videoOf("testsrc", 30, 660);
    m.pip = videoOf("testsrc2", 60, 0);
    m.music = BenchMedia::make(QStringLiteral("fourtrack-60s-550hz.mp3"),
                               {"-f", "lavfi", "-i", "sine=frequency=550:sample_rate=44100:duration=60", "-ac", "2",
                                "-c:a", "libmp3lame", "-b:a", "192k"});
    return m;
}

inline KeyframeTrack<double> constant(double value)
{
    KeyframeTrack<double> track;
    track.setKeyframe(0, value);
    return track;
}

inline Clip mediaClip(ClipType type, const QString& id, const QString& path, TimeUs startUs, TimeUs durationUs)
{
    Clip clip;
    clip.id = id;
    clip.type = type;
    clip.path = path;
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcOutUs = durationUs;
    return clip;
}

inline Clip boxed(Clip clip, double x, double y, double width, double height)
{
    clip.x = constant(x);
    clip.y = constant(y);
    clip.width = constant(width);
    clip.height = constant(height);
    return clip;
}

// Tracks top first: title, picture-in-picture, main, music.
inline Project fourTrackProject(const Media& m)
{
    Project project;
    Track main;
    main.clips = {boxed(mediaClip(ClipType::Video, "first", m.first, 0, kFirstUs), 0, 0, 1920, 1080),
                  boxed(mediaClip(ClipType::Video, "second", m.second, kSecondStartUs, kSecondUs), 0, 0, 1920, 1080)};
    Transition crossfade;
    crossfade.id = QStringLiteral("crossfade");
    crossfade.fromClipId = QStringLiteral("first");
    crossfade.toClipId = QStringLiteral("second");
    crossfade.kind = QStringLiteral("crossfade");
    main.transitions = {crossfade};

    Track pip;
    Clip inset = boxed(mediaClip(ClipType::Video, "pip", m.pip, 0, kTimelineUs), kPipX, kPipY, kPipWidth, kPipHeight);
    inset.opacity = constant(kPipOpacity);
    pip.clips = {inset};

    Track titles;
    titles.type = TrackType::Text;
    Clip title;
    title.id = QStringLiteral("title");
    title.type = ClipType::Text;
    title.textContent = QString::fromLatin1(kTitle);
    title.timelineDurationUs = kTimelineUs;
    titles.clips = {title};

    Track music;
    music.type = TrackType::Audio;
    music.clips = {mediaClip(ClipType::Audio, "music", m.music, 0, kTimelineUs)};

    project.tracks = {titles, pip, main, music};
    return project;
}

} // namespace FourTrack
