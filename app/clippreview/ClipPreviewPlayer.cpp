/*
 * Runs a clip preview around one clock: the audio output pulls samples through fillAudio, which
 * advances the clock, while two GUI timers read it to report the position and request pictures.
 * During play the clock holds the current time, otherwise the stored position does. Each picture
 * request carries a rising token through the decode thread to onDecoded, which publishes the image
 * before signalling. The clip is shared with the audio thread under the mutex, and a seek during
 * play stops the output, resets the clock and starts both again.
 */
#include "clippreview/ClipPreviewPlayer.h"

#include "clippreview/ClipPreviewAudioDevice.h"
#include "clippreview/ClipPreviewImageStore.h"

#include "audio/AudioMixer.h"

#include "thread/QueuedCall.h"

#include <QImage>

#include <algorithm>

using ornik::TimeUs;

namespace {

constexpr int kPositionTickMs = 16;

} // namespace

ClipPreviewPlayer::ClipPreviewPlayer(QObject* parent)
    : ClipPreviewPlayer(Backends{}, parent)
{
}

// The audio device receives this before the player is fully built; its constructor only captures
// the pointer, and the output is not started before play().
ClipPreviewPlayer::ClipPreviewPlayer(Backends backends, QObject* parent)
    : QObject(parent)
    , clock(std::move(backends.timeSource))
    , audio(std::make_unique<AudioOutputThread>(
          QStringLiteral("ClipPreviewAudio"), new ClipPreviewAudioDevice(this), std::move(backends.outputFactory)))
    , worker(std::move(backends.frameReader))
    , decodeThread(QStringLiteral("ClipPreviewDecode"))
{
    clock.reset(0, sampleRate.load());

    positionTimer.setObjectName(QStringLiteral("positionTimer"));
    frameTimer.setObjectName(QStringLiteral("frameTimer"));
    positionTimer.setTimerType(Qt::PreciseTimer);
    frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&positionTimer, &QTimer::timeout, this, &ClipPreviewPlayer::onPositionTick);
    connect(&frameTimer, &QTimer::timeout, this, [this] { requestFrame(positionUs()); });
}

ClipPreviewPlayer::~ClipPreviewPlayer()
{
    playing.store(false);
    positionTimer.stop();
    frameTimer.stop();
    // Stops and deletes the output on its thread and ends that thread; then nothing reads the clock.
    audio.reset();
    clock.stop();
    // Waits for a running decode; its picture, queued to this object, is dropped with it.
    decodeThread.stop();
}

void ClipPreviewPlayer::setClip(const ornik::Clip& newClip, int rate, int framesPerSecond)
{
    // Pausing first stops the output, so the rate and the clip are not exchanged in the middle of
    // a run.
    pause();
    sampleRate.store(std::max(8000, rate));
    fps = std::max(1, framesPerSecond);
    {
        std::lock_guard lock(mutex);
        clip = newClip;
        clip.timelineStartUs = 0;
        applyCurveDurationLocked();
    }
    position.store(0);
    discardPendingFrames();
    // No decoded picture has this size, so the first one of the new clip emits frameSizeChanged.
    lastFrameSize = QSize(-1, -1);
    ClipPreviewImageStore::clear();
    emit durationChanged();
    emit positionChanged();
    requestFrame(0);
}

void ClipPreviewPlayer::setSpeedCurve(const ornik::SpeedCurve& curve)
{
    TimeUs duration = 0;
    {
        std::lock_guard lock(mutex);
        clip.speedCurve = curve;
        applyCurveDurationLocked();
        duration = clip.timelineDurationUs;
    }
    // Done after the lock is released, because seek() calls durationUs(), which takes the same
    // non-recursive mutex. With the position at 4 s and a curve that shortens the clip to 3 s, the
    // preview moves to 3 s.
    if (duration < positionUs())
        seek(duration);
    emit durationChanged();
    // While playing, the frame timer fetches the retimed picture; when paused nothing else would.
    if (!playing.load())
        requestFrame(position.load());
}

void ClipPreviewPlayer::applyCurveDurationLocked()
{
    // The floor of 1 keeps the duration positive, since play() refuses a duration of 0.
    if (clip.speedCurve.isActive())
        clip.timelineDurationUs = std::max<TimeUs>(1, clip.speedCurve.retimedDurationUs(clip.srcOutUs - clip.srcInUs));
}

void ClipPreviewPlayer::play()
{
    const TimeUs duration = durationUs();
    if (playing.load() || duration <= 0)
        return;
    // Playing from the end starts over at 0.
    if (position.load() >= duration)
        position.store(0);
    // Creating the output blocks, so it comes before the clock starts and its delay does not count
    // as played time.
    ensureAudioSink();
    clock.reset(position.load(), sampleRate.load());
    clock.start();
    // Set before the output starts; otherwise its first pull would get silence and leave the clock
    // where it was.
    playing.store(true);
    startAudioSink();
    emit playingChanged();
    positionTimer.start(kPositionTickMs);
    // Whole milliseconds: 30 pictures per second give 33 ms. Rates above 1000 would divide to 0,
    // hence the minimum of 1.
    frameTimer.start(std::max(1, 1000 / fps));
}

void ClipPreviewPlayer::pause()
{
    if (!playing.load())
        return;
    playing.store(false);
    positionTimer.stop();
    frameTimer.stop();
    // What is heard now, taken before the output stops; the clock is paused only once no pull can run.
    const TimeUs reached = clock.currentTimeUs();
    stopAudioSink();
    clock.pause();
    // The clock can pass the end between two ticks, so the stored position is capped at the
    // duration.
    position.store(std::min(reached, durationUs()));
    emit playingChanged();
    emit positionChanged();
}

void ClipPreviewPlayer::seek(TimeUs us)
{
    position.store(std::max<TimeUs>(0, std::min(us, durationUs())));
    // The clock is reset only between stopping and starting the output, so that no pull takes its
    // time from a clock being moved.
    if (playing.load()) {
        stopAudioSink();
        clock.reset(position.load(), sampleRate.load());
        clock.start();
        startAudioSink();
    }
    emit positionChanged();
    requestFrame(position.load());
}

void ClipPreviewPlayer::clear()
{
    pause();
    {
        std::lock_guard lock(mutex);
        clip = ornik::Clip();
    }
    position.store(0);
    discardPendingFrames();
    lastFrameSize = QSize(-1, -1);
    ClipPreviewImageStore::clear();
    emit frameChanged();
    emit durationChanged();
    emit positionChanged();
}

TimeUs ClipPreviewPlayer::durationUs() const
{
    std::lock_guard lock(mutex);
    return clip.timelineDurationUs;
}

TimeUs ClipPreviewPlayer::positionUs() const
{
    return playing.load() ? clock.currentTimeUs() : position.load();
}

void ClipPreviewPlayer::ensureAudioSink()
{
    audio->ensureOutput(sampleRate.load(), AudioOutputThread::Handover::Wait);
}

void ClipPreviewPlayer::startAudioSink()
{
    // A new run: the sound starts over at the clock's position.
    audio->startOutput(AudioOutputThread::Handover::Wait, [this] { stretch.reset(); });
}

void ClipPreviewPlayer::stopAudioSink()
{
    audio->stopOutput();
}

int ClipPreviewPlayer::fillAudio(float* interleaved, int frames)
{
    if (!interleaved || frames <= 0)
        return 0;
    const qint64 floats = 2 * qint64(frames);
    // Silence still counts as delivered frames, but the clock is not advanced for it.
    if (!playing.load()) {
        std::fill(interleaved, interleaved + floats, 0.0f);
        return frames;
    }
    // Mixing works on a copy, so the GUI thread never waits on the mutex for a whole block to be
    // read.
    ornik::Clip copy;
    {
        std::lock_guard lock(mutex);
        copy = clip;
    }
    // Read before the clock is told about this block, so it is the time of the block's first
    // frame.
    const TimeUs t = clock.produceTimeUs();
    const QList<float> samples = ornik::AudioMixer::readClipAudio(copy, t, frames, sampleRate.load(), stretch);
    // Rounded down to whole stereo pairs: for 512 frames (1024 floats), 1001 samples give 1000
    // copied and 24 zeros.
    const qint64 copied = std::min<qint64>(floats, samples.size() / 2 * 2);
    std::copy(samples.constBegin(), samples.constBegin() + copied, interleaved);
    std::fill(interleaved + copied, interleaved + floats, 0.0f);
    clock.onAudioSamplesRendered(frames);
    if (const AudioPlaybackOutput* output = audio->output())
        clock.syncPlaybackUs(output->processedUs());
    return frames;
}

void ClipPreviewPlayer::requestFrame(TimeUs t)
{
    QString path;
    TimeUs sourceUs = 0;
    {
        std::lock_guard lock(mutex);
        if (clip.type == ornik::ClipType::Audio || clip.path.isEmpty())
            return;
        path = clip.path;
        // timelineStartUs is 0: the preview time is the copy's timeline time.
        sourceUs = clip.timelineToSourceUs(t);
    }
    // The new token is published before the task is posted, so older requests still queued return
    // without decoding.
    const quint64 token = ++requestToken;
    worker.latestToken.store(token);
    decodeThread.post([this, path, sourceUs, token] {
        const QImage image = worker.decode(path, sourceUs, kFrameMaxWidth, kFrameMaxHeight, token);
        if (!image.isNull())
            ornik::queueOnObject(this, [this, image, token] { onDecoded(image, token); });
    });
}

void ClipPreviewPlayer::discardPendingFrames()
{
    // The next request gets this token: every decode asked for before it is skipped or dropped, so a
    // picture of the previous clip cannot come back after the store was cleared.
    const quint64 next = requestToken.load() + 1;
    // With requestToken at 7, next is 8: tokens up to 7 fail both comparisons, while the following
    // request increments to 8 and passes.
    shownToken = next;
    worker.latestToken.store(next);
}

void ClipPreviewPlayer::onDecoded(const QImage& image, quint64 token)
{
    // Checked again here because a decode already running when its token became obsolete still
    // delivers its picture.
    if (token < shownToken || image.isNull())
        return;
    shownToken = token;
    ClipPreviewImageStore::setFrame(image);
    if (image.size() != lastFrameSize) {
        lastFrameSize = image.size();
        emit frameSizeChanged();
    }
    emit frameChanged();
}

void ClipPreviewPlayer::onPositionTick()
{
    if (!playing.load())
        return;
    const TimeUs t = clock.currentTimeUs();
    const TimeUs duration = durationUs();
    if (t < duration) {
        position.store(t);
        emit positionChanged();
        return;
    }
    position.store(duration);
    pause();
    // Requested after pause() has stopped the frame timer, so no later tick replaces the closing
    // picture.
    requestFrame(duration);
}
