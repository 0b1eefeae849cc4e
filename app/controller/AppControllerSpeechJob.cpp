/*
 * Turns the speech of a video or audio clip into a subtitle clip, with a worker that decodes the
 * clip's sound, transcribes it and maps the cues to the timeline. The launch copies what the
 * worker needs into a SpeechJobInput, so the job does not follow later edits of the clip. The
 * worker's steps report through the JobChannel and end in one SpeechJobOutcome, whether they
 * succeed, fail, throw or are cancelled. That outcome goes back in a function taking the
 * controller, and on success the function adds the new clip as a project edit.
 */
#include "controller/AppController.h"

#include "controller/AppControllerCanvasInternal.h"
#include "controller/AppControllerJobs.h"

#include "model/ModelId.h"
#include "model/TextPreset.h"
#include "model/TimelineOps.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <exception>

using namespace ornik;

namespace {

constexpr int kSampleRate = 16000;
constexpr int kMaxChunkFrames = 30 * kSampleRate;
constexpr TimeUs kMaxChunkUs = 30 * 1000000;

const QString kGeneratedText = QStringLiteral("Subtitles generated");
const QString kCancelledText = QStringLiteral("Subtitle generation cancelled");

const JobLaunchTexts& launchTexts()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const JobLaunchTexts texts{QStringLiteral("Subtitle generation already in progress"),
                                      QStringLiteral("Select a video or audio clip to create captions"),
                                      QStringLiteral("This clip has no sound"), QStringLiteral("Starting…"),
                                      QStringLiteral("Creating captions...")};
    return texts;
}

// What the worker gets, copied at launch.
struct SpeechJobInput
{
    QString path;
    TimeUs srcInUs = 0;
    TimeUs srcOutUs = 0;
    TimeUs timelineDurationUs = 0;
    double speed = 1.0; // above 0
    bool reverse = false;
    QString language; // trimmed, lower case; "" detects
};

// Starts out as a failure of kind Error; cues are filled only when ok is true.
struct SpeechJobOutcome
{
    bool ok = false;
    QString message;
    MessageKind kind = MessageKind::Error;
    QList<SubtitleCue> cues; // timeline time of the new clip, sorted
};

SpeechJobOutcome failure(const QString& message, MessageKind kind = MessageKind::Error)
{
    return {false, message, kind, {}};
}

// Seconds from the first sample to microseconds of the new clip: truncated toward zero, then kept
// within 0 .. durationUs (clamped before the cast, so that no value is out of the integer range).
TimeUs clipTimeUs(double seconds, TimeUs durationUs)
{
    const double us = seconds * 1000000.0;
    // std::clamp hands NaN through unchanged, and casting NaN to an integer is undefined.
    if (std::isnan(us))
        return 0;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With a
    // 5 s clip, 7.2 s becomes 5000000 and -0.3 s becomes 0.
    return TimeUs(std::trunc(std::clamp(us, 0.0, double(std::max<TimeUs>(durationUs, 0)))));
}

// Source-time cues to the clip's timeline (constant speed and reverse); cues left empty are dropped.
QList<SubtitleCue> mapCuesToClip(const QList<SubtitleCue>& cues, const SpeechJobInput& in)
{
    // Reverse measures from the end of the source span and swaps the cue's two ends, so start
    // stays before end. For a 10 s span at speed 2, a cue at 2 to 3 s maps to 1 to 1.5 s forward
    // and to 3.5 to 4 s reversed.
    const double spanSeconds = double(in.srcOutUs - in.srcInUs) / 1000000.0;
    QList<SubtitleCue> kept;
    for (const SubtitleCue& cue : cues) {
        const double s = double(cue.startUs) / 1000000.0;
        const double e = double(cue.endUs) / 1000000.0;
        const double start = in.reverse ? (spanSeconds - e) / in.speed : s / in.speed;
        const double end = in.reverse ? (spanSeconds - s) / in.speed : e / in.speed;
        SubtitleCue mapped{clipTimeUs(start, in.timelineDurationUs), clipTimeUs(end, in.timelineDurationUs), cue.text};
        // A cue wholly past the clip's end has both times clamped to the duration, so it is
        // dropped here too.
        if (mapped.endUs > mapped.startUs)
            kept.append(mapped);
    }
    // Reverse turns the order of the cues around, so they are sorted after mapping.
    sortSubtitleCues(kept);
    return kept;
}

// The clip's source range as 16 kHz mono, in chunks of at most 30 s. False when cancelled.
bool readMonoSamples(const SpeechJobInput& in, const JobEngines& engines, const JobChannel& channel,
                     std::vector<float>& samples)
{
    // At least 1, since the progress fraction divides by it.
    const TimeUs spanUs = std::max<TimeUs>(1, in.srcOutUs - in.srcInUs);
    TimeUs pos = in.srcInUs;
    while (pos < in.srcOutUs) {
        if (channel.cancelled())
            return false;
        // One second above the chunk length is enough for the frame limit below to take effect,
        // and it keeps the product with the sample rate small however long the clip is.
        const TimeUs remainingUs = std::min(in.srcOutUs - pos, kMaxChunkUs + 1000000);
        // The extra frame makes up for the truncating division, so even a remainder of 50 us asks
        // for one frame. A 10 s remainder asks for 160001 frames, and 31 s is cut to 480000.
        const int frames = int(std::min<TimeUs>(remainingUs * kSampleRate / 1000000 + 1, kMaxChunkFrames));
        if (frames <= 0)
            break;
        std::vector<float> stereo(size_t(frames) * 2, 0.0f);
        const int n = std::min(engines.readAudioInterleaved(in.path, pos, frames, kSampleRate, stereo.data()), frames);
        // The end of the sound or a failed read stops the loop with the samples gathered so far;
        // the caller deals with an empty result.
        if (n <= 0)
            break;
        samples.reserve(samples.size() + size_t(n));
        for (int i = 0; i < n; ++i)
            samples.push_back((stereo[size_t(i) * 2] + stereo[size_t(i) * 2 + 1]) * 0.5f);
        // Advances by what was really read, so a short read continues where it stopped. One frame
        // is 62.5 us, truncated to 62, so the position moves forward on every pass.
        pos += TimeUs(n) * 1000000 / kSampleRate;
        double fraction = double(pos - in.srcInUs) / double(spanUs);
        // The extra frame can carry the position past the end of the range, hence the limit of 100
        // percent.
        long percent = 100;
        if (fraction < 1.0)
            percent = std::lround(fraction * 100.0);
        else
            fraction = 1.0;
        // Reading fills the progress from 0.05 to 0.15; halfway through it stands at 0.10.
        channel.progress(0.05 + 0.1 * fraction, QStringLiteral("Reading audio… %1%").arg(percent));
    }
    return true;
}

// Runs the steps in order and returns at the first that fails. Cancellation, missing sound and
// missing speech are reported as Info, engine errors as Error.
SpeechJobOutcome runSpeechJob(const SpeechJobInput& in, const JobEngines& engines, const JobChannel& channel)
{
    channel.progress(0.02, QStringLiteral("Getting speech recognition ready…"));
    if (!engines.speechAvailable()) {
        const QString error = engines.speechLastError();
        qWarning() << "[subtitles] whisper unavailable:" << error;
        return failure(error);
    }
    channel.progress(0.05, QStringLiteral("Reading audio…"));
    std::vector<float> samples;
    if (!readMonoSamples(in, engines, channel, samples))
        return failure(kCancelledText, MessageKind::Info);
    qWarning() << "[subtitles] decoded mono samples:" << samples.size()
               << "seconds:" << double(samples.size()) / kSampleRate
               << "language:" << (in.language.isEmpty() ? QStringLiteral("auto") : in.language);
    if (samples.empty())
        return failure(QStringLiteral("No audio decoded"), MessageKind::Info);

    channel.progress(0.15, in.language.isEmpty() ? QStringLiteral("Transcribing…")
                                                 : QStringLiteral("Transcribing (%1)…").arg(in.language));
    const TranscriptionResult result = engines.transcribe(
        samples,
        [&channel](double fraction, const QString& text) {
            // Transcription fills the progress from 0.15 to 0.95, so half done shows as 0.55. The
            // return value turns false once the job is cancelled.
            channel.progress(0.15 + 0.8 * fraction, text);
            return !channel.cancelled();
        },
        in.language);
    qWarning() << "[subtitles] transcribe done. ok:" << result.ok << "cancelled:" << result.cancelled
               << "cues:" << result.cues.size() << "error:" << result.error;
    // Tested before ok, so a cancelled run is reported as cancelled and not as an engine error.
    if (result.cancelled)
        return failure(kCancelledText, MessageKind::Info);
    if (!result.ok)
        return failure(result.error);

    channel.progress(0.96, QStringLiteral("Building caption track…"));
    const QList<SubtitleCue> cues = mapCuesToClip(result.cues, in);
    qWarning() << "[subtitles] mapped cues:" << cues.size() << "spanSec:" << double(in.srcOutUs - in.srcInUs) / 1e6
               << "timelineDuration us:" << in.timelineDurationUs << "speed:" << in.speed;
    // Also reached when cues were recognised but none kept any length within the clip.
    if (cues.isEmpty())
        return failure(QStringLiteral("No speech detected"), MessageKind::Info);
    return {true, kGeneratedText, MessageKind::Info, cues};
}

} // namespace

void AppController::generateSubtitlesForClip(int trackIndex, int clipIndex, const QString& language)
{
    const std::optional<Clip> clip = AppControllerJobs::checkLaunch(
        *this, speechJob_, trackIndex, clipIndex, {ClipType::Video, ClipType::Audio}, launchTexts());
    if (!clip)
        return;
    // Only after the launch check has passed, so a refused launch does not reset the job's state.
    const ToolJob::Run run = AppControllerJobs::resetForLaunch(*this, speechJob_, launchTexts());

    SpeechJobInput in;
    in.path = clip->path;
    in.srcInUs = clip->srcInUs;
    in.srcOutUs = clip->srcOutUs;
    in.timelineDurationUs = clip->timelineDurationUs;
    // Not above 0 (or not a number) maps as 1.
    in.speed = clip->speed > 0.0 && std::isfinite(clip->speed) ? clip->speed : 1.0;
    in.reverse = clip->reverse;
    in.language = language.trimmed().toLower();
    // The subtitles go to the place the clip had at launch, even if it is moved or deleted while
    // the job runs.
    const TimeUs startUs = clip->timelineStartUs;
    const TimeUs durationUs = clip->timelineDurationUs;
    AppControllerJobs::startWorker(
        *this, speechJob_, run,
        [in, engines = jobEngines_, startUs, durationUs](const JobChannel& channel) {
            SpeechJobOutcome outcome;
            // Every exception becomes a failed outcome, so the finish call below is reached in any
            // case.
            try {
                outcome = runSpeechJob(in, engines, channel);
            } catch (const std::exception& e) {
                outcome = failure(QStringLiteral("Subtitle generation failed: %1").arg(QString::fromLocal8Bit(e.what())));
            } catch (...) {
                outcome = failure(QStringLiteral("Subtitle generation failed"));
            }
            // The worker leaves controller state alone; all changes to it are in this function. A
            // failure is announced here, while a success is announced by
            // finalizeGeneratedSubtitles after the clip exists.
            channel.finish([outcome, startUs, durationUs](AppController& c) {
                AppControllerJobs::applyFinish(c.speechJob_, outcome.ok, outcome.message);
                if (!outcome.ok) {
                    c.setLastMessage(outcome.message, outcome.kind);
                    emit c.subtitleGenerationFinished(false, outcome.message);
                } else if (!outcome.cues.isEmpty()) {
                    c.finalizeGeneratedSubtitles(startUs, durationUs, outcome.cues);
                }
            });
        });
}

void AppController::cancelSubtitleGeneration()
{
    // The worker looks for the cancel before each audio chunk and in the transcription callback,
    // so it can take a moment to stop.
    speechJob_.cancel();
}

QVariantList AppController::whisperLanguages()
{
    // The empty code is the value generateSubtitlesForClip treats as automatic detection. This
    // entry is offered even when the engine has no language list.
    QVariantList languages{QVariantMap{{QStringLiteral("code"), QString()}, {QStringLiteral("label"), QStringLiteral("Auto-detect")}}};
    if (jobEngines_.speechLanguages)
        languages += jobEngines_.speechLanguages();
    return languages;
}

void AppController::finalizeGeneratedSubtitles(TimeUs startUs, TimeUs durationUs, QList<SubtitleCue> cues)
{
    // Taken before ensureTrackForClipType, which may add a track, so that the recorded edit covers
    // the track as well as the clip.
    const Project before = project_;
    const int trackIndex = ensureTrackForClipType(project_, ClipType::Subtitle, true);
    qWarning() << "[subtitles] finalize: trackIndex" << trackIndex << "cues" << cues.size() << "start" << startUs
               << "dur" << durationUs;
    Clip clip;
    clip.id = newModelId();
    clip.type = ClipType::Subtitle;
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    // The cue times count from the clip's start, so the source range is simply 0 to the duration.
    clip.srcInUs = 0;
    clip.srcOutUs = durationUs;
    if (const TextStyle* style = textStyleForPresetId(QStringLiteral("subtitle")))
        clip.textStyle = *style;
    applyDefaultVisualLayout(clip, project_.width, project_.height, 1.6);
    // The name is made from the cues, so it has to come before they are moved into the clip.
    clip.name = subtitleClipName(cues);
    clip.subtitleCues = std::move(cues);
    Track& track = project_.tracks[trackIndex];
    track.clips.append(clip);
    const int clipIndex = int(track.clips.size()) - 1;
    // The edit is recorded before the selection changes, and the finished signal comes last, when
    // listeners find the clip in place and selected.
    pushProjectEdit(before, kGeneratedText);
    selectClipUnannounced(trackIndex, clipIndex);
    finishEdit(kGeneratedText);
    setLastMessage(kGeneratedText, MessageKind::Info);
    emit subtitleGenerationFinished(true, kGeneratedText);
}
