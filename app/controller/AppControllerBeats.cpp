/*
 * Runs beat and onset analysis of a timeline range as a background job and keeps the outcome for
 * display, snapping and templates. A request copies the project, mixes the range to mono in
 * blocks, feeds them to a spectral-flux stream and posts the result back with the generation
 * number it started under. Only a result whose number still matches is stored; clearing raises the
 * number, so late results are dropped. The snap targets derive from the stored result and the two
 * visibility flags, and are rebuilt when either changes.
 */
#include "controller/AppController.h"
#include "controller/AppControllerInternal.h"
#include "controller/TimelineMixdown.h"

#include "media/AudioOnsets.h"
#include "media/SpectralFluxStream.h"

#include <QDebug>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <vector>

using namespace ornik;

namespace {

constexpr int kBeatSampleRate = 22050;
// An onset this close to an earlier snap target adds no target of its own.
constexpr TimeUs kOnsetSnapSpacingUs = 150000;

const QString kRangeStartKey = QStringLiteral("rangeStart");
const QString kRangeDurationKey = QStringLiteral("rangeDuration");

// Equal as stored ranges compare: 1 + a and 1 + b within one part in 10^12.
bool sameRangeSeconds(double stored, double asked)
{
    // qFuzzyCompare is relative, so 0 would match nothing but 0; with 1 added, 0 and 1e-13 compare
    // equal.
    return qFuzzyCompare(1.0 + stored, 1.0 + asked);
}

TimeUs targetUs(double seconds)
{
    return TimeUs(seconds * 1000000.0);
}

// Beats and onsets of the timeline mix over [startUs, startUs + durUs), in timeline seconds; only the
// part that can sound is mixed (from 0 to the end of the timeline's last clip). Mixed and analysed block
// by block, so memory stays bounded by the audible range. Pool thread.
AudioBeatAnalysis analyzeMix(const Project& project, TimeUs startUs, TimeUs durUs, double startSeconds)
{
    const AudibleSpan span = audibleSpan(project, startUs, durUs);
    const int frames = mixdownFrameCount(span.durationUs, kBeatSampleRate);
    // A range with nothing to mix gives an empty result, which is still posted and stored like any
    // other.
    if (frames < 1)
        return {};
    SpectralFluxStream flux;
    if (!flux.isValid())
        return {};
    mixdownMonoBlocks(project, span.startUs, frames, kBeatSampleRate,
                      [&flux](const float* mono, int count) { flux.push(mono, count); });
    // An untrimmed span keeps the caller's own seconds, free of microsecond rounding. A trimmed
    // one counts from where the mix begins: asked from -2 s, the span starts at 0 and so do the
    // times.
    const double mixStartSeconds = span.startUs == startUs ? startSeconds : double(span.startUs) / 1e6;
    return AudioOnsets::analyzeStream(flux, kBeatSampleRate, mixStartSeconds);
}

} // namespace

void AppController::analyzeBeats(double startSeconds, double durSeconds)
{
    const std::optional<TimeUs> startOrNone = secondsToUs(startSeconds);
    const std::optional<TimeUs> durOrNone = secondsToUs(durSeconds);
    // The negated comparison refuses a NaN duration too, because NaN > 0.0 is false. A request
    // made during a running analysis is dropped, not queued.
    if (!(durSeconds > 0.0) || !startOrNone || !durOrNone || !std::isfinite(startSeconds + durSeconds)
        || beatAnalysisRunning_)
        return;
    // The same range again is analysed only when what is heard has changed since.
    if (!beatAnalysis_.isEmpty() && sameRangeSeconds(beatAnalysis_.value(kRangeStartKey).toDouble(), startSeconds)
        && sameRangeSeconds(beatAnalysis_.value(kRangeDurationKey).toDouble(), durSeconds)
        && beatFingerprint_ == audioLayoutFingerprint())
        return;
    beatAnalysisRunning_ = true;
    const quint64 generation = ++beatGeneration_;
    emit beatAnalysisChanged();

    const TimeUs startUs = *startOrNone;
    const TimeUs durUs = *durOrNone;
    // Project and fingerprint are both captured here, before the job runs, so the stored
    // fingerprint describes the layout that was analysed even if the project is edited meanwhile.
    jobs_.start([this, copy = project_, fingerprint = audioLayoutFingerprint(), startUs, durUs, startSeconds,
                 durSeconds, generation](const BackgroundJobs::Poster& poster) {
        AudioBeatAnalysis result;
        // A failure is logged and the empty result still posted: applying it resets
        // beatAnalysisRunning_, which would otherwise block each later request.
        try {
            result = analyzeMix(copy, startUs, durUs, startSeconds);
        } catch (const std::exception& e) {
            qWarning() << "[beats] analysis failed:" << e.what();
        }
        poster.post([this, result, startSeconds, durSeconds, generation, fingerprint] {
            // Compared on delivery, since a clear may come after the job has finished. A job
            // started as generation 4 is ignored once a clear has made it 5; that clear has
            // already reset the running flag.
            if (generation == beatGeneration_)
                applyBeatAnalysis(result, startSeconds, durSeconds, fingerprint);
        });
    });
}

// Even an empty result leaves a filled map with its range, so asking for the same silent range
// again does no work until the audio layout changes.
void AppController::applyBeatAnalysis(const AudioBeatAnalysis& result, double rangeStart, double rangeDuration,
                                      const QByteArray& fingerprint)
{
    QVariantList beats;
    beats.reserve(result.beats.size());
    for (double beat : result.beats)
        beats.append(beat);
    QVariantList onsets;
    onsets.reserve(result.onsets.size());
    for (const AudioOnset& onset : result.onsets)
        onsets.append(QVariantMap{{QStringLiteral("seconds"), onset.seconds}, {QStringLiteral("strength"), onset.strength}});
    beatAnalysis_ = QVariantMap{{kRangeStartKey, rangeStart},
                                {kRangeDurationKey, rangeDuration},
                                {QStringLiteral("bpm"), result.bpm},
                                {QStringLiteral("confidence"), result.confidence},
                                {QStringLiteral("beatsPerBar"), result.beatsPerBar},
                                {QStringLiteral("firstDownbeat"), result.firstDownbeat},
                                {QStringLiteral("beats"), beats},
                                {QStringLiteral("onsets"), onsets}};
    // The rebuild below reads beatResult_, so the new result must be in place first.
    beatResult_ = result;
    rebuildBeatSnapTargets();
    beatFingerprint_ = fingerprint;
    // Reset before the signal, so that a listener asking for another range is not turned away as
    // already running.
    beatAnalysisRunning_ = false;
    emit beatAnalysisChanged();
    resumeTemplateAfterBeatAnalysis();
}

void AppController::clearBeatAnalysis()
{
    // Raised ahead of the early return, so a job still in flight can no longer deliver.
    ++beatGeneration_;
    if (beatAnalysis_.isEmpty() && !beatAnalysisRunning_ && !beatGridVisible_ && !onsetsVisible_)
        return;
    beatAnalysis_.clear();
    beatResult_ = AudioBeatAnalysis{};
    beatSnapTargets_.clear();
    beatFingerprint_.clear();
    beatAnalysisRunning_ = false;
    beatGridVisible_ = false;
    onsetsVisible_ = false;
    emit beatAnalysisChanged();
    // A template request never waits on a result that will not come.
    if (pendingTemplateWaitsForBeats())
        resumeTemplateAfterBeatAnalysis();
}

void AppController::resetBeatAnalysis()
{
    // Dropped first, so that clearBeatAnalysis finds no waiting template to resume.
    pendingTemplate_.reset();
    clearBeatAnalysis();
}

void AppController::rebuildBeatSnapTargets()
{
    beatSnapTargets_.clear();
    if (beatGridVisible_) {
        for (double beat : std::as_const(beatResult_.beats))
            beatSnapTargets_.append(targetUs(beat));
    }
    if (!onsetsVisible_)
        return;
    // Each onset is checked against the beats and the onsets already added. With a beat at 1.0 s,
    // onsets at 1.1, 1.2 and 1.3 s add only 1.2: the others lie 0.1 s from a target. The list is
    // therefore not in time order.
    for (const AudioOnset& onset : std::as_const(beatResult_.onsets)) {
        const TimeUs t = targetUs(onset.seconds);
        const bool nearEarlier = std::any_of(beatSnapTargets_.cbegin(), beatSnapTargets_.cend(),
                                             [t](TimeUs target) { return std::abs(target - t) < kOnsetSnapSpacingUs; });
        if (!nearEarlier)
            beatSnapTargets_.append(t);
    }
}

void AppController::setBeatGridVisible(bool visible)
{
    if (visible == beatGridVisible_)
        return;
    beatGridVisible_ = visible;
    rebuildBeatSnapTargets();
    emit beatAnalysisChanged();
}

void AppController::setOnsetsVisible(bool visible)
{
    if (visible == onsetsVisible_)
        return;
    onsetsVisible_ = visible;
    rebuildBeatSnapTargets();
    emit beatAnalysisChanged();
}

bool AppController::beatAnalysisCoversClip(const Clip& clip) const
{
    if (beatAnalysis_.isEmpty() || audioLayoutFingerprint() != beatFingerprint_)
        return false;
    const double clipStart = double(clip.timelineStartUs) / 1e6;
    const double clipEnd = double(clip.timelineStartUs + clip.timelineDurationUs) / 1e6;
    const double rangeStart = beatAnalysis_.value(kRangeStartKey).toDouble();
    const double rangeDuration = beatAnalysis_.value(kRangeDurationKey).toDouble();
    // One millisecond of slack at both ends absorbs rounding: a range from 2 s to 5 s covers a
    // clip from 1.9995 s to 5.0005 s.
    return !(rangeStart - 0.001 > clipStart || clipEnd > rangeStart + rangeDuration + 0.001);
}

bool AppController::beatAnalysisReadyForClip(const Clip& clip, const QString& sync) const
{
    if (sync == QLatin1String("clip"))
        return true;
    if (!beatAnalysisCoversClip(clip))
        return false;
    // Coverage alone is not enough, as an analysis may have found nothing. Any sync other than
    // "clip" and "onset" needs beats.
    return sync == QLatin1String("onset") ? !beatResult_.onsets.isEmpty() : !beatResult_.beats.isEmpty();
}
