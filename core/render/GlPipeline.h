#pragma once

#include "render/GlTarget.h"

#include <QMap>
#include <QOpenGLExtraFunctions>
#include <QSize>
#include <QString>
#include <QVariant>

#include <vector>

class QOpenGLShaderProgram;

namespace ornik {
struct GpuEffectDefinition;
}

// The fragment-shader passes of effect and transition packages.
// Thread: GL thread only, inside GlRuntime::exec; f is the runtime's functions() table.
namespace ornik::gl {

class GlRuntime;

// Sets the standard uniforms (u_currentTexture 0, u_resolution = size, u_time in seconds, u_frameIndex at
// 30 per second, u_timeUs, u_progress clamped to 0..1 with NaN as 0, u_renderScale = renderScale, 1 when
// it is not a positive number), then every parameter that is a
// uniform of the program and not a reserved name (the standard uniforms, u_fromTexture, u_toTexture and
// anything beginning with "u_texture"). u_renderScale is the number of pixels of the pictures the passes
// draw per pixel of the project's frame: a shader multiplies a length given in project pixels by it, so
// a reduced preview render looks like the full-size export. Booleans become 1 or 0, "#rrggbb" texts a vec3 colour, the texts
// of "position" and "blendMode" a mode code, other texts and values a float. The program is bound.
void setPackageUniforms(QOpenGLShaderProgram* program, const QMap<QString, QVariant>& parameters, QSize size,
    qint64 timeUs, double progress, double renderScale = 1.0);

// Runs the passes of the definition, compiled under `id`, over the sources: input i of a pass is bound to
// texture unit i, intermediate buffers and the canvas come from the runtime's pool and every intermediate
// buffer goes back to it. Returns the canvas of `size` as drawn by the passes that write it; the caller
// owns it and hands it back with releaseTarget. An empty target when anything fails (a pass does not
// build, a framebuffer cannot be made, a pass names an undefined buffer, no pass writes the canvas): the
// caller then uses its input unchanged. The sources are read only; a null source reads as texture 0.
GlTarget runPipeline(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QString& id,
    const ornik::GpuEffectDefinition& definition, const std::vector<const GlTarget*>& sources,
    const QMap<QString, QVariant>& parameters, qint64 timeUs, double progress, QSize size, double renderScale = 1.0);

} // namespace ornik::gl
