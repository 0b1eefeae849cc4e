#pragma once

// A playback output for tests: it never pulls by itself and reports the processed time the test sets.
// Header only; include it from tests that link ornik_app.

#include "playback/AudioPlaybackOutput.h"

#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <utility>

// Events of the stand-in outputs, each with the name of the thread it happened on.
struct AudioOutputLog
{
    QMutex mutex;
    QStringList events;

    void add(const QString& event)
    {
        QMutexLocker lock(&mutex);
        events << event + QLatin1Char('@') + QThread::currentThread()->objectName();
    }
    QStringList take()
    {
        QMutexLocker lock(&mutex);
        return std::exchange(events, {});
    }
};

class StandInAudioOutput : public AudioPlaybackOutput
{
public:
    StandInAudioOutput(int rate, AudioOutputLog& log, std::atomic<qint64>& processed)
        : rate(rate)
        , log(log)
        , processed(processed)
    {
        log.add(QStringLiteral("create %1").arg(rate));
    }
    ~StandInAudioOutput() override { log.add(QStringLiteral("delete %1").arg(rate)); }

    int sampleRate() const override { return rate; }
    void start(QIODevice* device) override
    {
        source = device;
        log.add(QStringLiteral("start"));
    }
    void stop() override
    {
        source = nullptr;
        log.add(QStringLiteral("stop"));
    }
    qint64 processedUs() const override { return processed.load(); }

    QIODevice* source = nullptr; // the device being pulled from while started

private:
    int rate;
    AudioOutputLog& log;
    std::atomic<qint64>& processed;
};
