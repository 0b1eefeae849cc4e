#pragma once

#include "playback/AudioPlaybackOutput.h"
#include "thread/WorkerThread.h"

#include <QString>

#include <functional>
#include <memory>

class AudioPlaybackIODevice;
class QObject;
class QThread;

// A pull-mode audio output on a thread of its own: the thread (an ornik::WorkerThread running Qt's
// event loop, which the sink's notifications need), the source device living on it and the output
// pulling from that device. The output is created, started, stopped and deleted on that thread only,
// through tasks handed over from the owner's thread.
//
// Threads: every public function but output() is for the owner's thread.
class AudioOutputThread
{
public:
    // Makes the output for a sample rate, with the source device as the parent of its Qt objects.
    using OutputFactory = std::function<std::unique_ptr<AudioPlaybackOutput>(int sampleRate, QObject* parent)>;
    // Whether the owner waits for the audio thread to have done the step.
    enum class Handover { Post, Wait };

    // Takes `device` (no parent) and moves it to a new thread named `threadName`, started at once. An
    // empty factory uses the system's default output (AudioSinkPlaybackOutput).
    AudioOutputThread(const QString& threadName, AudioPlaybackIODevice* device, OutputFactory outputFactory = {});
    // Stops and deletes the output on the thread and waits, ends the thread, then deletes the device;
    // an output the thread could not take (no application object) is deleted after the thread ends.
    ~AudioOutputThread();
    AudioOutputThread(const AudioOutputThread&) = delete;
    AudioOutputThread& operator=(const AudioOutputThread&) = delete;

    // Makes the output at `sampleRate` unless one at that rate exists (one at another rate is stopped
    // and deleted first).
    void ensureOutput(int sampleRate, Handover handover);
    // Starts the output in pull mode on the device, after `beforeStart` (run on the audio thread).
    void startOutput(Handover handover, std::function<void()> beforeStart = {});
    // Stops the output and waits until it has stopped.
    void stopOutput();

    // The output, or null. Audio thread only.
    AudioPlaybackOutput* output() const { return output_.get(); }

    QThread* thread() { return thread_.qtThread(); }
    AudioPlaybackIODevice* device() const { return device_; }

private:
    void run(Handover handover, std::function<void()> task);

    OutputFactory outputFactory; // set at construction, read on the audio thread
    std::unique_ptr<AudioPlaybackOutput> output_; // audio thread only
    ornik::WorkerThread thread_;
    AudioPlaybackIODevice* device_; // owned; lives on thread_
};
