/*
 * Finds the faces in a clip's source range and attaches the resulting track file to the clip as an
 * undoable edit. detectFacesForClip checks the clip, copies what the worker needs and starts
 * runFaceJob on the pool; the outcome comes back through the job channel, where
 * finalizeFaceDetection looks the clip up again and stores the path. The written file belongs to
 * the job until a clip refers to it, so each path that drops the result also removes the file.
 */
#include "controller/AppController.h"

#include "controller/AppControllerJobs.h"

#include "render/FaceTrack.h"
#include "render/FaceTrackSmoothing.h"

#include <QFile>

#include <algorithm>
#include <exception>

using namespace ornik;

namespace {

const QString kCancelledText = QStringLiteral("Face detection cancelled");
const QString kNoTrackFileText = QStringLiteral("Could not write the face track");
const QString kClipGoneText = QStringLiteral("Scanned clip no longer exists");
const QString kDetectUndoText = QStringLiteral("Detect Faces");
const QString kClearUndoText = QStringLiteral("Clear Face Track");

const JobLaunchTexts& launchTexts()
{
    static const JobLaunchTexts texts{QStringLiteral("Face detection already in progress"),
                                      QStringLiteral("Select a video clip to detect faces in"),
                                      QStringLiteral("Clip has no video to scan"), QStringLiteral("Getting ready…"),
                                      QStringLiteral("Detecting faces...")};
    return texts;
}

// What the worker gets, copied at launch.
struct FaceJobInput
{
    QString path;
    TimeUs srcInUs = 0;
    TimeUs srcOutUs = 0; // above srcInUs
    int fps = 1;         // at least 1
    int width = 0;       // the box frames are fitted into
    int height = 0;
};

struct FaceJobOutcome
{
    bool ok = false;
    QString message;
    MessageKind kind = MessageKind::Error;
    QString trackPath; // the written face-track file on success
};

FaceJobOutcome failure(const QString& message, MessageKind kind = MessageKind::Error)
{
    return {false, message, kind, {}};
}

// A list can hold slots without a face, so a list that isn't empty doesn't prove that one was
// found.
bool hasValidSlot(const QList<FaceAnchors>& faces)
{
    return std::any_of(faces.begin(), faces.end(), [](const FaceAnchors& face) { return face.valid; });
}

// Scans the source range frame by frame at the project rate, following the faces from frame to frame,
// then smooths and writes the track. Thread: the job's pool worker.
FaceJobOutcome runFaceJob(const FaceJobInput& in, const JobEngines& engines, const JobChannel& channel)
{
    if (!engines.face.available())
        return failure(engines.face.lastError());
    // A rate above 1,000,000 would give a step of 0.
    const TimeUs frameStepUs = std::max<TimeUs>(1, 1000000 / in.fps);
    // Rounds up, so that a partial last step still gets a frame. At 30 fps the step is 33,333 µs,
    // and a range of 100,000 µs gives 133,332 / 33,333 = 4 frames, the last at offset 99,999,
    // still inside the range.
    const qint64 frameCount = (frameStepUs + (in.srcOutUs - in.srcInUs) - 1) / frameStepUs;
    if (frameCount < 1)
        return failure(QStringLiteral("Clip is too short to scan"), MessageKind::Info);

    FaceTrack track;
    track.fps = in.fps;
    track.startSrcUs = in.srcInUs;
    QList<FaceAnchors> previous;
    qint64 faceFrames = 0;
    for (qint64 i = 1; i <= frameCount; ++i) {
        // Checked once per frame: a cancel takes effect when the frame in progress is done, and
        // nothing has been written by then.
        if (channel.cancelled())
            return failure(kCancelledText, MessageKind::Info);
        // Computed from the index and not summed up; i starts at 1, so the first frame lies
        // exactly at srcInUs.
        const TimeUs t = in.srcInUs + (i - 1) * frameStepUs;
        const QImage image = engines.readVideoFrame(in.path, t, in.width, in.height);
        if (image.isNull())
            return failure(QStringLiteral("Could not decode frame %1").arg(i - 1));
        // The detector gets the previous frame's faces to follow. There are none for the first
        // frame, nor after a frame whose list came back empty.
        QList<FaceAnchors> faces = engines.face.detect(image, previous.isEmpty() ? nullptr : &previous);
        if (hasValidSlot(faces))
            ++faceFrames;
        // Frames without a face are appended too, because a frame's position in the list stands
        // for its time. The list is copied here before the next line moves it away.
        track.frames.append(FaceTrackFrame{faces});
        previous = std::move(faces);
        channel.progress(double(i) / double(frameCount),
                         QStringLiteral("Scanning frame %1 of %2…").arg(i).arg(frameCount));
    }
    if (faceFrames == 0)
        return failure(QStringLiteral("No faces found in this clip"), MessageKind::Info);

    // Runs once all frames are there. The face count was taken before it, so the final message
    // speaks of what was detected, not of smoothed results.
    smoothFaceTrackFrames(track.frames);
    const QString path = newFaceTrackPath();
    if (path.isEmpty())
        return failure(kNoTrackFileText);
    QString error;
    if (!writeFaceTrack(path, track, &error))
        return failure(error.isEmpty() ? kNoTrackFileText : error);
    const QString message =
        faceFrames < frameCount
            ? QStringLiteral("Face detection complete — a face was visible in %1 of %2 frames").arg(faceFrames).arg(frameCount)
            : QStringLiteral("Face detection complete");
    return {true, message, MessageKind::Info, path};
}

} // namespace

void AppController::detectFacesForClip(int trackIndex, int clipIndex)
{
    // Returns a copy of the clip, or nothing after a refusal; a copy has a source range above
    // zero, as FaceJobInput requires.
    const std::optional<Clip> clip = AppControllerJobs::checkLaunch(
        *this, faceJob_, trackIndex, clipIndex, {ClipType::Video, ClipType::Image}, launchTexts());
    if (!clip)
        return;
    const ToolJob::Run run = AppControllerJobs::resetForLaunch(*this, faceJob_, launchTexts());

    FaceJobInput in;
    in.path = clip->path;
    in.srcInUs = clip->srcInUs;
    in.srcOutUs = clip->srcOutUs;
    // Keeps the frame step from dividing by zero when the project has no usable rate.
    in.fps = std::max(1, project_.fps);
    in.width = project_.width;
    in.height = project_.height;
    // The id is kept instead of the indexes, since the clip may move to another place while the
    // scan runs.
    const QString clipId = clip->id;
    AppControllerJobs::startWorker(
        *this, faceJob_, run, [in, engines = jobEngines_, clipId](const JobChannel& channel) {
            FaceJobOutcome outcome;
            // Exceptions become a failed outcome, so channel.finish is still reached and the job
            // doesn't stay marked as running.
            try {
                outcome = runFaceJob(in, engines, channel);
            } catch (const std::exception& e) {
                outcome = failure(QStringLiteral("Face detection failed: %1").arg(QString::fromLocal8Bit(e.what())));
            } catch (...) {
                outcome = failure(QStringLiteral("Face detection failed"));
            }
            const TimeUs sourceOffsetUs = in.srcInUs;
            channel.finish([outcome, clipId, sourceOffsetUs](AppController& c) {
                AppControllerJobs::applyFinish(c.faceJob_, outcome.ok, outcome.message);
                // When the clip is gone, finalizeFaceDetection has already removed the file and
                // set the message. Returning here keeps the success message from overwriting it.
                if (outcome.ok && !c.finalizeFaceDetection(clipId, outcome.trackPath, sourceOffsetUs)) {
                    emit c.faceDetectionFinished(false, kClipGoneText);
                    return;
                }
                c.setLastMessage(outcome.message, outcome.kind);
                emit c.faceDetectionFinished(outcome.ok, outcome.message);
            }, [path = outcome.trackPath] { QFile::remove(path); });
        });
}

void AppController::cancelFaceDetection()
{
    faceJob_.cancel();
}

bool AppController::faceDetectionAvailable()
{
    // The check is an optional callback; without one, detection counts as unavailable.
    return jobEngines_.face.modelPresent && jobEngines_.face.modelPresent();
}

bool AppController::finalizeFaceDetection(const QString& clipId, const QString& faceTrackPath, TimeUs sourceOffsetUs)
{
    const std::optional<ClipRef> found = AppControllerJobs::findClipById(*this, clipId);
    if (!found) {
        QFile::remove(faceTrackPath);
        setLastMessage(kClipGoneText, MessageKind::Info);
        return false;
    }
    // Taken when the result arrives, not at launch, so undo keeps the edits made during the scan.
    const Project before = project_;
    Clip& clip = project_.tracks[found->trackIndex].clips[found->clipIndex];
    clip.faceTrackPath = faceTrackPath;
    // Remembers where in the source the scan began, since the clip's own in point may be changed
    // later.
    clip.faceTrackSrcOffsetUs = sourceOffsetUs;
    pushProjectEdit(before, kDetectUndoText);
    selectClipUnannounced(found->trackIndex, found->clipIndex);
    finishEdit(kDetectUndoText);
    return true;
}

void AppController::clearFaceTrack(int trackIndex, int clipIndex)
{
    // A clip without a face track is left alone, so no empty undo step appears.
    if (!isValidClipIndex(trackIndex, clipIndex) || project_.tracks[trackIndex].clips[clipIndex].faceTrackPath.isEmpty())
        return;
    const Project before = project_;
    Clip& clip = project_.tracks[trackIndex].clips[clipIndex];
    // Only the reference is cleared. The file stays on disk, because undo brings the path back.
    clip.faceTrackPath.clear();
    clip.faceTrackSrcOffsetUs = 0;
    pushProjectEdit(before, kClearUndoText);
    finishEdit(kClearUndoText);
}
