#pragma once

// A controller on stand-in backends: no sound device, no OpenGL, a test clock and a frame reader that
// answers every read with a grey picture. Header only; include it from tests that link ornik_app and
// run in a QGuiApplication on the offscreen platform.

#include "app/StandInAudioOutput.h"
#include "app/StandInComposer.h"
#include "controller/AppController.h"

#include <QImage>

#include <atomic>
#include <memory>

struct ControllerFixture
{
    std::atomic<qint64> nowNs{1000000000};
    AudioOutputLog log;
    std::atomic<qint64> processedUs{0};
    StandInComposer composer;

    // `library` is not owned and may be null.
    template <typename Controller = AppController>
    std::unique_ptr<Controller> make(AssetLibrary* library = nullptr)
    {
        PlaybackEngine::Seams seams{
            [this] { return nowNs.load(); },
            [this](int rate, QObject*) { return std::make_unique<StandInAudioOutput>(rate, log, processedUs); },
            composer.function()};
        ClipPreviewPlayer::Backends backends{
            [this] { return nowNs.load(); },
            [this](int rate, QObject*) { return std::make_unique<StandInAudioOutput>(rate, log, processedUs); },
            [](const QString&, ornik::TimeUs, int, int) {
                QImage image(64, 36, QImage::Format_RGBA8888);
                image.fill(Qt::gray);
                return image;
            }};
        return std::make_unique<Controller>(library, std::move(seams), std::move(backends));
    }
};
