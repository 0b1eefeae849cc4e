#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace ornik {

struct EffectPresetEntry;
struct GpuEffectDefinition;

// Runs GPU effect passes and the time-echo blend over CPU images: pictures go up, the work runs on the GL
// thread inside GlRuntime::exec, pictures come back as RGBA8888. Stateless; any thread but the GL thread,
// the caller blocks while the GL thread works. Failures are warnings prefixed "GpuEffectExecutor: " and
// never reach the user: a failed effect gives back its input.
class GpuEffectExecutor
{
public:
    // One GPU effect of a chain.
    struct ChainStep
    {
        QString id; // catalog id, also the program-cache id
        const ornik::GpuEffectDefinition* definition = nullptr; // owned by the effect catalog
        QMap<QString, QVariant> params; // resolved, face uniforms included
    };

    static GpuEffectExecutor& instance();

    // Whether the GL runtime works; starts it on first use.
    static bool ensureContext();
    bool isAvailable() const { return ensureContext(); }
    // GL objects belong to the GL runtime: nothing to release.
    void releaseGl() { }

    // The image after every step in order, uploaded once and read back once; a step without a valid
    // definition, or whose passes fail, is skipped. The image itself when there is nothing to do or no GPU.
    // The passes get `renderScale` as u_renderScale.
    QImage applyChain(const QList<ChainStep>& steps, const QImage& image, qint64 timeUs, double renderScale = 1.0) const;

    // One effect over the inputs (input k is source k of the pipeline, a null input a transparent picture),
    // at the size of the first. *ok (when given) tells whether it ran; otherwise the first input comes back.
    QImage apply(const QString& id, const ornik::GpuEffectDefinition& definition, const QList<QImage>& inputs,
        const QMap<QString, QVariant>& params, qint64 timeUs, double progress, bool* ok = nullptr) const;
    // A GPU entry over one image at progress 0; any other entry gives the image unchanged.
    QImage apply(const ornik::EffectPresetEntry& entry, const QImage& image, const QMap<QString, QVariant>& params,
        qint64 timeUs) const;

    // The time-echo blend of frames (index 0 the newest) on the GPU: the oldest usable frame is the base at
    // full strength, each newer frame k is laid over it at weight decay^k (1 for k = 0) with blendMode 1
    // add, 2 screen, anything else normal. Frames of another size than the base are skipped. A null image
    // when there is no frame, no GPU or a framebuffer cannot be made.
    QImage blendTimeEcho(const QList<QImage>& frames, double decay, int blendMode) const;
};

} // namespace ornik
