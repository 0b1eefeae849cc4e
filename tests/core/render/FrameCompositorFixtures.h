/*
 * Builds small projects in memory, writes stills and effect packages to disk, and puts a recorder
 * between a compositor and its media reader. The builders nest: a clip goes into a track, tracks
 * go into a project, and a box or a fill is set on the clip before that. The recorder notes a
 * request and then passes it to the real reader, so frames still decode while a test counts the
 * requests. A test usually clears the record between two frames and then asks what the second one
 * caused. One mutex guards the recorded lists, because requests may come from other threads.
 */
#pragma once

#include "model/Project.h"
#include "render/CompositorMediaReader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

// Scenes and a recording reader shared by the frame compositor tests.
namespace fctest {

using ornik::Clip;
using ornik::ClipType;
using ornik::TimeUs;
using ornik::Track;
using ornik::TrackType;

// One reader-pool call as the compositor made it.
struct ReadCall
{
    enum Kind { Rgba, Nv12 } kind = Rgba;
    QString path;
    TimeUs sourceUs = 0;
    int maxWidth = 0;
    int maxHeight = 0;
};

// Stands in front of the reader pool, records every call and forwards it.
class RecordingReader : public ornik::CompositorMediaReader
{
public:
    // The two lists grow together under one lock, so index i in both belongs to the same call. The
    // inner scope ends before the call is passed on: the base class then runs without the mutex,
    // and a slow call there does not hold up another thread that records.
    void retainActivePaths(const QSet<QString>& videoPaths, const QSet<QString>& audioPaths) override
    {
        {
            QMutexLocker lock(&mutex);
            retainedVideo.append(videoPaths);
            retainedAudio.append(audioPaths);
        }
        ornik::CompositorMediaReader::retainActivePaths(videoPaths, audioPaths);
    }
    void setReadAheadUs(TimeUs us) override
    {
        {
            QMutexLocker lock(&mutex);
            readAhead.append(us);
        }
        ornik::CompositorMediaReader::setReadAheadUs(us);
    }
    void warmVideoFrames(const QList<ornik::ClipReaderPool::VideoRequest>& requests) override
    {
        {
            QMutexLocker lock(&mutex);
            warmUps.append(requests);
        }
        ornik::CompositorMediaReader::warmVideoFrames(requests);
    }
    QImage readVideoFrame(const QString& path, TimeUs sourceUs, int maxWidth, int maxHeight) override
    {
        record({ ReadCall::Rgba, path, sourceUs, maxWidth, maxHeight });
        return ornik::CompositorMediaReader::readVideoFrame(path, sourceUs, maxWidth, maxHeight);
    }
    ornik::Nv12Frame readVideoFrameNv12(const QString& path, TimeUs sourceUs, int maxWidth, int maxHeight,
                                        ornik::Nv12Frame::Layout layout) override
    {
        record({ ReadCall::Nv12, path, sourceUs, maxWidth, maxHeight });
        // The read is recorded before this check, so a canned answer still counts as a read. The
        // mutex does not cover the answer, so set it before frames are requested from another
        // thread.
        if (nv12Answer)
            return *nv12Answer;
        return ornik::CompositorMediaReader::readVideoFrameNv12(path, sourceUs, maxWidth, maxHeight, layout);
    }

    // Leaves out the audio list, which grows with the video list in the same call and would count
    // it twice. One retain call, one read-ahead call and two reads give 4.
    int callCount() const
    {
        QMutexLocker lock(&mutex);
        return int(retainedVideo.size() + readAhead.size() + warmUps.size() + reads.size());
    }
    // Keeps the order in which the calls were recorded and returns a copy, so the caller can walk
    // it without holding the lock.
    QList<ReadCall> readsOf(const QString& path, ReadCall::Kind kind) const
    {
        QMutexLocker lock(&mutex);
        QList<ReadCall> result;
        for (const ReadCall& call : reads) {
            if (call.path == path && call.kind == kind)
                result.append(call);
        }
        return result;
    }
    // Empties the recorded calls only; a canned NV12 answer stays in force.
    void clear()
    {
        QMutexLocker lock(&mutex);
        retainedVideo.clear();
        retainedAudio.clear();
        readAhead.clear();
        warmUps.clear();
        reads.clear();
    }

    // Mutable so that the const queries can lock it too. The lists below are public, and a test
    // that reads them directly has to do so when no call is running or take this lock itself.
    mutable QMutex mutex;
    QList<QSet<QString>> retainedVideo;
    QList<QSet<QString>> retainedAudio;
    QList<TimeUs> readAhead;
    QList<QList<ornik::ClipReaderPool::VideoRequest>> warmUps;
    QList<ReadCall> reads;
    std::optional<ornik::Nv12Frame> nv12Answer; // set: answers every NV12 read with it

private:
    void record(const ReadCall& call)
    {
        QMutexLocker lock(&mutex);
        reads.append(call);
    }
};

// The source range starts at 0 and is as long as the clip on the timeline, so the clip plays at
// normal speed: a clip placed at 2 s for 1 s covers source 0 to 1 s.
inline Clip clip(ClipType type, const QString& id, TimeUs startUs, TimeUs durationUs, const QString& path = {})
{
    Clip c;
    c.id = id;
    c.type = type;
    c.timelineStartUs = startUs;
    c.timelineDurationUs = durationUs;
    c.srcInUs = 0;
    c.srcOutUs = durationUs;
    c.path = path;
    return c;
}

// Without a stroke the fill alone colours the shape, so a sampled pixel can be compared with one
// known colour.
inline Clip shapeClip(const QString& id, TimeUs startUs, TimeUs durationUs, const QColor& fill)
{
    Clip c = clip(ClipType::Shape, id, startUs, durationUs);
    c.shapeStyle.fill = fill;
    c.shapeStyle.strokeStyle = ornik::ShapeStrokeStyle::None;
    return c;
}

inline Track track(TrackType type, const QList<Clip>& clips)
{
    Track t;
    t.type = type;
    t.clips = clips;
    return t;
}

inline ornik::Project project(int width, int height, const QList<Track>& tracks)
{
    ornik::Project p;
    p.width = width;
    p.height = height;
    p.fps = 30;
    p.tracks = tracks;
    return p;
}

// A constant key of a keyframe track.
inline ornik::KeyframeTrack<double> constant(double value)
{
    ornik::KeyframeTrack<double> track;
    track.setKeyframe(0, value);
    return track;
}

// The clip with a constant box.
inline Clip boxed(Clip c, double x, double y, double w, double h)
{
    // The clip came in by value, so the caller's own clip keeps its box.
    c.x = constant(x);
    c.y = constant(y);
    c.width = constant(w);
    c.height = constant(h);
    return c;
}

// Creates the parent folders first. A folder that could not be made shows up as a failed open, and
// a short write also gives false.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An effect package folder under `root`: a compositor package, or a GPU one with a pass-through shader.
inline bool writeEffectPackage(const QString& root, const QString& id, bool gpu, bool requiresFace)
{
    QJsonObject manifest { { "id", id }, { "backend", gpu ? "gpu" : "compositor" } };
    if (requiresFace)
        manifest.insert("requires", "face");
    const QString folder = QDir(root).filePath(id);
    if (gpu) {
        manifest.insert("pipeline",
            QJsonObject { { "passes", QJsonArray { QJsonObject { { "fragmentShader", "pass.frag" } } } } });
        const QByteArray shader = "#version 330 core\nin vec2 v_texCoord;\nuniform sampler2D u_currentTexture;\n"
                                  "out vec4 fragColor;\nvoid main() { fragColor = texture(u_currentTexture, "
                                  "v_texCoord); }\n";
        // The shader goes first and a failure stops here, so no manifest is written that names a
        // shader which is not there.
        if (!writeFile(QDir(folder).filePath("pass.frag"), shader))
            return false;
    }
    return writeFile(QDir(folder).filePath("effect.json"), QJsonDocument(manifest).toJson());
}

// Gives back the path on success and an empty string on failure, so the call can be used as the
// clip's path and still be checked.
inline QString writeStill(const QString& path, const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(color);
    return image.save(path, "PNG") ? path : QString();
}

} // namespace fctest
