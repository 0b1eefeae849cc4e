#pragma once

// The timeline sound fixture and the job wait of the beat and waveform tests. Header only; include it
// from tests that link ornik_app.

#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"

#include <QCoreApplication>
#include <QString>
#include <QTest>

// 10 s of 20 ms bursts of 1 kHz every 0.5 s (120 bpm), mono 44.1 kHz.
inline QString clickTrack()
{
    return TestMedia::make(QStringLiteral("beats-click-120bpm-10s.wav"),
                           {"-f", "lavfi", "-i", "aevalsrc='0.8*sin(2*PI*1000*t)*lt(mod(t,0.5),0.02)':s=44100:d=10",
                            "-c:a", "pcm_s16le"});
}

// Waits until the controller's pool workers have returned and their posts are delivered.
inline bool settleJobs(AppController& c)
{
    if (!QTest::qWaitFor([&c] { return AppControllerTestAccess::runningJobs(c) == 0; }, 20000))
        return false;
    QCoreApplication::processEvents();
    return true;
}
