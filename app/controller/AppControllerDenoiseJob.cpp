/*
 * Removes noise from a clip's sound on a pool worker, either as a short preview or for the clip's
 * whole source range. Both launchers share noiseRemovalJob_ and the same steps: check the clip,
 * reset the job, name the output files, then start a worker that works on copies. The worker
 * renders to FLAC files and hands the outcome to a finish step that receives the controller. A
 * preview ends by replacing the previous pair of preview files; an apply ends by placing the
 * cleaned file as a new clip on a new audio track. Output files that end up unused are deleted by
 * the finish steps.
 */
#include "controller/AppController.h"

#include "controller/AppControllerJobs.h"

#include "audio/AudioFileWriter.h"
#include "audio/DenoiseFolder.h"
#include "model/ModelId.h"
#include "model/TimelineOps.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

using namespace ornik;

namespace {

constexpr int kSampleRate = 48000; // the denoiser's rate
constexpr int kChannels = 2;
constexpr int kChunkFrames = 10 * kSampleRate; // one read, one write
// Counted in source time, so a clip at double speed plays this much in four seconds.
constexpr TimeUs kMaxPreviewUs = 8000000;

const QString kCancelledText = QStringLiteral("Noise removal cancelled");
const QString kClipGoneText = QStringLiteral("The clip no longer exists");
const QString kRemovedText = QStringLiteral("Noise removed");

const JobLaunchTexts& previewTexts()
{
    static const JobLaunchTexts texts{QStringLiteral("Noise removal already in progress"),
                                      QStringLiteral("Select a video or audio clip"), QStringLiteral("Clip has no audio"),
                                      QStringLiteral("Starting…"), QString()};
    return texts;
}

const JobLaunchTexts& applyTexts()
{
    static const JobLaunchTexts texts{previewTexts().busy, previewTexts().kind, previewTexts().noMedia,
                                      previewTexts().firstStatus, QStringLiteral("Removing noise...")};
    return texts;
}

// One render: [startUs, startUs + lengthUs) of the media at `path`, cleaned into `outPath` and, when
// `originalPath` is not empty, untouched into that file.
struct DenoiseRender
{
    QString path;
    TimeUs startUs = 0;
    TimeUs lengthUs = 0;
    QString outPath;
    QString originalPath;
    // The render's own progress from 0 to 1 is mapped onto this range; both launchers keep the
    // full range.
    double progressFrom = 0.0;
    double progressTo = 1.0;
};

// `frames` interleaved stereo frames of `buffer` as a FLAC file at `path`, handed to the writer 10 s at a
// time so that it holds no second copy of the whole range. The writer's text in *error on failure.
bool writeFlac(const QString& path, const std::vector<float>& buffer, qint64 frames, QString* error)
{
    AudioFileWriter writer;
    if (!writer.open(path, kSampleRate, kChannels, error))
        return false;
    // Counts are in frames while the buffer is indexed in samples, hence the factor kChannels. A
    // range of 25 s, or 1,200,000 frames, goes out as 480,000, 480,000 and 240,000.
    for (qint64 done = 0; done < frames;) {
        const int n = int(std::min<qint64>(kChunkFrames, frames - done));
        if (!writer.writeFrames(buffer.data() + done * kChannels, n, error)) {
            writer.abort();
            return false;
        }
        done += n;
    }
    if (!writer.finish(error)) {
        writer.abort();
        return false;
    }
    return true;
}

// The worker routine of both launchers: reads the range at 48 kHz stereo in 10 s chunks into one buffer,
// writes the untouched copy when asked, cleans each channel in place and writes the result. Touches
// nothing of the controller but the run's cancel flag and progress posts. On failure *error says why and
// *kind how it reads: set where that is not an error (a cancel, a clip without sound), otherwise left as
// the caller set it. Thread: the job's pool worker.
bool renderDenoisedAudio(const DenoiseRender& r, const JobEngines& engines, const JobChannel& channel, QString* error,
                         MessageKind* kind)
{
    const auto post = [&](double t, const QString& text) {
        channel.progress(r.progressFrom + (r.progressTo - r.progressFrom) * t, text);
    };
    post(0.0, QStringLiteral("Getting noise removal ready…"));
    if (!engines.denoiser.available()) {
        *error = engines.denoiser.lastError();
        return false;
    }
    // True when the range holds less than one whole frame: 20 µs gives 960,000 and is refused, 21
    // µs gives 1,008,000 and makes one frame. Past this point `frames` is at least 1, which the
    // progress division below relies on.
    if (r.lengthUs * kSampleRate <= 999999) {
        *error = QStringLiteral("Clip is too short to process");
        *kind = MessageKind::Info;
        return false;
    }

    const QString reading = QStringLiteral("Reading audio…");
    post(0.05, reading);
    const qint64 frames = r.lengthUs * kSampleRate / 1000000;
    // The whole range is held in memory, as the denoiser takes a channel in one piece. The 8 s of
    // a full preview are 384,000 frames, or 768,000 floats.
    std::vector<float> buffer(size_t(frames) * kChannels, 0.0f);
    qint64 done = 0;
    while (done < frames) {
        if (channel.cancelled()) {
            *error = kCancelledText;
            *kind = MessageKind::Info;
            return false;
        }
        const int wanted = int(std::min<qint64>(kChunkFrames, frames - done));
        // Worked out from the total read so far rather than added up chunk by chunk, so rounding
        // does not build up. After 480,000 frames the next read starts 10,000,000 µs in.
        const TimeUs at = r.startUs + done * 1000000 / kSampleRate;
        // Held to the request so that `done` cannot pass `frames` and the next read stays inside
        // the buffer.
        const int n = std::min(engines.readAudioInterleaved(r.path, at, wanted, kSampleRate,
                                                            buffer.data() + done * kChannels),
                               wanted);
        // A read that is merely short is no end: the loop goes on behind it. Only an empty or
        // failed read stops it, and then the sound already read is kept and the rest of the range
        // dropped.
        if (n <= 0) {
            if (done > 0)
                break;
            *error = QStringLiteral("No audio decoded");
            *kind = MessageKind::Info;
            return false;
        }
        done += n;
        post(std::clamp(0.05 + 0.2 * double(done) / double(frames), 0.0, 1.0), reading);
    }
    // Cuts off the zeros that were never filled, so an early end of the media does not become
    // silence in the files.
    buffer.resize(size_t(done) * kChannels);

    // Must come before the cleaning loop, which overwrites this same buffer.
    if (!r.originalPath.isEmpty() && !writeFlac(r.originalPath, buffer, done, error))
        return false;

    for (int ch = 0; ch < kChannels; ++ch) {
        std::vector<float> mono(size_t(done), 0.0f);
        for (qint64 i = 0; i < done; ++i)
            mono[size_t(i)] = buffer[size_t(i * kChannels + ch)];
        // Reading took progress up to 0.25; the left channel then covers 0.25 to 0.60 and the
        // right 0.60 to 0.95.
        const double base = 0.25 + 0.35 * ch;
        const QString text = ch == 0 ? QStringLiteral("Removing noise (left)…") : QStringLiteral("Removing noise (right)…");
        // A cancel is what stopped the denoiser only when its progress was refused for it; a failure
        // before that is the denoiser's own.
        bool refused = false;
        const std::vector<float> cleaned = engines.denoiser.denoise(mono, [&](double f) {
            post(std::clamp(base + 0.35 * f, 0.0, 1.0), text);
            refused = refused || channel.cancelled();
            // Returning false asks the denoiser to stop. Once set, `refused` stays set, so each
            // later call gets the same answer.
            return !refused;
        });
        // An empty result is the denoiser's sign of failure; `done` is at least 1 here, so it
        // cannot stand for empty input.
        if (cleaned.empty()) {
            *error = refused ? kCancelledText : engines.denoiser.lastError();
            *kind = refused ? MessageKind::Info : MessageKind::Error;
            return false;
        }
        // The cleaned channel may differ in length from its input. Extra samples are dropped, and
        // where it is shorter the untouched samples remain, so both channels keep `done` frames.
        const qint64 count = std::min<qint64>(done, qint64(cleaned.size()));
        for (qint64 i = 0; i < count; ++i)
            buffer[size_t(i * kChannels + ch)] = cleaned[size_t(i)];
    }

    post(0.95, QStringLiteral("Writing audio…"));
    if (!writeFlac(r.outPath, buffer, done, error))
        return false;
    post(1.0, QString());
    return true;
}

// Runs the render, turning an exception into a failure text. *kind starts as an error.
bool renderGuarded(const DenoiseRender& r, const JobEngines& engines, const JobChannel& channel, QString* error,
                   MessageKind* kind)
{
    *kind = MessageKind::Error;
    // The buffers of a long clip can fail to allocate, for one. Catching here lets the worker
    // still reach channel.finish with a text to show.
    try {
        return renderDenoisedAudio(r, engines, channel, error, kind);
    } catch (const std::exception& e) {
        *kind = MessageKind::Error;
        *error = QStringLiteral("Noise removal failed: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        *kind = MessageKind::Error;
        *error = QStringLiteral("Noise removal failed");
    }
    return false;
}

// Microseconds of `value` x 1,000,000 truncated toward zero, kept in a range no product can overflow.
TimeUs truncatedUs(double value)
{
    // NaN would pass through the clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    return TimeUs(std::trunc(std::clamp(value, -1e17, 1e17)));
}

} // namespace

// Renders up to 8 s from `atSeconds`, which counts from the clip's start at its playing speed. At
// speed 2, 1.5 s is 3,000,000 µs of source; with a source range of 1,000,000 to 10,000,000 the
// render starts at 4,000,000 and takes the remaining 6,000,000.
void AppController::previewDenoise(int trackIndex, int clipIndex, double atSeconds)
{
    const std::optional<Clip> clip = AppControllerJobs::checkLaunch(
        *this, noiseRemovalJob_, trackIndex, clipIndex, {ClipType::Video, ClipType::Audio}, previewTexts());
    if (!clip)
        return;
    TimeUs offsetUs = truncatedUs(atSeconds * 1000000.0);
    if (clip->speed > 0.0)
        offsetUs = truncatedUs(double(offsetUs) * clip->speed);
    // The upper bound is the last microsecond of the source range, so a position at or past the
    // end still leaves something to read.
    offsetUs = std::clamp<TimeUs>(offsetUs, 0, clip->srcOutUs - clip->srcInUs - 1);
    const TimeUs startUs = clip->srcInUs + offsetUs;
    const ToolJob::Run run = AppControllerJobs::resetForLaunch(*this, noiseRemovalJob_, previewTexts());

    DenoiseRender r;
    r.path = clip->path;
    r.startUs = startUs;
    r.lengthUs = std::min(clip->srcOutUs - startUs, kMaxPreviewUs);
    r.outPath = newDenoisePath(QStringLiteral("-preview"));
    r.originalPath = newDenoisePath(QStringLiteral("-original"));
    if (r.outPath.isEmpty() || r.originalPath.isEmpty()) {
        // The job was already reset for this launch and no worker will report back, so it has to
        // be finished here.
        noiseRemovalJob_.finish();
        setLastMessage(QStringLiteral("Could not create a preview file"), MessageKind::Error);
        return;
    }
    // The request and the engines are captured by value, as this function returns long before the
    // worker is done.
    AppControllerJobs::startWorker(*this, noiseRemovalJob_, run, [r, engines = jobEngines_](const JobChannel& channel) {
        QString error;
        MessageKind kind = MessageKind::Error;
        const bool ok = renderGuarded(r, engines, channel, &error, &kind);
        // The first callback receives the controller and finishes the preview there. The second
        // touches no controller and only deletes the two files.
        channel.finish([ok, error, kind, clean = r.outPath, original = r.originalPath](AppController& c) {
            c.finishDenoisePreview(ok, error, kind, clean, original);
        }, [clean = r.outPath, original = r.originalPath] {
            QFile::remove(clean);
            QFile::remove(original);
        });
    });
}

// Takes over both files: they are either deleted or kept as the current preview. A failed run
// leaves the previous preview and its files in place.
void AppController::finishDenoisePreview(bool ok, const QString& message, MessageKind kind, const QString& cleanPath,
                                         const QString& originalPath)
{
    AppControllerJobs::applyFinish(noiseRemovalJob_, ok, message, QStringLiteral("Ready"));
    if (!ok) {
        QFile::remove(cleanPath);
        QFile::remove(originalPath);
        setLastMessage(message, kind);
        emit denoiseFinished(false, message);
        return;
    }
    // The stored paths are the only record of the earlier pair, so its files go before the paths
    // are overwritten.
    if (!denoisePreviewCleanPath_.isEmpty())
        QFile::remove(denoisePreviewCleanPath_);
    if (!denoisePreviewOriginalPath_.isEmpty())
        QFile::remove(denoisePreviewOriginalPath_);
    denoisePreviewCleanPath_ = cleanPath;
    denoisePreviewOriginalPath_ = originalPath;
    emit denoisePreviewReady(originalPath, cleanPath);
}

void AppController::applyDenoise(int trackIndex, int clipIndex)
{
    const std::optional<Clip> clip = AppControllerJobs::checkLaunch(
        *this, noiseRemovalJob_, trackIndex, clipIndex, {ClipType::Video, ClipType::Audio}, applyTexts());
    if (!clip)
        return;
    const ToolJob::Run run = AppControllerJobs::resetForLaunch(*this, noiseRemovalJob_, applyTexts());

    DenoiseRender r;
    r.path = clip->path;
    r.startUs = clip->srcInUs;
    // The full source range, without the speed: the new clip copies the source's speed, so
    // applying it to the samples as well would count it twice.
    r.lengthUs = clip->srcOutUs - clip->srcInUs;
    r.outPath = newDenoisePath(QString());
    if (r.outPath.isEmpty()) {
        noiseRemovalJob_.finish();
        setLastMessage(QStringLiteral("Could not create an output file"), MessageKind::Error);
        return;
    }
    // The clip is remembered by id, since its track and index may change while the worker runs.
    AppControllerJobs::startWorker(*this, noiseRemovalJob_, run,
                                   [r, engines = jobEngines_, clipId = clip->id](const JobChannel& channel) {
                                       QString error;
                                       MessageKind kind = MessageKind::Error;
                                       const bool ok = renderGuarded(r, engines, channel, &error, &kind);
                                       channel.finish([ok, error, kind, outPath = r.outPath, clipId](AppController& c) {
                                           AppControllerJobs::applyFinish(c.noiseRemovalJob_, ok, error);
                                           // denoiseFinished is emitted once on either path: by
                                           // finalizeDenoise after a good render, or below after a
                                           // failed one.
                                           if (ok) {
                                               c.finalizeDenoise(clipId, outPath);
                                               return;
                                           }
                                           QFile::remove(outPath);
                                           c.setLastMessage(error, kind);
                                           emit c.denoiseFinished(false, error);
                                       }, [outPath = r.outPath] { QFile::remove(outPath); });
                                   });
}

void AppController::cancelDenoise()
{
    // Takes effect between two reads or at the denoiser's next progress call. The render does not
    // look at the flag again once both channels are cleaned.
    noiseRemovalJob_.cancel();
}

bool AppController::denoiseAvailable()
{
    // The function is tested first, as calling an empty std::function throws.
    return jobEngines_.denoiser.modelPresent && jobEngines_.denoiser.modelPresent();
}

// Adds the rendered file to the project as one undoable edit and leaves the source clip as it is.
// If the clip was deleted meanwhile, the file goes too.
void AppController::finalizeDenoise(const QString& clipId, const QString& outPath)
{
    const std::optional<ClipRef> found = AppControllerJobs::findClipById(*this, clipId);
    if (!found) {
        QFile::remove(outPath);
        setLastMessage(kClipGoneText, MessageKind::Info);
        emit denoiseFinished(false, kClipGoneText);
        return;
    }
    // Taken before the first change, as it is the state pushProjectEdit records for undo.
    const Project before = project_;
    const Clip& source = project_.tracks[found->trackIndex].clips[found->clipIndex];
    // A full copy, so timeline position and speed carry over and only what differs is set below.
    // It must be made before the track is inserted, which can move the storage `source` refers to.
    Clip cleaned = source;
    cleaned.id = newModelId();
    // The new clip plays a file of its own, so it keeps neither the source's asset nor its link.
    cleaned.assetId.clear();
    cleaned.linkId.clear();
    cleaned.path = outPath;
    cleaned.thumbnailPath.clear();
    cleaned.filmstripPath.clear();
    cleaned.type = ClipType::Audio;
    cleaned.mask = Mask{};
    // The rendered file begins at 0, not at the source's in point: a range of 4,000,000 to
    // 9,000,000 becomes 0 to 5,000,000.
    cleaned.srcInUs = 0;
    cleaned.srcOutUs = source.srcOutUs - source.srcInUs;
    cleaned.name = (source.name.isEmpty() ? QStringLiteral("Clip") : source.name) + QStringLiteral(" (denoised)");
    // A new, empty audio track at the source's index: directly above it.
    const int trackIndex = insertTrackAboveForClipType(project_, found->trackIndex, ClipType::Audio);
    Track& track = project_.tracks[trackIndex];
    track.clips.append(cleaned);
    const int clipIndex = int(track.clips.size()) - 1;
    pushProjectEdit(before, QStringLiteral("Remove noise"));
    selectClipUnannounced(trackIndex, clipIndex);
    finishEdit(kRemovedText);
    setLastMessage(kRemovedText, MessageKind::Success);
    emit denoiseFinished(true, kRemovedText);
}
