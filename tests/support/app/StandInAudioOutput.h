#pragma once

// A playback output for tests: it never pulls by itself and reports the processed time the test sets.
// Header only; include it from tests that link ornik_app.

#include "playback/AudioPlaybackOutput.h"

#include <QStringList>
#include <QThread>

#include <atomic>
#include <mutex>
#include <utility>

// Events of the stand-in outputs, each with the name of the thread it happened on. A std::mutex, so that
// ThreadSanitizer sees the hand-off.
struct AudioOutputLog
{
    std::mutex mutex;
    QStringList events;

    void add(const QString& event)
    {
        std::lock_guard lock(mutex);
        events << event + QLatin1Char('@') + QThread::currentThread()->objectName();
    }
    QStringList take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }
};

class StandInAudioOutput : public AudioPlaybackOutput
{
public:
    // `startedSource`, when given, receives the device of every start and keeps it after a stop, so that
    // a test can pull from it.
    StandInAudioOutput(int rate, AudioOutputLog& log, std::atomic<qint64>& processed,
                       std::atomic<QIODevice*>* startedSource = nullptr)
        : rate(rate)
        , log(log)
        , processed(processed)
        , startedSource(startedSource)
    {
        log.add(QStringLiteral("create %1").arg(rate));
    }
    ~StandInAudioOutput() override { log.add(QStringLiteral("delete %1").arg(rate)); }

    int sampleRate() const override { return rate; }
    void start(QIODevice* device) override
    {
        if (startedSource)
            startedSource->store(device);
        log.add(QStringLiteral("start"));
    }
    void stop() override { log.add(QStringLiteral("stop")); }
    qint64 processedUs() const override { return processed.load(); }

private:
    int rate;
    AudioOutputLog& log;
    std::atomic<qint64>& processed;
    std::atomic<QIODevice*>* startedSource;
};
