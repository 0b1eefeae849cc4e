#pragma once

#include "clippreview/ClipPreviewFrameWorker.h"
#include "playback/AudioOutputThread.h"
#include "playback/PlaybackClock.h"

#include "audio/ClipStretchState.h"
#include "model/Clip.h"
#include "model/TimeUs.h"
#include "thread/WorkerThread.h"

#include <QObject>
#include <QSize>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class ClipPreviewAudioDevice;
class QImage;

// Plays one clip on its own, retimed by the speed curve being edited: its pictures decoded by the
// reader pool into images of at most 960 x 540 and published through ClipPreviewImageStore, its sound
// pulled from the clip's own audio by an output on "ClipPreviewAudio", timed by its own PlaybackClock.
// The copy's timeline start is always 0, so preview time is the copy's timeline time. At the end the
// player pauses itself and shows the last frame.
//
// Threads: every public function, both timers and the signals on the owner's (GUI) thread. The device
// and the output live on "ClipPreviewAudio" (the output created, started, stopped and deleted only
// there, the GUI thread waiting for each call); pictures are decoded on "ClipPreviewDecode" (a task
// thread) and handed back to the GUI thread by a queued call.
class ClipPreviewPlayer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFrameMaxWidth = 960;
    static constexpr int kFrameMaxHeight = 540;

    using OutputFactory = AudioOutputThread::OutputFactory;

    // What the player plays on; each empty member takes the system's own: the steady clock, the
    // default audio output (AudioSinkPlaybackOutput) and ClipReaderPool::readVideoFrame.
    struct Backends
    {
        PlaybackClock::TimeSource timeSource;
        OutputFactory outputFactory;
        ClipPreviewFrameWorker::FrameReader frameReader;
    };

    explicit ClipPreviewPlayer(QObject* parent = nullptr);
    explicit ClipPreviewPlayer(Backends backends, QObject* parent = nullptr);
    // Stops and deletes the output on its thread, then ends both threads.
    ~ClipPreviewPlayer() override;

    // Pauses and shows `clip` from 0, at max(8,000, sampleRate) Hz and max(1, fps) pictures per second.
    void setClip(const ornik::Clip& clip, int sampleRate, int fps);
    // The curve being edited; with at least two points it sets the preview duration.
    void setSpeedCurve(const ornik::SpeedCurve& curve);
    void play();
    void pause();
    // Clamped to 0 .. the duration; while playing, sound and picture continue from there.
    void seek(ornik::TimeUs us);
    // Pauses and forgets the clip and its picture; the threads and the output stay.
    void clear();

    ornik::TimeUs durationUs() const;
    // The clock's current time while playing, else the position.
    ornik::TimeUs positionUs() const;
    // Size of the newest picture shown, (-1, -1) when none.
    QSize frameSize() const { return lastFrameSize; }
    bool isPlaying() const { return playing.load(); }

signals:
    void frameChanged();
    void frameSizeChanged();
    void positionChanged();
    void playingChanged();
    void durationChanged();

private slots:
    // Shows a decoded picture unless a newer one was shown or the pictures were discarded. GUI thread.
    void onDecoded(const QImage& image, quint64 token);
    void onPositionTick();

private:
    friend class ClipPreviewAudioDevice;

    // Creates the output at the sample rate (replacing one at another rate). Waits for the audio thread.
    void ensureAudioSink();
    // Starts or stops the output on the audio thread and waits; a start begins a new run of the sound.
    void startAudioSink();
    void stopAudioSink();
    // Writes `frames` stereo frames (silence while paused) and returns the number written. Audio thread.
    int fillAudio(float* interleaved, int frames);
    // Queues the decode of the picture at preview time `t`; nothing for an audio clip or one without a path.
    void requestFrame(ornik::TimeUs t);
    // Makes every picture requested so far obsolete.
    void discardPendingFrames();
    // Recomputes the duration from the clip's curve. Caller holds mutex.
    void applyCurveDurationLocked();

    // Guarded by mutex; copied by the audio thread on every pull.
    mutable std::mutex mutex;
    ornik::Clip clip;

    PlaybackClock clock;

    // Audio thread only.
    ornik::ClipStretchState stretch;

    // GUI thread; the audio thread reads them only while `playing` is set.
    std::atomic<int> sampleRate{48000};
    int fps = 30;

    std::atomic<quint64> requestToken{0};
    quint64 shownToken = 0; // GUI thread
    QSize lastFrameSize{-1, -1};
    std::atomic<ornik::TimeUs> position{0};
    std::atomic<bool> playing{false};

    // Children of the player, named after their members.
    QTimer positionTimer{this};
    QTimer frameTimer{this};

    std::unique_ptr<AudioOutputThread> audio; // "ClipPreviewAudio", the device and the output
    // Set at construction; decode() runs on decodeThread, which ends before the worker is destroyed.
    ClipPreviewFrameWorker worker;
    ornik::WorkerThread decodeThread; // "ClipPreviewDecode"
};
