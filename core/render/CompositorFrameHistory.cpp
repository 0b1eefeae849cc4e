/*
 * Blends a clip's current frame with its earlier ones, trying the GPU executor first and falling
 * back to QPainter when that is unavailable or returns a null image. The painter path starts a
 * canvas from the oldest usable frame and draws the newer ones over it, so the current frame ends
 * on top. Nothing is kept between calls.
 */
#include "render/CompositorFrameHistory.h"

#include "render/GpuEffectExecutor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ornik {

CompositorFrameHistory::EchoBlendMode CompositorFrameHistory::parseEchoBlendMode(const QString& text)
{
    const QString mode = text.trimmed().toLower();
    if (mode == QLatin1String("add"))
        return EchoBlendMode::Add;
    if (mode == QLatin1String("screen"))
        return EchoBlendMode::Screen;
    return EchoBlendMode::Normal;
}

QImage CompositorFrameHistory::applyTimeEcho(const QList<QImage>& frames, double decay, EchoBlendMode mode)
{
    if (frames.isEmpty())
        return {};
    GpuEffectExecutor& executor = GpuEffectExecutor::instance();
    if (executor.isAvailable()) {
        QImage blended = executor.blendTimeEcho(frames, decay, int(mode));
        if (!blended.isNull())
            return blended;
    }

    const double d = std::clamp(decay, 0.0, 1.0);
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    if (mode == EchoBlendMode::Add)
        composition = QPainter::CompositionMode_Plus;
    else if (mode == EchoBlendMode::Screen)
        composition = QPainter::CompositionMode_Screen;

    QImage canvas;
    // Runs from oldest to newest because the drawing order decides what covers what. With decay
    // 0.5, frame 1 is drawn at opacity 0.5 and frame 0 at 1.0.
    for (qsizetype k = frames.size() - 1; k >= 0; --k) {
        const QImage img = frames.at(k).convertToFormat(QImage::Format_RGBA8888);
        if (img.isNull())
            continue;
        const double weight = k == 0 ? 1.0 : std::pow(d, double(k));
        // With decay 0 this drops each frame but the newest, whose weight is fixed at 1.
        if (weight <= 0.0)
            continue;
        if (canvas.isNull()) {
            canvas = img;
            continue;
        }
        if (img.size() != canvas.size())
            continue;
        QPainter painter(&canvas);
        painter.setOpacity(std::clamp(weight, 0.0, 1.0));
        painter.setCompositionMode(composition);
        painter.drawImage(0, 0, img);
    }
    return canvas;
}

} // namespace ornik
