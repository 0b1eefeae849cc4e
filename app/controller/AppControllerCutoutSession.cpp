/*
 * Runs the interactive cut-out session: one clip, one decoded and encoded frame of it, and the
 * points marked on that frame. Choosing a time starts a pool job that reads and encodes the frame;
 * changing the points starts another that turns the encoding into a mask. Both post their results
 * back to the controller, where request counters sort out those that were overtaken. The current
 * frame and mask go into SegmentImageStore, and segmentRevision_ rises with each change there. The
 * final run hands the clip, the points and the frame's source time to startSegmentation.
 */
#include "controller/AppController.h"

#include "controller/AppControllerCutoutSessionInternal.h"
#include "controller/AppControllerInternal.h"
#include "controller/AppControllerJobs.h"

#include "providers/SegmentImageStore.h"

#include <QPointF>
#include <QVariantMap>

#include <algorithm>
#include <utility>

using namespace ornik;

namespace {

const QString kNotVideoText = QStringLiteral("Select a video clip to cut out");
const QString kClipGoneText = QStringLiteral("That clip no longer exists");
const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");
const QString kInclude = QStringLiteral("include");

} // namespace

// The start wins over the end, so a clip of zero length still gives its start. For a clip from
// 2,000,000 to 5,000,000, a time of 5,000,000 becomes 4,999,999 and one of 1,000,000 becomes
// 2,000,000 before the conversion.
TimeUs segmentationSourceUs(const Clip& clip, TimeUs timelineUs)
{
    // Held to the clip's last microsecond first: Clip::timelineToSourceUs alone would take the end itself,
    // one microsecond past the last frame.
    return clip.timelineToSourceUs(std::max(std::min(timelineUs, clip.timelineEndUs() - 1), clip.timelineStartUs));
}

Sam2Prompt segmentationPrompt(const QVariantList& points, QSize size)
{
    Sam2Prompt prompt;
    for (const QVariant& point : points) {
        const QVariantMap map = point.toMap();
        // A point at x 0.25, y 0.5 in a 1920 by 1080 frame becomes (480, 540).
        prompt.points.append(QPointF(map.value(kX).toDouble() * size.width(), map.value(kY).toDouble() * size.height()));
        // Points and labels are parallel lists, so both grow together: 1 for an included point, 0
        // for an excluded one or one without the flag.
        prompt.labels.append(map.value(kInclude).toBool() ? 1 : 0);
    }
    return prompt;
}

SegmentationFrame readSegmentationFrame(const JobEngines& engines, const QString& path, TimeUs sourceUs,
                                        int maxWidth, int maxHeight)
{
    SegmentationFrame result;
    result.frame = engines.readVideoFrame(path, sourceUs, maxWidth, maxHeight);
    if (!result.frame.isNull())
        result.embedding = std::make_shared<const Sam2Embedding>(engines.segmenter.encode(result.frame));
    if (!result.embedding || !result.embedding->valid)
        result.error = engines.segmenter.lastError();
    return result;
}

Sam2MaskResult previewSegmentation(const JobEngines& engines, const Sam2Embedding& embedding, const Sam2Prompt& prompt)
{
    return engines.segmenter.segmentSeed(embedding, prompt);
}

// Replaces whatever session was open. The checks come before the first write, so a refused call
// leaves the running session as it was.
void AppController::beginSegmentationSession(int trackIndex, int clipIndex, double seconds, bool forTemplate)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& clip = project_.tracks.at(trackIndex).clips.at(clipIndex);
    if (clip.type != ClipType::Video) {
        setLastMessage(kNotVideoText, MessageKind::Info);
        return;
    }
    segmentTrackIndex_ = trackIndex;
    segmentClipIndex_ = clipIndex;
    // The id is what identifies the clip from here on; the indexes are refreshed from it by
    // findSegmentationClip when edits move the clip.
    segmentClipId_ = clip.id;
    segmentPoints_.clear();
    segmentationForTemplate_ = forTemplate;
    segmentSessionActive_ = true;
    emit segmentSessionChanged();
    // Also while a frame is encoding: that frame is of the clip the session held before, and the newer
    // request's counter drops it when it comes back.
    requestSegmentationFrame(seconds);
}

void AppController::openSegmentationForTemplate(int trackIndex, int clipIndex)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& clip = project_.tracks.at(trackIndex).clips.at(clipIndex);
    if (clip.type != ClipType::Video)
        return;
    const double startSeconds = double(clip.timelineStartUs) / 1000000.0;
    const double durationSeconds = double(clip.timelineDurationUs) / 1000000.0;
    // The session is set up before the window is asked for, so a receiver of the signal finds it
    // active and its first frame already requested.
    beginSegmentationSession(trackIndex, clipIndex, startSeconds, true);
    emit openSegmentationWindowRequested(trackIndex, clipIndex, startSeconds, durationSeconds);
}

void AppController::endSegmentationSession()
{
    // Ending a session opened for a template also gives up the template that was waiting for the
    // cut-out.
    if (segmentationForTemplate_ && pendingTemplate_)
        pendingTemplate_.reset();
    segmentSessionActive_ = false;
    segmentationForTemplate_ = false;
    segmentEncoding_ = false;
    segmentTrackIndex_ = -1;
    segmentClipIndex_ = -1;
    segmentClipId_.clear();
    segmentSourceUs_.reset();
    segmentPoints_.clear();
    segmentFrame_ = QImage();
    segmentEmbedding_.reset();
    segmentSeedRunning_ = false;
    // Pool jobs are not stopped here. Raising both counters makes whatever they still deliver
    // stale, so a late frame cannot reach the store after it is cleared or enter the next session.
    ++segmentFrameRequest_;
    ++segmentSeedRequest_;
    SegmentImageStore::clear();
    ++segmentRevision_;
    emit segmentSessionChanged();
}

void AppController::setSegmentationFrame(double seconds)
{
    if (!segmentSessionActive_ || segmentEncoding_)
        return;
    requestSegmentationFrame(seconds);
}

// Looks the clip up afresh and returns a pointer into project_, valid only until the tracks
// change. Null when the clip is gone. A clip without an id can be found only by its stored
// indexes.
const Clip* AppController::findSegmentationClip()
{
    if (segmentClipId_.isEmpty())
        return isValidClipIndex(segmentTrackIndex_, segmentClipIndex_)
            ? &project_.tracks.at(segmentTrackIndex_).clips.at(segmentClipIndex_)
            : nullptr;
    const std::optional<ClipRef> found = AppControllerJobs::findClipById(*this, segmentClipId_);
    if (!found)
        return nullptr;
    segmentTrackIndex_ = found->trackIndex;
    segmentClipIndex_ = found->clipIndex;
    return &project_.tracks.at(segmentTrackIndex_).clips.at(segmentClipIndex_);
}

void AppController::requestSegmentationFrame(double seconds)
{
    const Clip* clip = findSegmentationClip();
    if (!clip)
        return;
    const QString path = clip->path;
    // A time that cannot be converted counts as 0 and is then held inside the clip like any other.
    const TimeUs sourceUs = segmentationSourceUs(*clip, secondsToUs(seconds).value_or(0));
    segmentSourceUs_ = sourceUs;
    segmentEncoding_ = true;
    segmentPoints_.clear(); // points belong to one frame
    // A preview still running was made for the earlier frame's points.
    ++segmentSeedRequest_;
    const int request = ++segmentFrameRequest_;
    emit segmentSessionChanged();
    // The job gets the path, time and size as values, because the project may be edited while it
    // runs. It uses the controller only to post the result.
    jobs_.start([this, engines = jobEngines_, path, sourceUs, width = project_.width, height = project_.height,
                 request](const BackgroundJobs::Poster& poster) {
        SegmentationFrame result = readSegmentationFrame(engines, path, sourceUs, width, height);
        poster.post([this, result = std::move(result), request] {
            acceptSegmentationFrame(result.frame, result.embedding, result.error, request);
        });
    });
}

void AppController::acceptSegmentationFrame(const QImage& frame, std::shared_ptr<const Sam2Embedding> embedding,
                                            const QString& error, int request)
{
    // A stale result leaves segmentEncoding_ alone: the newer request is still running and clears
    // the flag itself.
    if (request != segmentFrameRequest_)
        return;
    segmentEncoding_ = false;
    if (!segmentSessionActive_)
        return;
    segmentFrame_ = frame;
    segmentEmbedding_ = std::move(embedding);
    SegmentImageStore::setFrame(frame);
    SegmentImageStore::setMask(QImage());
    ++segmentRevision_;
    // The session stays open after a failure. Without a valid encoding refreshSegmentationPreview
    // starts no job, and another frame can still be chosen.
    if (frame.isNull() || !segmentEmbedding_ || !segmentEmbedding_->valid)
        setLastMessage(error, MessageKind::Error);
    emit segmentSessionChanged();
}

void AppController::addSegmentationPoint(double x, double y, bool include)
{
    if (!segmentSessionActive_ || segmentEncoding_)
        return;
    segmentPoints_.append(QVariantMap{{kX, x}, {kY, y}, {kInclude, include}});
    refreshSegmentationPreview();
}

void AppController::removeSegmentationPoint(int index)
{
    // No test for a running encoding is needed: the list is emptied when a frame is requested and
    // takes no points until it arrives, so no index is in range.
    if (!segmentSessionActive_ || index < 0 || index >= segmentPoints_.size())
        return;
    segmentPoints_.removeAt(index);
    refreshSegmentationPreview();
}

void AppController::clearSegmentationPoints()
{
    if (!segmentSessionActive_)
        return;
    segmentPoints_.clear();
    refreshSegmentationPreview();
}

void AppController::refreshSegmentationPreview()
{
    // Raised before either branch, so a preview already running is out of date whether the points
    // changed or were all removed. At most one follow-up is needed: if preview 5 runs while three
    // points are added, the counter reaches 8, and the return of 5 starts a single run numbered 8.
    ++segmentSeedRequest_;
    if (!segmentPoints_.isEmpty() && segmentEmbedding_ && segmentEmbedding_->valid) {
        // A running preview comes back stale and starts the newest one.
        if (segmentSeedRunning_)
            return;
        segmentSeedRunning_ = true;
        runSegmentationSeed(segmentSeedRequest_);
        return;
    }
    SegmentImageStore::setMask(QImage());
    ++segmentRevision_;
    emit segmentSessionChanged();
}

void AppController::runSegmentationSeed(int request)
{
    // The caller must have checked that segmentEmbedding_ is there and valid, as the job
    // dereferences it. The prompt is built here, from the size of the encoded frame, so later
    // changes to the points do not reach the job.
    const Sam2Prompt prompt = segmentationPrompt(segmentPoints_, segmentFrame_.size());
    // The encoding is never changed once made: the job shares it.
    jobs_.start([this, engines = jobEngines_, embedding = segmentEmbedding_, prompt,
                 request](const BackgroundJobs::Poster& poster) {
        Sam2MaskResult result = previewSegmentation(engines, *embedding, prompt);
        poster.post([this, result = std::move(result), request] { acceptSegmentationSeed(result, request); });
    });
}

void AppController::acceptSegmentationSeed(const Sam2MaskResult& result, int request)
{
    if (!segmentSessionActive_) {
        segmentSeedRunning_ = false;
        return;
    }
    if (request != segmentSeedRequest_) {
        // Only the newest points are worth one more run; without points or a frame the mask is already
        // cleared.
        if (!segmentPoints_.isEmpty() && segmentEmbedding_ && segmentEmbedding_->valid)
            runSegmentationSeed(segmentSeedRequest_);
        else
            segmentSeedRunning_ = false;
        return;
    }
    // A failed preview clears the mask, since the one on show belongs to earlier points.
    if (result.ok) {
        SegmentImageStore::setMask(result.mask);
    } else {
        SegmentImageStore::setMask(QImage());
        setLastMessage(result.error, MessageKind::Error);
    }
    ++segmentRevision_;
    emit segmentSessionChanged();
    segmentSeedRunning_ = false;
}

void AppController::runSegmentationSession(const QString& outputMode)
{
    if (!segmentSessionActive_ || segmentPoints_.isEmpty())
        return;
    // Called for its side effect too: it brings the two indexes passed to startSegmentation up to
    // date.
    if (!findSegmentationClip()) {
        setLastMessage(kClipGoneText, MessageKind::Info);
        return;
    }
    QString mode = outputMode;
    // A complete pending template overrides the mode the caller asked for; if its indexes or id
    // are not set, outputMode stands.
    if (segmentationForTemplate_ && pendingTemplate_ && pendingTemplate_->trackIndex >= 0
        && pendingTemplate_->clipIndex >= 0 && !pendingTemplate_->templateId.isEmpty())
        mode = QStringLiteral("template");
    startSegmentation(segmentTrackIndex_, segmentClipIndex_, segmentPoints_, mode, segmentSourceUs_);
}
