#pragma once

#include "playback/AudioPlaybackPath.h"
#include "playback/PlaybackClock.h"
#include "preview/CompositorService.h"

#include "audio/AudioMixer.h"
#include "model/TimeUs.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>

namespace ornik {
struct Project;
}

// Plays the project in the preview and owns the playhead. "fast" plays in real time with sound: the
// "PlaybackAudio" thread pulls the mix of a detached project snapshot, the clock follows the output, a
// 16 ms timer moves the playhead and a per-frame timer asks for composites, late frames being dropped;
// each frame of the project's grid the clock reaches is asked for once, at its grid time. "quality"
// plays every frame without sound, one frame per finished composite. Each run counts the frames it
// shows and drops.
//
// Threads: every member function, the timers and the compositor's signals on the GUI thread; the
// frame's id and size are guarded by frameMutex so the properties may be read from any thread.
class PlaybackEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int previewTextureId READ previewTextureId NOTIFY currentFrameChanged)
    Q_PROPERTY(QSize previewTextureSize READ previewTextureSize NOTIFY currentFrameChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY currentFrameChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(QString previewQuality READ previewQuality WRITE setPreviewQuality NOTIFY previewQualityChanged)
    Q_PROPERTY(QString playbackMode READ playbackMode WRITE setPlaybackMode NOTIFY playbackModeChanged)

public:
    // What tests replace: the clock's wall time, the audio output and the composite call. Empty members
    // use the steady clock, the system's default audio output and the frame compositor.
    struct Seams
    {
        PlaybackClock::TimeSource timeSource;
        AudioPlaybackPath::OutputFactory outputFactory;
        CompositorWorker::ComposeFunction compose;
    };

    // Frames of a run on the project's frame grid: the distinct frames shown, and the frames the run
    // passed over without showing them (late composites, or frames the clock moved past meanwhile).
    struct RunFrameCounts
    {
        qint64 shown = 0;
        qint64 dropped = 0;
    };

    explicit PlaybackEngine(QObject* parent = nullptr);
    explicit PlaybackEngine(Seams seams, QObject* parent = nullptr);
    ~PlaybackEngine() override;

    // The controller's live project (not owned; null allowed). Also refreshes the frame.
    void setProject(ornik::Project* project);
    void setPlayheadUs(ornik::TimeUs us);
    // The clip the paused preview leaves out (the text clip edited in the preview); empty for none.
    void setEditingClipId(const QString& clipId);

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void refreshFrame();
    Q_INVOKABLE void setPreviewRenderSize(int width, int height);

    int previewTextureId() const;
    QSize previewTextureSize() const;
    bool hasFrame() const;
    bool isPlaying() const { return playing.load(); }
    QString previewQuality() const { return quality; }
    void setPreviewQuality(const QString& value);
    QString playbackMode() const { return mode; }
    void setPlaybackMode(const QString& value);

    ornik::TimeUs playheadUs() const { return playhead; }
    // The run playing, or the latest one ended. Cleared when play() starts a run; written to the log
    // when the run ends.
    RunFrameCounts runFrameCounts() const { return runCounts; }
    int sampleRate() const { return engineSampleRate; }
    ornik::FrameCompositor::RenderOptions playbackRenderOptions() const;
    // One frame of the project's rate in microseconds; 33,333 without a project.
    ornik::TimeUs frameStepUs() const;
    // Period of the composite timer in milliseconds.
    int compositePeriodMs() const;
    CompositorService& compositor() { return compositorService; }
    const PlaybackClock& playbackClock() const { return clock; }
    QTimer& playheadTimer() { return playheadTick; }
    QTimer& compositeTimer() { return compositeTick; }
    AudioPlaybackPath& audioPath() { return *audio; }

signals:
    void currentFrameChanged();
    void playingChanged();
    void previewQualityChanged();
    void playbackModeChanged();
    void playheadUsChanged(quint64 us);

private slots:
    void onPlayheadTick();
    void onCompositeTick();
    void onFrameReady(const ornik::GpuFrameTexture& frame);
    void onCompositeFinished();

private:
    bool isFastMode() const { return mode == QLatin1String("fast"); }
    void ensureAudioSink();
    void checkEndOfTimeline(ornik::TimeUs t);
    // Hands the audio thread an immutable copy of the live project (null without one).
    void publishAudioSnapshot();
    // Starts clock and output from the playhead; the output must be stopped.
    void startAudioRun();
    // Index of the project's frame nearest to timeline time `t` (the frame a reader shows there), and
    // the time of a frame on the project's grid (where the exporter places it).
    qint64 frameIndexAt(ornik::TimeUs t) const;
    ornik::TimeUs frameTimeUs(qint64 index) const;
    // Fast mode: requests the frame of the clock's time unless the run asked for it already (`force`
    // asks again, for new render options).
    void requestClockFrame(bool force);
    // Fast mode, at the start of a run: the frame at the playhead is on screen already, so the run asks at
    // once for the frame after it rather than waiting for the clock to reach it.
    void requestFirstNewFrame();
    // Counts from the playhead's frame on: at the start of a run and when the playhead moves in one.
    void startCountingAtPlayhead();
    // Counts the frame of time `t` handed to the preview during a run.
    void countShownFrame(ornik::TimeUs t);

    ornik::Project* project = nullptr;
    PlaybackClock clock;
    CompositorService compositorService;
    ornik::AudioMixer mixer;
    std::unique_ptr<AudioPlaybackPath> audio; // the audio thread, its device and the output

    QTimer playheadTick;
    QTimer compositeTick;

    mutable std::mutex frameMutex; // guards frameTextureId and frameSize
    int frameTextureId = 0;
    QSize frameSize{-1, -1};

    ornik::TimeUs playhead = 0;
    std::atomic<bool> playing{false};
    bool fastRun = false; // the run in progress plays in fast mode
    bool restartingRun = false; // a mode change restarts the run: pause and play stay silent
    QString quality = QStringLiteral("full");
    QString mode = QStringLiteral("fast");
    ornik::TimeUs lastQualityStep = -1;
    RunFrameCounts runCounts;
    qint64 lastRequestedFrame = -1; // fast mode: grid index of the run's latest request
    qint64 firstCountedFrame = 0; // grid index of the playhead where counting started
    qint64 lastShownFrame = -1; // grid index of the latest frame counted (or the one before the first)
    QString editingClipId;
    int renderWidth = 0;
    int renderHeight = 0;
    int engineSampleRate = 48000;
};
