#include "controller/AppController.h"
#include "controller/AppControllerInternal.h"
#include "controller/TimelineMixdown.h"

#include "media/AudioOnsets.h"
#include "media/SpectralFluxStream.h"

#include <QDebug>
#include <QVariantMap>

#include <algorithm>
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
    return qFuzzyCompare(1.0 + stored, 1.0 + asked);
}

TimeUs targetUs(double seconds)
{
    return TimeUs(seconds * 1000000.0);
}

// Beats and onsets of the timeline mix over [startUs, startUs + durUs), in timeline seconds; the range
// ends where the timeline's last clip ends. Mixed and analysed block by block, so memory stays bounded
// whatever the range. Pool thread.
AudioBeatAnalysis analyzeMix(const Project& project, TimeUs startUs, TimeUs durUs, double startSeconds)
{
    const int frames = mixdownFrameCount(audibleRangeUs(project, startUs, durUs), kBeatSampleRate);
    if (frames < 1)
        return {};
    SpectralFluxStream flux;
    if (!flux.isValid())
        return {};
    mixdownMonoBlocks(project, startUs, frames, kBeatSampleRate,
                      [&flux](const float* mono, int count) { flux.push(mono, count); });
    return AudioOnsets::analyzeStream(flux, kBeatSampleRate, startSeconds);
}

} // namespace

void AppController::analyzeBeats(double startSeconds, double durSeconds)
{
    if (!(durSeconds > 0.0) || beatAnalysisRunning_)
        return;
    if (!beatAnalysis_.isEmpty() && sameRangeSeconds(beatAnalysis_.value(kRangeStartKey).toDouble(), startSeconds)
        && sameRangeSeconds(beatAnalysis_.value(kRangeDurationKey).toDouble(), durSeconds))
        return;
    beatAnalysisRunning_ = true;
    const quint64 generation = ++beatGeneration_;
    emit beatAnalysisChanged();

    const TimeUs startUs = secondsToUs(startSeconds).value_or(0);
    const TimeUs durUs = secondsToUs(durSeconds).value_or(0);
    jobs_.start([this, copy = project_, fingerprint = audioLayoutFingerprint(), startUs, durUs, startSeconds,
                 durSeconds, generation](const BackgroundJobs::Poster& poster) {
        AudioBeatAnalysis result;
        try {
            result = analyzeMix(copy, startUs, durUs, startSeconds);
        } catch (const std::exception& e) {
            qWarning() << "[beats] analysis failed:" << e.what();
        }
        poster.post([this, result, startSeconds, durSeconds, generation, fingerprint] {
            if (generation == beatGeneration_)
                applyBeatAnalysis(result, startSeconds, durSeconds, fingerprint);
        });
    });
}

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
    beatResult_ = result;
    rebuildBeatSnapTargets();
    beatFingerprint_ = fingerprint;
    beatAnalysisRunning_ = false;
    emit beatAnalysisChanged();
    resumeTemplateAfterBeatAnalysis();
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

bool AppController::beatAnalysisReadyForClip(const Clip& clip, const QString& sync) const
{
    if (sync == QLatin1String("clip"))
        return true;
    if (beatAnalysis_.isEmpty() || audioLayoutFingerprint() != beatFingerprint_)
        return false;
    const double clipStart = double(clip.timelineStartUs) / 1e6;
    const double clipEnd = double(clip.timelineStartUs + clip.timelineDurationUs) / 1e6;
    const double rangeStart = beatAnalysis_.value(kRangeStartKey).toDouble();
    const double rangeDuration = beatAnalysis_.value(kRangeDurationKey).toDouble();
    if (rangeStart - 0.001 > clipStart || clipEnd > rangeStart + rangeDuration + 0.001)
        return false;
    return sync == QLatin1String("onset") ? !beatResult_.onsets.isEmpty() : !beatResult_.beats.isEmpty();
}
