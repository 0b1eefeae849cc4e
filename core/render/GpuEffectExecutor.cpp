/*
 * Moves CPU pictures through the GL runtime and back: the calling thread checks its arguments and
 * starts the runtime, then hands a lambda to the runtime's exec, which uploads, draws and reads
 * back. Results travel out through locals captured by reference, which works because exec returns
 * only after the lambda has run. Each result starts as the value to give back on failure and is
 * replaced only after a successful read-back. Every framebuffer taken from the runtime's pool has
 * to be released on every way out, the early returns included.
 */
#include "render/GpuEffectExecutor.h"

#include "addons/EffectPresetEntry.h"
#include "addons/GpuEffectDefinition.h"
#include "render/GlImageUpload.h"
#include "render/GlPipeline.h"
#include "render/GlRuntime.h"

#include <QOpenGLShaderProgram>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ornik {

using ornik::gl::GlRuntime;
using ornik::gl::GlTarget;

namespace {

// Lays the newer frame over the accumulated one, with the frame's weight multiplied into its alpha
// as a. The mode arrives as a float, so it is tested halfway between whole numbers. With base 0.5,
// over 0.5 and a 0.5, normal gives 0.5, add 0.75 and screen 1 - 0.5 * 0.75 = 0.625.
const char* const kTimeEchoBlendShader = R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_currentTexture;
uniform sampler2D u_texture1;
uniform float opacity;
uniform float blendMode;
out vec4 fragColor;
void main()
{
    vec4 over = texture(u_currentTexture, v_texCoord);
    vec4 base = texture(u_texture1, v_texCoord);
    float a = clamp(opacity, 0.0, 1.0) * over.a;
    vec3 rgb;
    if (blendMode > 1.5)
        rgb = vec3(1.0) - (vec3(1.0) - base.rgb) * (vec3(1.0) - a * over.rgb);
    else if (blendMode > 0.5)
        rgb = base.rgb + a * over.rgb;
    else
        rgb = mix(base.rgb, over.rgb, a);
    fragColor = vec4(clamp(rgb, 0.0, 1.0), clamp(base.a + a, 0.0, 1.0));
}
)";

// The target's picture as RGBA8888 with its top row first, scaled to `size` when it differs.
QImage readBack(const GlTarget& target, QSize size)
{
    // Qt takes the pixels it reads as premultiplied.
    QImage image = target.fbo->toImage(false).convertToFormat(QImage::Format_RGBA8888);
    // A null image is passed on unscaled, so callers can tell a failed read-back by isNull().
    if (!image.isNull() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

GpuEffectExecutor& GpuEffectExecutor::instance()
{
    static GpuEffectExecutor executor;
    return executor;
}

bool GpuEffectExecutor::ensureContext()
{
    GlRuntime* rt = ornik::gl::runtime();
    return rt && rt->available();
}

QImage GpuEffectExecutor::applyChain(
    const QList<ChainStep>& steps, const QImage& image, qint64 timeUs, double renderScale) const
{
    // The argument tests come before ensureContext(), so a call with nothing to do does not start
    // the GL runtime.
    if (image.isNull() || steps.isEmpty() || !ensureContext())
        return image;
    GlRuntime* rt = ornik::gl::runtime();
    QImage result = image;
    rt->exec([&] {
        QOpenGLExtraFunctions* f = rt->functions();
        const QSize size = image.size();
        GlTarget target = ornik::gl::promoteImageToTarget(*rt, f, image, size);
        if (!target.isValid()) {
            rt->releaseTarget(std::move(target));
            return;
        }
        // One target holds the picture so far. A step that is skipped or fails leaves it alone, so
        // the next step reads the last good result.
        for (const ChainStep& step : steps) {
            if (!step.definition || !step.definition->valid)
                continue;
            GlTarget out = ornik::gl::runPipeline(
                *rt, f, step.id, *step.definition, { &target }, step.params, timeUs, 0.0, size, renderScale);
            if (!out.isValid()) {
                rt->releaseTarget(std::move(out));
                continue;
            }
            // The old target goes back to the pool only now, since the pipeline was reading from
            // it and a failed step would still need it.
            rt->releaseTarget(std::move(target));
            target = std::move(out);
        }
        const QImage picture = readBack(target, size);
        if (!picture.isNull())
            result = picture;
        rt->releaseTarget(std::move(target));
    });
    return result;
}

QImage GpuEffectExecutor::apply(const QString& id, const ornik::GpuEffectDefinition& definition,
    const QList<QImage>& inputs, const QMap<QString, QVariant>& params, qint64 timeUs, double progress,
    bool* ok) const
{
    // Cleared first, so that every early return reports failure without setting it again.
    if (ok)
        *ok = false;
    const QImage first = inputs.isEmpty() ? QImage() : inputs.first();
    if (first.isNull() || !definition.valid || !ensureContext())
        return first;
    GlRuntime* rt = ornik::gl::runtime();
    QImage result = first;
    bool success = false;
    rt->exec([&] {
        QOpenGLExtraFunctions* f = rt->functions();
        const QSize size = first.size();
        std::vector<GlTarget> targets;
        targets.reserve(size_t(inputs.size()));
        const auto releaseAll = [&] {
            for (GlTarget& target : targets)
                rt->releaseTarget(std::move(target));
        };
        for (const QImage& input : inputs) {
            GlTarget target = ornik::gl::promoteImageToTarget(*rt, f, input, size);
            if (!target.isValid()) {
                qWarning("GpuEffectExecutor: source FBO promote failed for %s", qPrintable(id));
                rt->releaseTarget(std::move(target));
                releaseAll();
                return;
            }
            targets.push_back(std::move(target));
        }
        // Pointers are collected only once targets is complete, because they point into that
        // vector. Their order is the input order, which decides the source number in the pipeline.
        std::vector<const GlTarget*> sources;
        sources.reserve(targets.size());
        for (const GlTarget& target : targets)
            sources.push_back(&target);
        GlTarget out = ornik::gl::runPipeline(*rt, f, id, definition, sources, params, timeUs, progress, size);
        if (out.isValid()) {
            // The pixels must be read before out returns to the pool, where another draw may reuse
            // it.
            const QImage picture = readBack(out, size);
            if (!picture.isNull()) {
                result = picture;
                success = true;
            }
        }
        rt->releaseTarget(std::move(out));
        releaseAll();
    });
    if (ok)
        *ok = success;
    return result;
}

QImage GpuEffectExecutor::apply(const ornik::EffectPresetEntry& entry, const QImage& image,
    const QMap<QString, QVariant>& params, qint64 timeUs) const
{
    if (!entry.isGpu)
        return image;
    // Without an ok pointer, a failure shows only as the image coming back unchanged.
    return apply(entry.id, entry.gpuDefinition, { image }, params, timeUs, 0.0, nullptr);
}

QImage GpuEffectExecutor::blendTimeEcho(const QList<QImage>& frames, double decay, int blendMode) const
{
    if (frames.isEmpty() || !ensureContext())
        return {};
    GlRuntime* rt = ornik::gl::runtime();
    QImage result;
    rt->exec([&] {
        QOpenGLExtraFunctions* f = rt->functions();
        QOpenGLShaderProgram* program = rt->builtinProgram(
            QStringLiteral("__time_echo_blend__"), ornik::gl::kQuadVertexShader, kTimeEchoBlendShader);
        if (!program || !f)
            return;
        const double d = std::clamp(decay, 0.0, 1.0);
        // Modes other than 1 and 2 become 0, the shader's normal branch.
        const float mode = blendMode == 1 || blendMode == 2 ? float(blendMode) : 0.f;
        GlTarget acc;
        // Runs from the oldest frame to the newest, because each frame is laid over the result of
        // the older ones. With three frames and decay 0.5, frame 2 is the base, frame 1 is blended
        // at 0.5 and frame 0 at 1.
        for (qsizetype k = frames.size() - 1; k >= 0; --k) {
            const QImage img = frames.at(k).convertToFormat(QImage::Format_RGBA8888);
            if (img.isNull())
                continue;
            // The exponent is the frame's index in the list, so skipped frames do not change the
            // weights of the others.
            const double weight = k == 0 ? 1.0 : std::pow(d, double(k));
            if (acc.isEmpty()) {
                // The oldest usable frame enters at full strength, whatever its weight.
                acc = ornik::gl::promoteImageToTarget(*rt, f, img, img.size());
                if (!acc.isValid()) {
                    rt->releaseTarget(std::move(acc));
                    return;
                }
                continue;
            }
            // The base fixes the size of the result, and later frames are not scaled to fit it.
            if (img.size() != acc.size)
                continue;
            const ornik::gl::GlTexture upload = ornik::gl::uploadTexture(f, img, false);
            // A second target is needed because GL leaves sampling a texture undefined while it is
            // being drawn into.
            GlTarget out = rt->acquireTarget(img.width(), img.height());
            if (upload.isNull() || !out.isValid()) {
                // Giving up here leaves result null, so the caller gets no partly blended picture.
                rt->releaseTarget(std::move(out));
                rt->releaseTarget(std::move(acc));
                return;
            }
            out.fbo->bind();
            f->glViewport(0, 0, img.width(), img.height());
            // The shader already mixes both pictures, so fixed-function blending would apply alpha
            // a second time.
            f->glDisable(GL_BLEND);
            f->glClearColor(0.f, 0.f, 0.f, 0.f);
            f->glClear(GL_COLOR_BUFFER_BIT);
            program->bind();
            f->glActiveTexture(GL_TEXTURE0);
            f->glBindTexture(GL_TEXTURE_2D, upload.id());
            f->glActiveTexture(GL_TEXTURE1);
            f->glBindTexture(GL_TEXTURE_2D, acc.texture());
            program->setUniformValue("u_currentTexture", 0);
            program->setUniformValue("u_texture1", 1);
            program->setUniformValue("opacity", float(weight));
            program->setUniformValue("blendMode", mode);
            rt->drawQuad();
            // Unit 1 is cleared before acc returns to the pool, and unit 0 is left as the active
            // unit.
            f->glBindTexture(GL_TEXTURE_2D, 0);
            f->glActiveTexture(GL_TEXTURE0);
            f->glBindTexture(GL_TEXTURE_2D, 0);
            program->release();
            rt->releaseTarget(std::move(acc));
            acc = std::move(out);
        }
        // If no frame was usable, acc is still empty here and result stays null.
        if (acc.isValid())
            result = readBack(acc, acc.size);
        rt->releaseTarget(std::move(acc));
    });
    return result;
}

} // namespace ornik
