/*
 * Supplies waveform values for a whole media file, for a range of one, and for the speech band of
 * the timeline mix. Whole-file and mix requests are answered from a cache; on a miss they start
 * one background job per key, return an empty list and emit a signal once the result is stored, so
 * the caller asks again. Range requests are answered directly from waveformCache_. File peaks pass
 * through reduceDensePeaks(), which takes the loudest value per bucket and puts it on a decibel
 * display scale, while mix peaks are returned as VoicePeakStream delivers them.
 */
#include "controller/AppController.h"
#include "controller/AppControllerInternal.h"
#include "controller/TimelineMixdown.h"

#include "media/VoicePeakStream.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

using namespace ornik;

namespace {

// At this rate the cap below corresponds to about 10486 s of media, a little over 2.9 hours.
constexpr int kDensePeaksPerSecond = 100;
constexpr int kDenseMaxPeaks = 1048576;
constexpr int kWholeFileMaxValues = 2000;
constexpr int kRangeMaxValues = 4096;
constexpr int kVoiceMaxValues = 8192;
constexpr int kVoiceSampleRate = 8000;
// Display scale: full scale gives 1, 48 dB below it the floor.
constexpr double kDisplayRangeDb = 48.0;
constexpr double kDisplayFloor = 0.05;

// A clip's sound reaches past its end by this much through the speech-band filters.
constexpr TimeUs kFilterTailUs = 50000;

// The stretches of `span` where a clip of a video or audio track lies (each with the filters' tail),
// in time order and merged: the mix is silent everywhere else.
QList<std::pair<TimeUs, TimeUs>> soundingStretches(const Project& project, const AudibleSpan& span)
{
    QList<std::pair<TimeUs, TimeUs>> stretches;
    const TimeUs spanEnd = span.startUs + span.durationUs;
    for (const Track& track : project.tracks) {
        if (track.type != TrackType::Video && track.type != TrackType::Audio)
            continue;
        for (const Clip& clip : track.clips) {
            if (clip.timelineDurationUs <= 0)
                continue;
            const TimeUs from = std::max(span.startUs, clip.timelineStartUs);
            const TimeUs to = std::min(spanEnd, clip.timelineEndUs() + kFilterTailUs);
            if (from < to)
                stretches.append({from, to});
        }
    }
    // The merge compares each stretch only with the last merged one, which is enough only in order
    // of start time.
    std::sort(stretches.begin(), stretches.end());
    QList<std::pair<TimeUs, TimeUs>> merged;
    for (const auto& stretch : std::as_const(stretches)) {
        // Clips at 1 to 3 s and 3.02 to 5 s overlap through the 0.05 s tail and become one stretch
        // from 1 to 5.05 s. Left separate, the shared part would be mixed and pushed into the
        // stream twice.
        if (!merged.isEmpty() && stretch.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, stretch.second);
        else
            merged.append(stretch);
    }
    return merged;
}

// The speech-band peaks of the mix over [startUs, startUs + durUs): `count` values across the range,
// mixed block by block and only where a clip sounds, so that time and memory follow the media in the
// range, not its length. Pool thread.
QVariantList voicePeaksOfMix(const Project& project, TimeUs startUs, TimeUs durUs, int count)
{
    const int frames = mixdownFrameCount(durUs, kVoiceSampleRate);
    if (frames < 1)
        return {};
    // Never more values than frames: a range of 0.1 s has 800 frames at 8000 Hz, so asking for
    // 8192 values yields a stream of 800.
    VoicePeakStream stream(kVoiceSampleRate, frames, std::min(count, frames));
    for (const auto& [from, to] : soundingStretches(project, audibleSpan(project, startUs, durUs))) {
        const int first = mixdownFrameCount(from - startUs, kVoiceSampleRate);
        const int last = std::min(frames, mixdownFrameCount(to - startUs, kVoiceSampleRate));
        // A stretch too short to cover a frame adds nothing.
        if (last <= first)
            continue;
        // Moves the stream over the silence before this stretch, so the pushed samples land at
        // their place in the range. It relies on the stretches coming in ascending order.
        stream.skipTo(first);
        // On the frame grid of the whole range, as one mix from its start would lie.
        const TimeUs firstUs = startUs + std::llround(double(first) * 1000000.0 / kVoiceSampleRate);
        // A frame lasts 125 microseconds, so a block from frame 801 starts 100125 microseconds
        // after startUs.
        mixdownStereoBlocks(project, firstUs, last - first, kVoiceSampleRate,
                            [&stream](const float* stereo, int n) { stream.push(stereo, n); });
    }
    return stream.values();
}

// A negative peak means no data and gives 0, below the floor that silence gets, so the two stay
// distinguishable. A peak of 0.5 is about -6 dB and gives 1 - 6.02 / 48, roughly 0.87; anything
// above full scale is held at 1.
double displayValue(float peak)
{
    if (peak < 0.0f)
        return 0.0;
    if (peak == 0.0f)
        return kDisplayFloor;
    return std::clamp(20.0 * std::log10(double(peak)) / kDisplayRangeDb + 1.0, kDisplayFloor, 1.0);
}

} // namespace

QVariantList AppController::reduceDensePeaks(const QList<float>& values, int n, int buckets)
{
    if (values.isEmpty() || buckets <= 0)
        return {};
    const qint64 count = std::min<qint64>(n, values.size());
    if (count <= 0)
        return {};
    QVariantList reduced;
    reduced.reserve(buckets);
    // The 64-bit index keeps i * count from overflowing an int for large lists.
    for (qint64 i = 0; i < buckets; ++i) {
        const qint64 start = i * count / buckets;
        qint64 end = (i + 1) * count / buckets;
        // With more buckets than values some would be empty, so they borrow the value at their
        // start: 3 values in 5 buckets are read as 0, 0, 1, 1, 2.
        if (start >= end)
            end = std::min(start + 1, count);
        // Each bucket holds at least one value, so -1 survives only where the values themselves
        // are negative.
        float peak = -1.0f;
        for (qint64 k = start; k < end; ++k)
            peak = std::max(peak, values[k]);
        reduced.append(displayValue(peak));
    }
    return reduced;
}

// Null means no path or a result not yet there. The pointer leads into the hash and must be used
// before densePeakCache_ changes.
const MediaWaveform::DensePeaks* AppController::densePeaksFor(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    const auto cached = densePeakCache_.constFind(path);
    if (cached != densePeakCache_.constEnd())
        return &cached.value();
    if (densePeakPending_.contains(path))
        return nullptr;
    // Marked before the job starts, so repeated calls during the work do not queue the same file
    // again.
    densePeakPending_.insert(path);
    // The result step fills the caches of the const views and signals.
    AppController* self = const_cast<AppController*>(this);
    self->jobs_.start([self, path](const BackgroundJobs::Poster& poster) {
        // The job works only on its captured path; the controller's members are changed in the
        // posted step.
        const MediaWaveform::DensePeaks peaks = MediaWaveform::densePeaks(path, kDensePeaksPerSecond, kDenseMaxPeaks);
        poster.post([self, path, peaks] {
            // The cache is filled before the signal goes out, so a slot that calls waveformPeaks()
            // at once finds the result. An empty result is stored too and counts as a hit.
            self->densePeakCache_.insert(path, peaks);
            self->densePeakPending_.remove(path);
            emit self->waveformReady(path);
        });
    });
    return nullptr;
}

QVariantList AppController::waveformPeaks(const QString& path) const
{
    const MediaWaveform::DensePeaks* dense = densePeaksFor(path);
    if (!dense)
        return {};
    const int count = int(dense->peaks.size());
    return reduceDensePeaks(dense->peaks, count, std::min(count, kWholeFileMaxValues));
}

QVariantList AppController::waveformPeaksRange(const QString& path, double startSeconds, double durSeconds,
                                               int buckets) const
{
    // The negated test rejects NaN durations as well, and the sum is finite only if both times
    // are.
    if (path.isEmpty() || !(durSeconds > 0.0) || buckets <= 0 || !std::isfinite(startSeconds + durSeconds))
        return {};
    const QList<float> values = waveformCache_.range(path, startSeconds, durSeconds, std::min(buckets, kRangeMaxValues));
    const int count = int(values.size());
    // As many buckets as values: nothing is merged, only the display scale is applied.
    return reduceDensePeaks(values, count, count);
}

QVariantList AppController::subtitleWaveformPeaks(double startSeconds, double durSeconds, int sampleCount) const
{
    if (!(durSeconds > 0.0) || sampleCount <= 0 || !std::isfinite(startSeconds + durSeconds))
        return {};
    const int count = std::min(sampleCount, kVoiceMaxValues);
    const std::optional<TimeUs> startOrNone = secondsToUs(startSeconds);
    const std::optional<TimeUs> durOrNone = secondsToUs(durSeconds);
    if (!startOrNone || !durOrNone)
        return {};
    const TimeUs startUs = *startOrNone;
    const TimeUs durUs = *durOrNone;
    // Built from the converted times and the capped count, so requests for 9000 and 10000 values
    // share an entry of 8192. Nothing of the project's content is in the key, so an entry
    // describes the mix only as it was when the job took its copy.
    const QString key = QStringLiteral("%1:%2:%3").arg(startUs).arg(durUs).arg(count);
    const auto cached = subtitlePeakCache_.constFind(key);
    if (cached != subtitlePeakCache_.constEnd())
        return cached.value();
    if (subtitlePeakPending_.contains(key))
        return {};
    subtitlePeakPending_.insert(key);
    AppController* self = const_cast<AppController*>(this);
    // The job mixes its own copy of the project, so edits made meanwhile do not reach it.
    self->jobs_.start([self, copy = project_, startUs, durUs, count, key, startSeconds,
                 durSeconds](const BackgroundJobs::Poster& poster) {
        QVariantList peaks;
        // A failure leaves `peaks` empty and still reaches the posted step. Otherwise the key
        // would stay pending and block every later request for this range.
        try {
            peaks = voicePeaksOfMix(copy, startUs, durUs, count);
        } catch (const std::exception& e) {
            qWarning() << "[waveform] speech-band peaks failed:" << e.what();
        }
        poster.post([self, peaks, key, startSeconds, durSeconds, count] {
            self->subtitlePeakCache_.insert(key, peaks);
            self->subtitlePeakPending_.remove(key);
            emit self->subtitleWaveformReady(startSeconds, durSeconds, count);
        });
    });
    return {};
}

QVariantMap AppController::subtitleWaveformRange() const
{
    // Starting values chosen so that a timeline without sounding tracks ends with endUs below
    // startUs and takes the zero result.
    TimeUs startUs = std::numeric_limits<TimeUs>::max();
    TimeUs endUs = 0;
    for (const Track& track : project_.tracks) {
        if (track.type != TrackType::Video && track.type != TrackType::Audio)
            continue;
        for (const Clip& clip : track.clips) {
            if (clip.timelineDurationUs <= 0)
                continue;
            startUs = std::min(startUs, clip.timelineStartUs);
            endUs = std::max(endUs, clip.timelineStartUs + clip.timelineDurationUs);
        }
    }
    if (endUs <= startUs)
        return {{QStringLiteral("start"), 0.0}, {QStringLiteral("duration"), 0.0}};
    // One span from the earliest start to the latest end, gaps included: clips at 2 to 5 s and 8
    // to 10 s give start 2 and duration 8.
    return {{QStringLiteral("start"), double(startUs) / kUsPerSecond},
            {QStringLiteral("duration"), double(endUs - startUs) / kUsPerSecond}};
}
