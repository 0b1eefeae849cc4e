/*
 * Turns a video clip and a set of clicked points into a matte file, then applies that matte to the
 * project. startSegmentation copies the clip's data and the engines into a worker, where CutoutRun
 * decodes, encodes and tracks frame by frame and writes the masks in order. The worker touches no
 * controller state; its outcome goes back through the job channel to a callback that is given the
 * controller. That callback hands the matte to a waiting template or lets finalizeSegmentation
 * edit the project as one undo step. The clip is remembered by id, because its track and position
 * may change while the worker runs.
 */
#include "controller/AppController.h"

#include "controller/AppControllerCutoutInternal.h"
#include "controller/AppControllerJobs.h"

#include "ai/MatteWriter.h"
#include "model/ModelId.h"
#include "model/TimelineOps.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

using namespace ornik;

namespace {

const QString kCancelledText = QStringLiteral("Cutout cancelled");
const QString kClipGoneText = QStringLiteral("That clip no longer exists");
const QString kUndoText = QStringLiteral("Cut out subject");
// The output mode whose finished matte goes to resumeTemplateAfterCutout instead of
// finalizeSegmentation.
const QString kTemplateMode = QStringLiteral("template");

const JobLaunchTexts& launchTexts()
{
    // The texts are matched to the struct by position, so their order matters.
    static const JobLaunchTexts texts{QStringLiteral("Cutout is already running"),
                                      QStringLiteral("Select a video clip to cut out"),
                                      QStringLiteral("This clip has no video to cut out"),
                                      QStringLiteral("Getting ready…"), QStringLiteral("Cutting out subject...")};
    return texts;
}

// What the worker gets, copied at launch.
struct CutoutInput
{
    QString path;
    TimeUs srcInUs = 0;
    TimeUs srcOutUs = 0;
    int fps = 1; // 1 or more
    int width = 0; // the frame box
    int height = 0;
    // Runs parallel to labels: entry i of both lists describes the same point, so they must grow
    // together.
    QList<QPointF> positions; // fractions of the frame, in the order of the points
    QList<int> labels; // 1 subject, 0 leave out
    std::optional<TimeUs> seedSourceUs; // the frame the points were placed on; none: frame 0
};

// What one run reports back. The message is shown on success as well as on failure, and the path
// stays empty unless a finished matte exists.
struct CutoutOutcome
{
    bool ok = false;
    QString message;
    MessageKind kind = MessageKind::Error;
    QString mattePath; // on success
};

CutoutOutcome failure(const QString& message, MessageKind kind = MessageKind::Error)
{
    return {false, message, kind, {}};
}

// At least 1 µs, whatever the rate.
TimeUs frameStepUs(int fps)
{
    // The division drops the remainder: 30 fps gives 33333 µs. A rate above 1000000 would give 0,
    // which the lower bound lifts to 1 because the step is a divisor later on. The rate itself
    // must not be 0.
    return std::max<TimeUs>(1, 1000000 / fps);
}

// The sampled frame nearest `seedSourceUs`, within 0 .. frames - 1.
qint64 seedFrameIndex(const CutoutInput& in, TimeUs stepUs, qint64 frames)
{
    if (!in.seedSourceUs)
        return 0;
    // With srcInUs 2000000, a step of 33333 and a seed at 3000000, k is 30.0003 and rounds to
    // frame 30. A seed before the in-point comes out negative and is clamped to frame 0. The clamp
    // needs at least one frame, which run() has checked by then.
    const double k = std::round(double(*in.seedSourceUs - in.srcInUs) / double(stepUs));
    return qint64(std::clamp(k, 0.0, double(frames - 1)));
}

// A mask kept until its turn to be written, as PNG (a few kilobytes).
QByteArray compressMask(const QImage& mask)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    mask.save(&buffer, "PNG");
    return bytes;
}

// One run of the frame loop. Frame k is the source frame at srcIn + k x step; the tracking state is
// seeded on frame k0 and stepped forwards to the last frame; frames before k0 are stepped backwards from
// k0 on a second state seeded there, their masks waiting (compressed) until they can be written in order.
// Thread: the job's pool thread.
class CutoutRun
{
public:
    CutoutRun(const CutoutInput& in, const JobEngines& engines, const JobChannel& channel)
        : in_(in)
        , segmenter_(engines.segmenter)
        , engines_(engines)
        , channel_(channel)
    {
    }

    CutoutOutcome run()
    {
        if (!segmenter_.available())
            return failure(segmenter_.lastError());
        stepUs_ = frameStepUs(in_.fps);
        // Rounds up, so a started step counts as a frame. A span of 100000 µs at a step of 33333
        // gives 133332 / 33333 = 4 frames, at 0, 33333, 66666 and 99999, the last still inside the
        // span. An empty span gives 0 and ends the run below.
        frames_ = (stepUs_ + (in_.srcOutUs - in_.srcInUs) - 1) / stepUs_;
        if (frames_ < 1)
            return failure(QStringLiteral("Clip is too short to cut out"), MessageKind::Info);
        mattePath_ = newMattePath();
        if (mattePath_.isEmpty())
            return failure(QStringLiteral("Could not create a cutout file"));
        std::optional<JobEngines::SegmentTrack> forward = segmenter_.newTrack();
        if (!forward)
            return failure(segmenter_.lastError());

        QString error;
        if (!runPasses(*forward, &error)) {
            // Also reached when the first frame was cancelled or could not be decoded, so abort()
            // has to cope with a writer that was not opened yet.
            writer_.abort();
            return failure(error, cancelled_ ? MessageKind::Info : MessageKind::Error);
        }
        if (!writer_.finish(&error)) {
            writer_.abort();
            return failure(error);
        }
        // Reports the two counts when the subject was absent on some frames, for example 90 of
        // 100; such a run still counts as a success.
        const QString message = subjectFrames_ < frames_
            ? QStringLiteral("Cutout complete — subject cut out on %1 of %2 frames").arg(subjectFrames_).arg(frames_)
            : QStringLiteral("Cutout complete");
        return {true, message, MessageKind::Info, mattePath_};
    }

private:
    // Computes the masks out of order but writes them in order. With k0 = 3 of 6 frames, it
    // computes 3, 2, 1, 0, writes 0, 1, 2 and then 3, and finally steps and writes 4 and 5 one at
    // a time. A false return always comes with the reason in error.
    bool runPasses(const JobEngines::SegmentTrack& forward, QString* error)
    {
        const qint64 k0 = seedFrameIndex(in_, stepUs_, frames_);
        Sam2Embedding seedEmbedding;
        if (!encodeFrame(k0, &seedEmbedding, error))
            return false;
        Sam2MaskResult seedResult = forward.seed(seedEmbedding, promptFor(seedEmbedding.sourceSize));
        if (!accept(seedResult, error))
            return false;

        if (k0 > 0) {
            // Frames k0 - 1 down to 0, written once the pass is through.
            std::optional<JobEngines::SegmentTrack> backward = segmenter_.newTrack();
            if (!backward) {
                *error = segmenter_.lastError();
                return false;
            }
            // Seeds the second state with the same embedding and prompt. This result is checked
            // but bypasses accept(), since frame k0 has already been counted; counting it twice
            // would push progress past 1.
            const Sam2MaskResult again = backward->seed(seedEmbedding, promptFor(seedEmbedding.sourceSize));
            if (!again.ok) {
                *error = again.error;
                return false;
            }
            // Both states are seeded by now, so the embedding is released before the long backward
            // pass.
            seedEmbedding = {};
            std::vector<QByteArray> earlier(static_cast<size_t>(k0));
            for (qint64 k = k0 - 1; k >= 0; --k) {
                Sam2MaskResult result;
                if (!stepFrame(*backward, k, &result, error))
                    return false;
                earlier[size_t(k)] = compressMask(result.mask);
            }
            // Index 0 is the clip's first frame, so walking upwards restores playing order; each
            // buffer is released once written.
            for (QByteArray& bytes : earlier) {
                if (!writer_.writeFrame(QImage::fromData(bytes, "PNG"), error))
                    return false;
                bytes.clear();
            }
        }
        // Covers the case k0 = 0, where the block above did not run.
        seedEmbedding = {};
        if (!writer_.writeFrame(seedResult.mask, error))
            return false;
        seedResult = {};

        for (qint64 k = k0 + 1; k < frames_; ++k) {
            Sam2MaskResult result;
            if (!stepFrame(forward, k, &result, error) || !writer_.writeFrame(result.mask, error))
                return false;
        }
        return true;
    }

    // Frame k decoded (the writer opens on the first one) and encoded.
    bool encodeFrame(qint64 k, Sam2Embedding* embedding, QString* error)
    {
        // The cancel check sits here because both passes come through for each frame; a cancel
        // takes effect before the next decode.
        if (channel_.cancelled()) {
            cancelled_ = true;
            *error = kCancelledText;
            return false;
        }
        const QImage frame = engines_.readVideoFrame(in_.path, in_.srcInUs + k * stepUs_, in_.width, in_.height);
        if (frame.isNull()) {
            *error = QStringLiteral("Could not decode frame %1").arg(k);
            return false;
        }
        // The matte takes its size from the first decoded frame, which is the seed frame and not
        // necessarily frame 0.
        if (!writerOpen_) {
            if (!writer_.open(mattePath_, frame.size(), in_.fps, 1, error))
                return false;
            writerOpen_ = true;
        }
        *embedding = segmenter_.encode(frame);
        if (!embedding->valid) {
            *error = segmenter_.lastError();
            return false;
        }
        return true;
    }

    bool stepFrame(const JobEngines::SegmentTrack& track, qint64 k, Sam2MaskResult* result, QString* error)
    {
        Sam2Embedding embedding;
        if (!encodeFrame(k, &embedding, error))
            return false;
        *result = track.step(embedding);
        return accept(*result, error);
    }

    // Counts the frame and posts its progress; false with the result's error when it failed.
    bool accept(const Sam2MaskResult& result, QString* error)
    {
        if (!result.ok) {
            *error = result.error;
            return false;
        }
        // A frame without the subject still counts as done and its mask is still written, so matte
        // frame k keeps matching source frame k.
        if (!result.objectAbsent)
            ++subjectFrames_;
        ++framesDone_;
        // Uses the number of frames finished, not the frame index, so progress keeps rising while
        // the backward pass counts down.
        channel_.progress(double(framesDone_) / double(frames_),
                          QStringLiteral("Processing frame %1 of %2…").arg(framesDone_).arg(frames_));
        return true;
    }

    // The points in pixels of a frame of `size`.
    Sam2Prompt promptFor(QSize size) const
    {
        Sam2Prompt prompt;
        // Example: (0.25, 0.5) on a 1920 x 1080 frame becomes (480, 540).
        for (const QPointF& p : in_.positions)
            prompt.points.append(QPointF(p.x() * size.width(), p.y() * size.height()));
        prompt.labels = in_.labels;
        return prompt;
    }

    // These references point into the worker's own captures and arguments, which must outlive the
    // run.
    const CutoutInput& in_;
    const JobEngines::Segmenter& segmenter_;
    const JobEngines& engines_;
    const JobChannel& channel_;
    TimeUs stepUs_ = 1;
    qint64 frames_ = 0;
    QString mattePath_;
    MatteWriter writer_;
    bool writerOpen_ = false;
    bool cancelled_ = false; // the run stopped at a cancel
    qint64 framesDone_ = 0;
    qint64 subjectFrames_ = 0;
};

// The copy of a clip that a matte makes; keeps the clip's effects.
Clip maskedCopy(const Clip& clip, const Mask& mask, bool invert, const QString& suffix)
{
    // The copy keeps the clip's timeline position, so it lies over the original. It needs its own
    // id for lookups by id, and no link, or it would count as a partner of the original's linked
    // clips.
    Clip copy = clip;
    copy.id = newModelId();
    copy.linkId.clear();
    copy.mask = mask;
    // Replaces whatever the given mask had set: true shows the surroundings, false the subject.
    copy.mask.invert = invert;
    copy.name = (clip.name.isEmpty() ? QStringLiteral("Clip") : clip.name) + suffix;
    copy.suppressEmbeddedAudio = true;
    return copy;
}

} // namespace

Mask cutoutMatteMask(const QString& mattePath, TimeUs matteSrcOffsetUs)
{
    Mask mask;
    mask.shape = MaskShape::Matte;
    mask.mattePath = mattePath;
    mask.matteSrcOffsetUs = matteSrcOffsetUs;
    return mask;
}

Clip deriveMaskedClip(const Clip& clip, const Mask& mask, bool invert, const QString& suffix)
{
    Clip copy = maskedCopy(clip, mask, invert, suffix);
    copy.effects.clear();
    copy.audioEffects.clear();
    return copy;
}

void AppController::segmentClip(int trackIndex, int clipIndex, const QVariantList& points, const QString& outputMode)
{
    // Without a seed time the points are taken to lie on the clip's first sampled frame.
    startSegmentation(trackIndex, clipIndex, points, outputMode, std::nullopt);
}

void AppController::startSegmentation(int trackIndex, int clipIndex, const QVariantList& points,
                                      const QString& outputMode, std::optional<TimeUs> seedSourceUs)
{
    const std::optional<Clip> clip =
        AppControllerJobs::checkLaunch(*this, cutoutJob_, trackIndex, clipIndex, {ClipType::Video}, launchTexts());
    if (!clip)
        return;
    if (points.isEmpty()) {
        setLastMessage(QStringLiteral("Click the subject first"), MessageKind::Info);
        return;
    }
    CutoutInput in;
    for (const QVariant& point : points) {
        // Missing keys, or an entry that is not a map, fall back to position (0, 0) marked as
        // subject.
        const QVariantMap map =
            point.metaType() == QMetaType::fromType<QVariantMap>() ? point.toMap() : QVariantMap();
        in.positions.append(QPointF(map.value(QStringLiteral("x"), 0.0).toDouble(),
                                    map.value(QStringLiteral("y"), 0.0).toDouble()));
        in.labels.append(map.value(QStringLiteral("include"), true).toBool() ? 1 : 0);
    }
    // Comes after the checks, so a refused launch leaves the job's state as it was.
    const ToolJob::Run run = AppControllerJobs::resetForLaunch(*this, cutoutJob_, launchTexts());

    in.path = clip->path;
    in.srcInUs = clip->srcInUs;
    in.srcOutUs = clip->srcOutUs;
    // frameStepUs divides by the rate, so a project rate of 0 is raised to 1.
    in.fps = std::max(1, project_.fps);
    in.width = project_.width;
    in.height = project_.height;
    in.seedSourceUs = seedSourceUs;
    const QString clipId = clip->id;
    const QString mode = outputMode.isEmpty() ? QStringLiteral("clips") : outputMode;
    AppControllerJobs::startWorker(
        *this, cutoutJob_, run, [in, engines = jobEngines_, clipId, mode](const JobChannel& channel) {
            CutoutOutcome outcome;
            // Exceptions become a failed outcome here, so the finish callback still runs and
            // listeners get their segmentationFinished signal.
            try {
                outcome = CutoutRun(in, engines, channel).run();
            } catch (const std::exception& e) {
                outcome = failure(QStringLiteral("Cutout failed: %1").arg(QString::fromLocal8Bit(e.what())));
            } catch (...) {
                outcome = failure(QStringLiteral("Cutout failed"));
            }
            if (!outcome.ok)
                qWarning() << "[cutout] failed:" << outcome.message;
            // The in-point at launch, where matte frame 0 was sampled. The clip may be trimmed
            // meanwhile, so its in-point at the finish could differ.
            const TimeUs offsetUs = in.srcInUs;
            channel.finish([outcome, clipId, offsetUs, mode](AppController& c) {
                AppControllerJobs::applyFinish(c.cutoutJob_, outcome.ok, outcome.message);
                if (outcome.ok && mode == kTemplateMode) {
                    c.resumeTemplateAfterCutout(outcome.mattePath, offsetUs);
                } else if (outcome.ok && !c.finalizeSegmentation(clipId, outcome.mattePath, offsetUs, mode)) {
                    // finalizeSegmentation has already set the message and removed the file;
                    // returning here keeps the success text from replacing that message.
                    emit c.segmentationFinished(false, kClipGoneText);
                    return;
                }
                c.setLastMessage(outcome.message, outcome.kind);
                emit c.segmentationFinished(outcome.ok, outcome.message);
            }, [path = outcome.mattePath] { QFile::remove(path); });
        });
}

void AppController::cancelSegmentation()
{
    cutoutJob_.cancel();
}

bool AppController::segmentationAvailable()
{
    // The engine function may be unset, which counts as not available.
    return jobEngines_.segmenter.modelPresent && jobEngines_.segmenter.modelPresent();
}

QString AppController::segmentationModelVariant()
{
    return jobEngines_.segmenter.installedVariant ? jobEngines_.segmenter.installedVariant() : QString();
}

bool AppController::finalizeSegmentation(const QString& clipId, const QString& mattePath, TimeUs matteOffsetUs,
                                         const QString& outputMode)
{
    const std::optional<ClipRef> found = AppControllerJobs::findClipById(*this, clipId);
    if (!found) {
        // No clip will refer to this matte, so the file goes too.
        QFile::remove(mattePath);
        setLastMessage(kClipGoneText, MessageKind::Info);
        return false;
    }
    const int trackIndex = found->trackIndex;
    const int clipIndex = found->clipIndex;

    const Project before = project_;
    // A copy, not a reference: the track insertions below shift the indices and may move the
    // stored clips.
    const Clip clip = project_.tracks.at(trackIndex).clips.at(clipIndex);
    const Mask matte = cutoutMatteMask(mattePath, matteOffsetUs);
    if (outputMode == QStringLiteral("mask")) {
        // Replaces any mask the clip already had; the clip stays where it is and no copies are
        // made.
        project_.tracks[trackIndex].clips[clipIndex].mask = matte;
        pushProjectEdit(before, kUndoText);
        selectClipUnannounced(trackIndex, clipIndex);
        finishEdit(kUndoText);
        return true;
    }
    // Any mode other than "mask" ends up here. The background goes in first so that the
    // foreground, inserted above it, ends on track 0 and the background on track 1. The original
    // stays in the project, moved down, and keeps supplying the sound.
    const int backgroundTrack = insertTrackAtTopForClipType(project_, ClipType::Video);
    project_.tracks[backgroundTrack].clips.append(maskedCopy(clip, matte, true, QStringLiteral(" (background)")));
    const int foregroundTrack = insertTrackAtTopForClipType(project_, ClipType::Video);
    project_.tracks[foregroundTrack].clips.append(maskedCopy(clip, matte, false, QStringLiteral(" (foreground)")));
    pushProjectEdit(before, kUndoText);
    // Selects the foreground copy, the sole clip on the new top track.
    selectClipUnannounced(0, 0);
    finishEdit(kUndoText);
    return true;
}

