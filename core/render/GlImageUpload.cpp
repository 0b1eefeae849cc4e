#include "render/GlImageUpload.h"

#include "render/GlRuntime.h"

#include <QtDebug>

#include <algorithm>

namespace ornik::gl {

namespace {

const char* const kNv12FragmentShader = R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_y;
uniform sampler2D u_uv;
out vec4 fragColor;
// BT.709, limited range: luma 16..235 and chroma 16..240 of 255 expand to full-range RGB.
void main()
{
    float y = (texture(u_y, v_texCoord).r - 16.0 / 255.0) * (255.0 / 219.0);
    vec2 uv = (texture(u_uv, v_texCoord).rg - vec2(128.0 / 255.0)) * (255.0 / 224.0);
    vec3 rgb = vec3(y + 1.5748 * uv.y,
                    y - 0.18732 * uv.x - 0.46812 * uv.y,
                    y + 1.8556 * uv.x);
    fragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
)";

void setLinearClamped(QOpenGLExtraFunctions* f)
{
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Binds the target for a pass that replaces all of it: viewport, blending off, cleared to transparent.
void beginReplacingPass(QOpenGLExtraFunctions* f, GlTarget& target)
{
    target.fbo->bind();
    const QSize size = target.fbo->size();
    f->glViewport(0, 0, size.width(), size.height());
    f->glDisable(GL_BLEND);
    f->glClearColor(0.f, 0.f, 0.f, 0.f);
    f->glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace

GlTexture uploadTexture(QOpenGLExtraFunctions* f, const QImage& image, bool flip)
{
    if (!f || image.isNull())
        return {};
    QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (flip)
        rgba = rgba.mirrored(false, true);
    // Rows are uploaded tightly packed; an image on foreign memory may have padded rows.
    if (rgba.bytesPerLine() != qsizetype(rgba.width()) * 4)
        rgba = rgba.copy();

    GlTexture texture = GlTexture::create(f);
    if (texture.isNull())
        return {};
    setLinearClamped(f);
    f->glTexImage2D(
        GL_TEXTURE_2D, 0, GL_RGBA, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.constBits());
    return texture;
}

bool blitTextureToTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, GLuint texture, GlTarget& target)
{
    QOpenGLShaderProgram* program = runtime.copyProgram();
    if (!f || !program || !target.isValid())
        return false;
    beginReplacingPass(f, target);
    program->bind();
    program->setUniformValue("u_currentTexture", 0);
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, texture);
    runtime.drawQuad();
    f->glBindTexture(GL_TEXTURE_2D, 0);
    program->release();
    target.fbo->release();
    return true;
}

GlTarget promoteImageToTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QImage& image, QSize size)
{
    if (!f)
        return {};
    QImage source;
    if (image.isNull()) {
        source = QImage(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGBA8888);
        source.fill(Qt::transparent);
    } else {
        source = image.convertToFormat(QImage::Format_RGBA8888);
    }
    GlTarget target = runtime.acquireTarget(source.width(), source.height());
    if (!target.isValid())
        return {};

    const GlTexture texture = uploadTexture(f, source, false);
    if (!texture.isNull() && blitTextureToTarget(runtime, f, texture.id(), target))
        return target;
    runtime.releaseTarget(std::move(target));
    return {};
}

GlTarget promoteImageToTargetCached(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QImage& image, QSize size)
{
    if (image.isNull())
        return promoteImageToTarget(runtime, f, image, size);
    if (!f)
        return {};
    // A converted image has a fresh cache key, so its texture could never be found again: it is
    // uploaded for this target only instead of taking a cache entry (a full-canvas title would
    // otherwise fill the cache with textures nobody asks for again).
    if (image.format() != QImage::Format_RGBA8888)
        return promoteImageToTarget(runtime, f, image, size);
    GlTarget target = runtime.acquireTarget(image.width(), image.height());
    if (!target.isValid())
        return {};
    const GLuint texture = runtime.textures().upload(f, image);
    if (texture && blitTextureToTarget(runtime, f, texture, target))
        return target;
    runtime.releaseTarget(std::move(target));
    return {};
}

GlTarget promoteNv12ToTarget(
    GlRuntime& runtime, QOpenGLExtraFunctions* f, const QByteArray& data, int width, int height)
{
    if (!f || width < 1 || height < 1 || width % 2 != 0 || height % 2 != 0)
        return {};
    const qint64 lumaBytes = qint64(width) * height;
    if (data.size() < lumaBytes + lumaBytes / 2)
        return {};

    GlTarget target = runtime.acquireTarget(width, height);
    if (!target.isValid())
        return {};
    if (!drawNv12OverTarget(runtime, f, data, width, height, target)) {
        runtime.releaseTarget(std::move(target));
        return {};
    }
    return target;
}

bool drawNv12OverTarget(
    GlRuntime& runtime, QOpenGLExtraFunctions* f, const QByteArray& data, int width, int height, GlTarget& target)
{
    if (!f || !target.isValid() || width < 1 || height < 1 || width % 2 != 0 || height % 2 != 0)
        return false;
    const qint64 lumaBytes = qint64(width) * height;
    if (data.size() < lumaBytes + lumaBytes / 2)
        return false;
    QOpenGLShaderProgram* program
        = runtime.builtinProgram(QStringLiteral("__nv12__"), kQuadVertexShader, kNv12FragmentShader);
    if (!program)
        return false;

    f->glActiveTexture(GL_TEXTURE0);
    const GlTexture luma = GlTexture::create(f);
    setLinearClamped(f);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, data.constData());
    const GlTexture chroma = GlTexture::create(f);
    setLinearClamped(f);
    f->glTexImage2D(
        GL_TEXTURE_2D, 0, GL_RG8, width / 2, height / 2, 0, GL_RG, GL_UNSIGNED_BYTE, data.constData() + lumaBytes);

    // Every pixel is written, so nothing is cleared first.
    target.fbo->bind();
    f->glViewport(0, 0, target.size.width(), target.size.height());
    f->glDisable(GL_BLEND);
    program->bind();
    program->setUniformValue("u_y", 0);
    program->setUniformValue("u_uv", 1);
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, luma.id());
    f->glActiveTexture(GL_TEXTURE1);
    f->glBindTexture(GL_TEXTURE_2D, chroma.id());
    runtime.drawQuad();
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    program->release();
    target.fbo->release();
    return true;
}

} // namespace ornik::gl
