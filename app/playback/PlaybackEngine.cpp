/*
 * Drives the preview: it moves the playhead, asks the compositor service for frames and runs the
 * sound. In a fast run the clock leads; two timers read it, publish the playhead and request the
 * frame due, while the audio path mixes from a detached project copy. In a quality run there is no
 * sound and the clock stands still; a finished composite triggers the next step. Seeks, edits and
 * mode changes pass through the same clock, snapshot and request steps, and the order in which the
 * output stops and the clock changes matters in all of them.
 */
#include "playback/PlaybackEngine.h"

#include "model/Project.h"
#include "render/ExportRunPlan.h"

#include <QMetaObject>
#include <QScopedValueRollback>
#include <QSettings>

#include <algorithm>
#include <mutex>

namespace {

constexpr int kPlayheadPeriodMs = 16;
constexpr int kFastEchoCap = 12;
constexpr ornik::TimeUs kFastReadAheadUs = 2000000;
// Used without a project; 1000000 / 33333 gives 30 frames per second in the index calculations
// below.
constexpr ornik::TimeUs kDefaultFrameStepUs = 33333;

const QString kQualityKey = QStringLiteral("preview/quality");
const QString kModeKey = QStringLiteral("preview/playbackMode");

// Matches lower case only, so callers lower the value first.
bool isQuality(const QString& value)
{
    return value == QLatin1String("full") || value == QLatin1String("half") || value == QLatin1String("quarter");
}

bool isMode(const QString& value)
{
    return value == QLatin1String("fast") || value == QLatin1String("quality");
}

} // namespace

PlaybackEngine::PlaybackEngine(QObject* parent)
    : PlaybackEngine(Seams{}, parent)
{
}

PlaybackEngine::PlaybackEngine(Seams seams, QObject* parent)
    : QObject(parent)
    , clock(std::move(seams.timeSource))
    , compositorService(std::move(seams.compose))
    , audio(std::make_unique<AudioPlaybackPath>(clock, mixer, std::move(seams.outputFactory)))
{
    clock.reset(0, engineSampleRate);

    QSettings settings;
    const QString storedQuality = settings.value(kQualityKey).toString().toLower();
    if (isQuality(storedQuality))
        quality = storedQuality;
    const QString storedMode = settings.value(kModeKey).toString().toLower();
    if (isMode(storedMode))
        mode = storedMode;
    // A quality run shows its frames in sequence, so late ones are kept there.
    compositorService.setDropLateFrames(mode != QLatin1String("quality"));

    playheadTick.setTimerType(Qt::PreciseTimer);
    compositeTick.setTimerType(Qt::PreciseTimer);
    connect(&playheadTick, &QTimer::timeout, this, &PlaybackEngine::onPlayheadTick);
    connect(&compositeTick, &QTimer::timeout, this, &PlaybackEngine::onCompositeTick);
    connect(&compositorService, &CompositorService::frameReady, this, &PlaybackEngine::onFrameReady);
    connect(&compositorService, &CompositorService::compositeFinished, this,
            &PlaybackEngine::onCompositeFinished);
}

PlaybackEngine::~PlaybackEngine()
{
    playing.store(false);
    audio->setPlaying(false);
    playheadTick.stop();
    compositeTick.stop();
    // Waits for the output to stop, so that no pull reads the clock while it is being stopped.
    audio->stopOutput();
    clock.stop();
    // Deletes the output on the audio thread, ends the thread and deletes the device.
    audio.reset();
}

// Outside a fast run the audio path's copy is dropped rather than renewed, since play() publishes
// a new one before any sound starts.
void PlaybackEngine::setProject(ornik::Project* newProject)
{
    project = newProject;
    compositorService.setProject(project);
    if (playing.load() && fastRun)
        publishAudioSnapshot();
    else
        audio->setProjectSnapshot(nullptr);
    refreshFrame();
}

// The audio thread mixes from a copy, so the GUI thread can go on editing the original. An edit is
// heard only after another call of this.
void PlaybackEngine::publishAudioSnapshot()
{
    audio->setProjectSnapshot(project ? std::make_shared<const ornik::Project>(project->detachedCopy())
                                      : nullptr);
}

// Moves the playhead in one of three ways. A fast run restarts its sound and clock at the new
// place. A quality run only restarts its frame counting: onCompositeFinished then finds a playhead
// it has not composed and composes it before stepping on. When paused, the frame is redrawn at
// once.
void PlaybackEngine::setPlayheadUs(ornik::TimeUs us)
{
    playhead = std::max<ornik::TimeUs>(0, us);
    mixer.resetEffectRacks();
    if (playing.load() && fastRun) {
        // The output stops before the clock is reset, so no pull reads a clock being reset.
        audio->stopOutput();
        clock.reset(playhead, engineSampleRate);
        startCountingAtPlayhead();
        // A seek can go back, and requestClockFrame refuses an index that is not above the last
        // one asked for.
        lastRequestedFrame = -1;
        startAudioRun();
        return;
    }
    clock.reset(playhead, engineSampleRate);
    if (playing.load())
        startCountingAtPlayhead();
    else
        refreshFrame();
}

void PlaybackEngine::setEditingClipId(const QString& clipId)
{
    if (clipId == editingClipId)
        return;
    editingClipId = clipId;
    // The clip is left out of paused frames only, so a running playback has nothing to redraw;
    // pause() redraws with the new id.
    if (!playing.load())
        refreshFrame();
}

void PlaybackEngine::play()
{
    if (playing.load())
        return;
    mixer.resetEffectRacks();
    // The mode is fixed for the length of the run; setPlaybackMode restarts the run to change it.
    fastRun = isFastMode();
    // Taken before the clock reset and the sink's creation, because the clock, the mix and the
    // sink have to count in the same rate.
    if (fastRun && project)
        engineSampleRate = project->sampleRate;
    clock.reset(playhead, engineSampleRate);
    // A restart for a mode change continues the same run, so its counts carry on.
    if (!restartingRun)
        runCounts = {};
    startCountingAtPlayhead();
    lastRequestedFrame = -1;
    // Set before any request below, since playbackRenderOptions and requestClockFrame read it.
    playing.store(true);

    if (fastRun) {
        // The copy and the playing flag are in place before the output starts, so the first pull
        // already finds sound to mix.
        publishAudioSnapshot();
        audio->setPlaying(true);
        ensureAudioSink();
        startAudioRun();
        if (!restartingRun)
            emit playingChanged();
        playheadTick.start(kPlayheadPeriodMs);
        compositeTick.start(compositePeriodMs());
        requestFirstNewFrame();
        onPlayheadTick();
        return;
    }

    if (!restartingRun)
        emit playingChanged();
    // Marks this position as composed, so that the finished composite steps on from it.
    lastQualityStep = playhead;
    compositorService.requestComposite(playhead, playbackRenderOptions());
}

void PlaybackEngine::startAudioRun()
{
    // The clock has to be running before the first pull, which fixes on it where the sound starts.
    clock.start();
    audio->startOutput();
}

void PlaybackEngine::ensureAudioSink()
{
    audio->ensureOutput(engineSampleRate);
}

// Ends the run and leaves the playhead at the time reached, clamped to the project. In a quality
// run the clock was never started, so the playhead stays at its last step. The final redraw
// applies the paused render options, without the echo cap and with the edited clip left out.
void PlaybackEngine::pause()
{
    if (!playing.load())
        return;
    playing.store(false);
    audio->setPlaying(false);
    playheadTick.stop();
    compositeTick.stop();

    // Without a project the playhead never moves.
    if (clock.isRunning() && project)
        playhead = std::clamp<ornik::TimeUs>(clock.currentTimeUs(), 0, project->durationUs());
    lastQualityStep = -1;
    mixer.resetEffectRacks();
    // The clock is paused only once no pull can read it any more.
    audio->stopOutput();
    clock.pause();

    if (!restartingRun) {
        qInfo("PlaybackEngine: run ended, %lld frames shown, %lld dropped", qlonglong(runCounts.shown),
              qlonglong(runCounts.dropped));
        emit playingChanged();
    }
    emit playheadUsChanged(quint64(playhead));
    refreshFrame();
}

// Makes an edit visible and audible: the compositor's snapshot is invalidated, a fast run gets a
// new audio copy, and the frame at the playhead is requested again. Call it after the project's
// content changes.
void PlaybackEngine::refreshFrame()
{
    compositorService.invalidateSnapshot();
    if (playing.load() && fastRun)
        publishAudioSnapshot();
    compositorService.requestComposite(playhead, playbackRenderOptions());
}

void PlaybackEngine::setPreviewRenderSize(int width, int height)
{
    // A size of 0 counts as unknown in playbackRenderOptions, which then composes at full scale.
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == renderWidth && height == renderHeight)
        return;
    renderWidth = width;
    renderHeight = height;
    // Forced, because the frame due now has usually been asked for at the old size. In a quality
    // run this does nothing; the next step builds its options from the new size.
    if (playing.load())
        requestClockFrame(true);
    else
        refreshFrame();
}

int PlaybackEngine::previewTextureId() const
{
    const std::lock_guard<std::mutex> lock(frameMutex);
    return frameTextureId;
}

QSize PlaybackEngine::previewTextureSize() const
{
    const std::lock_guard<std::mutex> lock(frameMutex);
    return frameSize;
}

bool PlaybackEngine::hasFrame() const
{
    // Id and size are tested under one lock, because onFrameReady writes them as a pair.
    const std::lock_guard<std::mutex> lock(frameMutex);
    return frameTextureId != 0 && frameSize.width() > 0 && frameSize.height() > 0;
}

// Accepts any letter case and stores lower case, so "Half" becomes "half". An unknown value is
// logged and changes nothing.
void PlaybackEngine::setPreviewQuality(const QString& value)
{
    const QString lower = value.toLower();
    if (!isQuality(lower)) {
        qWarning("PlaybackEngine: ignoring unknown preview quality '%s'", qPrintable(value));
        return;
    }
    if (lower == quality)
        return;
    quality = lower;
    QSettings().setValue(kQualityKey, quality);
    emit previewQualityChanged();
    refreshFrame();
}

void PlaybackEngine::setPlaybackMode(const QString& value)
{
    const QString lower = value.toLower();
    if (!isMode(lower)) {
        qWarning("PlaybackEngine: ignoring unknown playback mode '%s'", qPrintable(value));
        return;
    }
    if (lower == mode)
        return;
    mode = lower;
    QSettings().setValue(kModeKey, mode);
    compositorService.setDropLateFrames(mode != QLatin1String("quality"));
    emit playbackModeChanged();
    if (playing.load()) {
        // Playback goes on in the new mode: neither half of the restart is reported as a change.
        const QScopedValueRollback<bool> quiet(restartingRun, true);
        // pause() still ends the run by the old fastRun; play() then takes the new mode from the
        // same playhead.
        pause();
        play();
    }
}

ornik::FrameCompositor::RenderOptions PlaybackEngine::playbackRenderOptions() const
{
    ornik::FrameCompositor::RenderOptions options;
    // Full composes at the preview's size; half and quarter never above it, so they never cost more.
    double fitted = 1.0;
    // The smaller ratio fits both sides. A 1920x1080 project in a 960x540 preview gives 0.5, so
    // half composes at 0.5 and quarter at 0.25; in a 480x270 preview full, half and quarter all
    // come to 0.25. A ratio below 0.1 is raised to 0.1.
    if (project && renderWidth > 0 && renderHeight > 0) {
        const double sx = double(renderWidth) / std::max(1, project->width);
        const double sy = double(renderHeight) / std::max(1, project->height);
        fitted = std::clamp(std::min(sx, sy), 0.1, 1.0);
    }
    if (quality == QLatin1String("quarter"))
        options.scale = std::min(0.25, fitted);
    else if (quality == QLatin1String("half"))
        options.scale = std::min(0.5, fitted);
    else
        options.scale = fitted;
    // The echo cap and the read-ahead are for frames that have to keep up with the clock, so
    // quality and paused frames go without them.
    const bool playingFast = playing.load() && fastRun;
    options.maxEchoFrames = playingFast ? kFastEchoCap : -1;
    options.readAheadUs = playingFast ? kFastReadAheadUs : 0;
    if (!playing.load())
        options.excludedClipId = editingClipId;
    return options;
}

ornik::TimeUs PlaybackEngine::frameStepUs() const
{
    if (!project)
        return kDefaultFrameStepUs;
    // Whole microseconds, rounded down: 24 fps gives 41666. An fps below 1 counts as 1.
    return ornik::kUsPerSecond / std::max(1, project->fps);
}

int PlaybackEngine::compositePeriodMs() const
{
    // 30 fps gives 33 ms. The floor of 1 keeps a very high fps from making a zero-interval timer.
    return int(std::max<ornik::TimeUs>(1, frameStepUs() / 1000));
}

// Publishes the clock's time as the playhead. An unchanged reading is skipped, so listeners hear
// of real movement only.
void PlaybackEngine::onPlayheadTick()
{
    if (!playing.load() || !project)
        return;
    const ornik::TimeUs t = clock.currentTimeUs();
    if (t == playhead)
        return;
    playhead = t;
    emit playheadUsChanged(quint64(t));
    checkEndOfTimeline(t);
    requestClockFrame(false);
}

void PlaybackEngine::checkEndOfTimeline(ornik::TimeUs t)
{
    if (!project)
        return;
    const ornik::TimeUs duration = project->durationUs();
    if (t < duration)
        return;
    playhead = duration;
    emit playheadUsChanged(quint64(duration));
    // Queued, so the tick or composite handler that got here finishes before the run is taken
    // down. Later ticks may queue it again; pause() returns at once when the run has already
    // ended.
    QMetaObject::invokeMethod(this, &PlaybackEngine::pause, Qt::QueuedConnection);
}

void PlaybackEngine::onCompositeTick()
{
    // Quality playback asks for its frames itself; the clock stands still there.
    requestClockFrame(false);
}

// The composite timer asks once per frame period, but a tick that comes late (a busy GUI thread) would
// skip a frame: the playhead tick asks too, and a frame already asked for is not composed again.
void PlaybackEngine::requestClockFrame(bool force)
{
    if (!playing.load() || !fastRun || !project)
        return;
    qint64 index = frameIndexAt(clock.currentTimeUs());
    // Past the end the last frame stays up.
    const ornik::TimeUs durationUs = project->durationUs();
    // With 1000000 us at 30 fps, 999999 * 30 / 1000000 gives 29, the last of frames 0 to 29.
    if (durationUs > 0)
        index = std::min(index, qint64(durationUs - 1) * std::max(1, project->fps) / ornik::kUsPerSecond);
    // The clock never goes back within a stretch of the run, and a frame asked for ahead of it stands.
    if (index <= lastRequestedFrame && !force)
        return;
    lastRequestedFrame = index;
    compositorService.requestComposite(frameTimeUs(index), playbackRenderOptions());
}

// Begins a fast run with the frame after the one on screen, giving the compositor a head start of
// about one frame period. From time 0 it asks for frame 1. When that frame would lie at or past
// the end, the ordinary request for the current frame is made instead.
void PlaybackEngine::requestFirstNewFrame()
{
    if (!playing.load() || !fastRun || !project)
        return;
    const qint64 next = frameIndexAt(clock.currentTimeUs()) + 1;
    const ornik::TimeUs durationUs = project->durationUs();
    if (durationUs <= 0 || frameTimeUs(next) >= durationUs) {
        requestClockFrame(false);
        return;
    }
    lastRequestedFrame = next;
    // The frame on screen is seen, neither shown by the run nor dropped.
    lastShownFrame = std::max(lastShownFrame, next - 1);
    compositorService.requestComposite(frameTimeUs(next), playbackRenderOptions());
}

// Rounds to the nearest frame, because frame times are cut to whole microseconds: at 30 fps, 33333
// us gives 1499990 / 1000000 = 1, where rounding down would give 0.
qint64 PlaybackEngine::frameIndexAt(ornik::TimeUs t) const
{
    const qint64 fps = project ? std::max(1, project->fps) : ornik::kUsPerSecond / kDefaultFrameStepUs;
    return (qint64(t) * fps + ornik::kUsPerSecond / 2) / ornik::kUsPerSecond;
}

// Takes the time from ExportRunPlan, so preview and plan agree on where a frame lies at the same
// fps.
ornik::TimeUs PlaybackEngine::frameTimeUs(qint64 index) const
{
    ornik::ExportRunPlan grid;
    grid.fps = project ? std::max(1, project->fps) : int(ornik::kUsPerSecond / kDefaultFrameStepUs);
    return grid.frameTimeUs(index);
}

void PlaybackEngine::startCountingAtPlayhead()
{
    firstCountedFrame = frameIndexAt(playhead);
    // One below the first counted frame, so that showing that frame adds no drop.
    lastShownFrame = firstCountedFrame - 1;
}

// Counts a frame as shown once and the gap before it as dropped: after frame 10, frame 13 adds one
// shown and two dropped. A recomposed frame, or one outside this stretch, changes no count.
void PlaybackEngine::countShownFrame(ornik::TimeUs t)
{
    // A composite asked for before the playhead moved is no frame of this stretch of the run.
    const qint64 index = frameIndexAt(t);
    const qint64 newestAsked = fastRun ? lastRequestedFrame : frameIndexAt(playhead);
    if (index <= lastShownFrame || index < firstCountedFrame || index > newestAsked)
        return;
    ++runCounts.shown;
    if (index > lastShownFrame + 1)
        runCounts.dropped += index - lastShownFrame - 1;
    lastShownFrame = index;
}

void PlaybackEngine::onFrameReady(const ornik::GpuFrameTexture& frame)
{
    // An empty texture is ignored, so the last good frame stays available to the getters.
    if (frame.textureId == 0 || frame.size.width() <= 0 || frame.size.height() <= 0)
        return;
    if (playing.load())
        countShownFrame(compositorService.lastFrameTimeUs());
    {
        const std::lock_guard<std::mutex> lock(frameMutex);
        frameTextureId = int(frame.textureId);
        frameSize = frame.size;
    }
    // Emitted after the lock is released: a directly connected slot may call the texture getters,
    // which take the same mutex.
    emit currentFrameChanged();
}

// Keeps a quality run going, one request per finished composite. At 30 fps from 0 the steps are
// 33333, then 66666, however long a frame takes.
void PlaybackEngine::onCompositeFinished()
{
    if (!playing.load() || fastRun || !project)
        return;
    // Differs after a seek; the new position is then composed first, without a step.
    if (playhead == lastQualityStep) {
        playhead += frameStepUs();
        emit playheadUsChanged(quint64(playhead));
        checkEndOfTimeline(playhead);
        // With no further request the chain ends here, and the queued pause closes the run.
        if (playhead >= project->durationUs())
            return;
    }
    lastQualityStep = playhead;
    compositorService.requestComposite(playhead, playbackRenderOptions());
}
