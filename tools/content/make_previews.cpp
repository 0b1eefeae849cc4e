// Writes the pictures of the shipped effects and transitions through the program's own renderer: each
// effect's "thumbnail.png" (the effect on a sample picture) and each transition's "preview_strip.png"
// (eight square cells from progress 0 to 1). Run under a display with OpenGL:
//
//     cmake --build build --target ornik_content_previews
//     xvfb-run -a build/app/ornik_content_previews resources/content
#include "addons/EffectCatalog.h"
#include "addons/TransitionCatalog.h"
#include "model/Effect.h"
#include "model/Transition.h"
#include "render/EffectProcessor.h"
#include "render/GpuEffectExecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

using namespace ornik;

namespace {

constexpr int kThumbnail = 96;
constexpr int kCell = 72;
constexpr int kCells = 8;

// A small landscape: `dusk` gives an orange sky with a low sun, otherwise a blue day with a high one.
QImage samplePicture(int size, bool dusk)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size);
    sky.setColorAt(0, dusk ? QColor(60, 30, 110) : QColor(40, 120, 220));
    sky.setColorAt(0.7, dusk ? QColor(250, 140, 60) : QColor(170, 220, 250));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dusk ? QColor(255, 220, 120) : QColor(255, 250, 210));
    const double sun = size * 0.18;
    painter.drawEllipse(QPointF(size * (dusk ? 0.65 : 0.3), size * (dusk ? 0.55 : 0.25)), sun, sun);
    QPainterPath hills;
    hills.moveTo(0, size * 0.75);
    hills.cubicTo(size * 0.3, size * 0.55, size * 0.6, size * 0.9, size, size * 0.65);
    hills.lineTo(size, size);
    hills.lineTo(0, size);
    hills.closeSubpath();
    painter.setBrush(dusk ? QColor(40, 30, 50) : QColor(40, 140, 70));
    painter.drawPath(hills);
    painter.end();
    return image;
}

// PNG with a palette: the pictures are small and stay small in the repository.
bool savePicture(const QImage& image, const QString& path)
{
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AutoColor).save(path, "PNG");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <content folder>\n", argv[0]);
        return 2;
    }
    const QDir content(QString::fromLocal8Bit(argv[1]));
    if (!GpuEffectExecutor::ensureContext()) {
        std::fprintf(stderr, "no OpenGL\n");
        return 1;
    }
    reloadEffectCatalog({content.filePath(QStringLiteral("effects"))});
    reloadTransitionCatalog({content.filePath(QStringLiteral("transitions"))});

    const QImage sample = samplePicture(kThumbnail, false);
    for (const EffectPresetEntry& entry : effectCatalog()) {
        Effect effect;
        effect.name = entry.displayName;
        effect.catalogId = entry.id;
        const QImage picture = EffectProcessor::applyEffects(sample, {effect}, 250000, {});
        if (!savePicture(picture, QDir(entry.gpuDefinition.packageDir).filePath(QStringLiteral("thumbnail.png"))))
            return 1;
    }

    const QImage from = samplePicture(kCell, false);
    const QImage to = samplePicture(kCell, true);
    const GpuEffectExecutor& gpu = GpuEffectExecutor::instance();
    for (const TransitionPresetEntry& entry : transitionCatalog()) {
        Transition transition;
        transition.kind = entry.id;
        const QMap<QString, QVariant> params = resolvedTransitionParameters(transition, entry);
        QImage strip(kCell * kCells, kCell, QImage::Format_RGBA8888);
        QPainter painter(&strip);
        for (int i = 0; i < kCells; ++i) {
            bool ok = false;
            const QImage cell = gpu.apply(entry.id, entry.gpuDefinition, {from, to}, params, 0, double(i) / (kCells - 1), &ok);
            if (!ok)
                return 1;
            painter.drawImage(i * kCell, 0, cell);
        }
        painter.end();
        if (!savePicture(strip, QDir(entry.gpuDefinition.packageDir).filePath(QStringLiteral("preview_strip.png"))))
            return 1;
    }
    return 0;
}
