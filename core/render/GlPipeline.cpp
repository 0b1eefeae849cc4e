/*
 * Runs a multi-pass shader effect over source pictures and returns the result as a pooled target.
 * runPipeline fetches the compiled passes, acquires the effect's intermediate buffers and a
 * canvas, then draws one quad per pass, with each input on its own texture unit.
 * setPackageUniforms supplies the time, size and progress values and the effect's parameters, and
 * the pass loop then corrects what depends on the inputs. Buffers go back to the runtime on
 * success and failure alike; the canvas goes to the caller only when some pass has drawn it.
 */
#include "render/GlPipeline.h"

#include "addons/GpuEffectDefinition.h"
#include "render/GlImageUpload.h"
#include "render/GlRuntime.h"
#include "model/ValueRange.h"

#include <QColor>
#include <QOpenGLShaderProgram>
#include <QtDebug>

#include <cmath>
#include <utility>

namespace ornik::gl {

namespace {

// Names the pipeline sets itself. A parameter with such a name is skipped, or it would overwrite a
// sampler's unit or a built-in value; the prefix test covers every numbered sampler that
// samplerName() makes.
bool isReservedUniform(const QString& name)
{
    static const char* const kReserved[] = { "u_resolution", "u_time", "u_timeUs", "u_frameIndex", "u_currentTexture",
        "u_progress", "u_fromTexture", "u_toTexture", "u_renderScale" };
    if (name.startsWith(QLatin1String("u_texture")))
        return true;
    for (const char* reserved : kReserved) {
        if (name == QLatin1String(reserved))
            return true;
    }
    return false;
}

// Codes are shared between the two parameters: "right" as a position and "add" as a blend mode
// both give 1. Text not listed here gives 0.
float modeCode(const QString& text)
{
    if (text == QLatin1String("right") || text == QLatin1String("add"))
        return 1.f;
    if (text == QLatin1String("top") || text == QLatin1String("screen"))
        return 2.f;
    if (text == QLatin1String("bottom"))
        return 3.f;
    if (text == QLatin1String("random"))
        return 4.f;
    return 0.f;
}

// Apart from colours, every value is sent as a single float, so the shader has to declare such a
// parameter as float; GL rejects a float sent to an int uniform.
void setParameterUniform(QOpenGLShaderProgram* program, int location, const QString& name, const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool) {
        program->setUniformValue(location, value.toBool() ? 1.f : 0.f);
        return;
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // A colour fills a vec3 with components from 0 to 1, so "#ff0000" arrives as (1, 0, 0).
        // Its alpha is not passed on.
        if (text.startsWith(QLatin1Char('#'))) {
            const QColor colour = QColor::fromString(text);
            program->setUniformValue(location, float(colour.redF()), float(colour.greenF()), float(colour.blueF()));
        } else if (name == QLatin1String("position") || name == QLatin1String("blendMode")) {
            program->setUniformValue(location, modeCode(text));
        } else {
            // Numbers held as text are parsed, "0.25" giving 0.25; text that is no number gives 0.
            program->setUniformValue(location, finiteFloat(text.toDouble()));
        }
        return;
    }
    program->setUniformValue(location, finiteFloat(value.toDouble()));
}

// Uniform name of the sampler on texture unit `unit`.
QByteArray samplerName(int unit)
{
    return unit == 0 ? QByteArrayLiteral("u_currentTexture") : "u_texture" + QByteArray::number(unit);
}

// Linear search for the first match. The pointer refers into the vector and is valid only until an
// element is added.
template <typename Value> Value* findById(std::vector<std::pair<QString, Value>>& held, const QString& id)
{
    for (auto& [heldId, value] : held) {
        if (heldId == id)
            return &value;
    }
    return nullptr;
}

} // namespace

// The program must already be bound, since uniforms go to the current one.
void setPackageUniforms(QOpenGLShaderProgram* program, const QMap<QString, QVariant>& parameters, QSize size,
    qint64 timeUs, double progress, double renderScale)
{
    if (!program)
        return;
    const float timeSeconds = float(timeUs) / 1000000.f;
    // NaN needs its own test: it compares false with both bounds, so clamp would let it through.
    const float clampedProgress = std::isnan(progress) ? 0.f : float(std::clamp(progress, 0.0, 1.0));
    program->setUniformValue("u_currentTexture", 0);
    program->setUniformValue("u_resolution", float(size.width()), float(size.height()));
    program->setUniformValue("u_time", timeSeconds);
    // Counts at a fixed 30 per second: 1.5 s gives index 45. Floor keeps times just before zero at
    // -1 instead of rounding them up to 0.
    program->setUniformValue("u_frameIndex", int(std::floor(timeSeconds * 30.f)));
    program->setUniformValue("u_timeUs", float(timeUs));
    program->setUniformValue("u_progress", clampedProgress);
    program->setUniformValue("u_renderScale", float(renderScale > 0.0 && std::isfinite(renderScale) ? renderScale : 1.0));

    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (isReservedUniform(it.key()))
            continue;
        // The location is negative when the shader does not use the name, so an effect may have
        // parameters that a given pass ignores.
        const int location = program->uniformLocation(it.key());
        if (location >= 0)
            setParameterUniform(program, location, it.key(), it.value());
    }
}

GlTarget runPipeline(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QString& id,
    const ornik::GpuEffectDefinition& definition, const std::vector<const GlTarget*>& sources,
    const QMap<QString, QVariant>& parameters, qint64 timeUs, double progress, QSize size, double renderScale)
{
    if (!f)
        return {};
    CompiledEffect* compiled = runtime.compile(id, definition);
    // The loop below indexes the compiled passes by the definition's pass number, so the two
    // counts must agree.
    if (!compiled || !compiled->valid || compiled->passes.size() != size_t(definition.passes.size())) {
        qWarning("GlRuntime: pass failed for %s — passthrough", qPrintable(id));
        return {};
    }

    std::vector<std::pair<QString, GlTarget>> buffers;
    std::vector<std::pair<QString, GLuint>> textures;
    // Declared ahead of the lambda, which captures it by reference and may run before the canvas
    // has been acquired.
    GlTarget canvas;
    bool canvasWritten = false;

    // Everything made so far goes back to the pool; the caller gets an empty target.
    const auto fail = [&] {
        for (auto& [bufferId, buffer] : buffers)
            runtime.releaseTarget(std::move(buffer));
        qWarning("GlRuntime: pass failed for %s — passthrough", qPrintable(id));
        runtime.releaseTarget(std::move(canvas));
        return GlTarget();
    };

    buffers.reserve(size_t(definition.buffers.size()));
    for (const ornik::GpuEffectBufferSpec& spec : definition.buffers) {
        if (findById(buffers, spec.id))
            continue; // the first spec of an id holds
        // Buffer sizes follow the output size: at 1920 x 1080 a scale of 0.5 gives 960 x 540. The
        // lower bound of 1 keeps a tiny scale from rounding to an empty framebuffer.
        const int width = std::max(1, int(std::lround(size.width() * spec.scale)));
        const int height = std::max(1, int(std::lround(size.height() * spec.scale)));
        GlTarget buffer = runtime.acquireTarget(width, height);
        if (!buffer.isValid()) {
            qWarning("GlRuntime: FBO alloc failed for buffer %s", qPrintable(spec.id));
            return fail();
        }
        buffers.emplace_back(spec.id, std::move(buffer));
    }

    textures.reserve(size_t(definition.textures.size()));
    for (const ornik::GpuEffectTextureSpec& spec : definition.textures) {
        if (!findById(textures, spec.id))
            textures.emplace_back(spec.id, runtime.textures().packageTexture(f, spec.path));
    }

    canvas = runtime.acquireTarget(size.width(), size.height());
    if (!canvas.isValid()) {
        qWarning("GlRuntime: canvas FBO alloc failed");
        return fail();
    }

    const ornik::GpuEffectPassInput defaultInput;
    for (qsizetype p = 0; p < definition.passes.size(); ++p) {
        const ornik::GpuEffectPass& pass = definition.passes.at(p);
        QOpenGLShaderProgram* program = compiled->passes[size_t(p)].program.get();

        GlTarget* output = &canvas;
        // An output buffer id that no spec declares fails the whole effect.
        if (pass.outputKind != ornik::GpuEffectPass::OutputKind::FinalImage) {
            output = findById(buffers, pass.outputBufferId);
            if (!output)
                return fail();
        }

        // The output is cleared on every pass, so a second pass into the same buffer or the canvas
        // replaces the first instead of adding to it.
        output->fbo->bind();
        f->glViewport(0, 0, output->size.width(), output->size.height());
        f->glDisable(GL_BLEND);
        f->glClearColor(0.f, 0.f, 0.f, 0.f);
        f->glClear(GL_COLOR_BUFFER_BIT);
        program->bind();
        setPackageUniforms(program, parameters, size, timeUs, progress, renderScale);

        // A pass without inputs is run as if it had one default-constructed input on unit 0.
        const int inputCount = pass.inputs.isEmpty() ? 1 : int(pass.inputs.size());
        QSize resolution = size;
        int fromUnit = -1;
        int toUnit = -1;
        bool inputsResolved = true;
        for (int unit = 0; unit < inputCount; ++unit) {
            const ornik::GpuEffectPassInput& input = pass.inputs.isEmpty() ? defaultInput : pass.inputs.at(unit);
            GLuint texture = 0;
            switch (input.kind) {
            case ornik::GpuEffectPassInput::Kind::Buffer:
                if (const GlTarget* buffer = findById(buffers, input.bufferId)) {
                    texture = buffer->texture();
                    // Only the input on unit 0 decides the resolution the shader is told.
                    if (unit == 0)
                        resolution = buffer->size;
                } else {
                    inputsResolved = false;
                }
                break;
            case ornik::GpuEffectPassInput::Kind::Texture:
                // An unknown texture id leaves 0 and the pass still draws, whereas an unknown
                // buffer id ends the effect.
                if (const GLuint* held = findById(textures, input.textureId))
                    texture = *held;
                break;
            case ornik::GpuEffectPassInput::Kind::SourceTexture: {
                const int index = input.sourceIndex;
                const GlTarget* source = nullptr;
                // An index outside the list falls back to the first source: with one source, index
                // 1 reads source 0. The from and to units below still go by the index asked for.
                if (index >= 0 && size_t(index) < sources.size())
                    source = sources[size_t(index)];
                else if (!sources.empty())
                    source = sources.front();
                texture = source ? source->texture() : 0;
                if (index == 0)
                    fromUnit = unit;
                else if (index == 1)
                    toUnit = unit;
                break;
            }
            default:
                break;
            }
            if (!inputsResolved)
                break;
            f->glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            f->glBindTexture(GL_TEXTURE_2D, texture);
            // Pooled framebuffers keep the filtering of their last use: every picture is read alike.
            if (texture && input.kind != ornik::GpuEffectPassInput::Kind::Texture) {
                f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            }
            program->setUniformValue(samplerName(unit).constData(), unit);
        }

        if (inputsResolved) {
            if (fromUnit >= 0)
                program->setUniformValue("u_fromTexture", fromUnit);
            if (toUnit >= 0)
                program->setUniformValue("u_toTexture", toUnit);
            // Replaces the value from setPackageUniforms. A pass reading a 960 x 540 buffer on
            // unit 0 gets that size even when it draws to a 1920 x 1080 canvas, so texel steps
            // match the picture being sampled.
            program->setUniformValue("u_resolution", float(resolution.width()), float(resolution.height()));
            runtime.drawQuad();
        }

        // Leave no pass texture bound, so a later pass may write any of them.
        for (int unit = inputCount - 1; unit >= 0; --unit) {
            f->glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            f->glBindTexture(GL_TEXTURE_2D, 0);
        }
        program->release();
        output->fbo->release();
        // Checked only after the program and framebuffer are released, so no target goes back to
        // the pool while still bound.
        if (!inputsResolved)
            return fail();
        if (output == &canvas)
            canvasWritten = true;
    }

    // No pass drew the canvas: its framebuffer would show whatever it last held.
    if (!canvasWritten)
        return fail();
    // The buffers are needed only between passes; the canvas leaves with the caller, who has to
    // release it.
    for (auto& [bufferId, buffer] : buffers)
        runtime.releaseTarget(std::move(buffer));
    return canvas;
}

} // namespace ornik::gl
