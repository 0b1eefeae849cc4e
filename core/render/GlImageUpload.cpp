/*
 * Turns pictures in memory into GL textures and pooled targets. CPU images are converted to
 * RGBA8888, uploaded and stretched over a target with the runtime's copy program, while 4:2:0
 * video frames go up as separate planes and become RGB in a shader while being drawn. The promote
 * functions acquire a target, fill it through one of the two draw functions and give it back to
 * the runtime when that fails. Pixel store, blending and viewport are context state that these
 * functions set and leave set.
 */
#include "render/GlImageUpload.h"

#include "render/GlRuntime.h"

#include <QtDebug>

#include <algorithm>

namespace ornik::gl {

namespace {

// BT.709, limited range: luma 16..235 and chroma 16..240 of 255 expand to full-range RGB. The two
// programs differ only in where U and V are read from (chroma()).
const char* const kYuvToRgbMain = R"(
void main()
{
    float y = (texture(u_y, v_texCoord).r - 16.0 / 255.0) * (255.0 / 219.0);
    vec2 uv = (chroma() - vec2(128.0 / 255.0)) * (255.0 / 224.0);
    vec3 rgb = vec3(y + 1.5748 * uv.y,
                    y - 0.18732 * uv.x - 0.46812 * uv.y,
                    y + 1.8556 * uv.x);
    fragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
)";

// The shared main() follows chroma() because GLSL needs a function declared before its use. Luma
// byte 16 becomes 0 and 235 becomes (235 - 16) / 219 = 1; chroma byte 128 becomes 0, so a grey
// pixel gets equal R, G and B.
const QByteArray kNv12FragmentShader = QByteArray(R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_y;
uniform sampler2D u_uv;
out vec4 fragColor;
vec2 chroma() { return texture(u_uv, v_texCoord).rg; }
)") + kYuvToRgbMain;

const QByteArray kPlanarFragmentShader = QByteArray(R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_y;
uniform sampler2D u_u;
uniform sampler2D u_v;
out vec4 fragColor;
vec2 chroma() { return vec2(texture(u_u, v_texCoord).r, texture(u_v, v_texCoord).r); }
)") + kYuvToRgbMain;

// Acts on the texture bound to the active unit. The filter has to be set because GL's default
// minifying filter wants mipmaps, and with level 0 alone the texture would be incomplete.
void setLinearClamped(QOpenGLExtraFunctions* f)
{
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are read without padding. With GL's default alignment of 4, a plane 6 bytes wide would
    // be read as 8 bytes a row and come out skewed.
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

// One plane as a texture of single bytes (GL_R8) or byte pairs (GL_RG8), bound to the current unit.
GlTexture uploadPlane(QOpenGLExtraFunctions* f, const char* bytes, int width, int height, bool pairs)
{
    // The plane ends up on whichever unit the caller made active, so the caller selects the unit
    // first.
    GlTexture texture = GlTexture::create(f);
    setLinearClamped(f);
    f->glTexImage2D(GL_TEXTURE_2D, 0, pairs ? GL_RG8 : GL_R8, width, height, 0, pairs ? GL_RG : GL_RED,
                    GL_UNSIGNED_BYTE, bytes);
    return texture;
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
    // GL copies the pixels during this call, so the local image may go away afterwards.
    f->glTexImage2D(
        GL_TEXTURE_2D, 0, GL_RGBA, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.constBits());
    return texture;
}

bool blitTextureToTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, GLuint texture, GlTarget& target)
{
    // The checks come before the pass begins, so a false result leaves the target's old content in
    // place.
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
        // A size of zero or less is raised to 1 x 1, so there is still a target to return.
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
    // A failed upload or draw must hand the target back here, since the caller sees only an empty
    // one.
    runtime.releaseTarget(std::move(target));
    return {};
}

GlTarget promoteImageToTargetCached(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QImage& image, QSize size)
{
    // A null image has no pixels to cache, so the uncached path makes the transparent target.
    if (image.isNull())
        return promoteImageToTarget(runtime, f, image, size);
    if (!f)
        return {};
    GlTarget target = runtime.acquireTarget(image.width(), image.height());
    if (!target.isValid())
        return {};
    // A plain GL name, not an owning GlTexture: the cache keeps the texture, and it must not be
    // deleted here.
    const GLuint texture = runtime.textures().upload(f, image);
    if (texture && blitTextureToTarget(runtime, f, texture, target))
        return target;
    runtime.releaseTarget(std::move(target));
    return {};
}

GlTarget promoteNv12ToTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QByteArray& data, int width,
                             int height, ornik::Nv12Frame::Layout layout)
{
    // The same checks as in drawNv12OverTarget, made early so that no target is acquired for a
    // frame that would be refused.
    if (!f || width < 1 || height < 1 || width % 2 != 0 || height % 2 != 0)
        return {};
    const qint64 lumaBytes = qint64(width) * height;
    if (data.size() < lumaBytes + lumaBytes / 2)
        return {};

    GlTarget target = runtime.acquireTarget(width, height);
    if (!target.isValid())
        return {};
    if (!drawNv12OverTarget(runtime, f, data, width, height, target, layout)) {
        runtime.releaseTarget(std::move(target));
        return {};
    }
    return target;
}

bool drawNv12OverTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QByteArray& data, int width, int height,
                        GlTarget& target, ornik::Nv12Frame::Layout layout)
{
    if (!f || !target.isValid() || width < 1 || height < 1 || width % 2 != 0 || height % 2 != 0)
        return false;
    // Widened before multiplying, as a large width times height can exceed an int. Two bytes of
    // chroma go with every four of luma: a 4 x 2 frame has 8 luma bytes and needs 8 + 4 = 12.
    const qint64 lumaBytes = qint64(width) * height;
    if (data.size() < lumaBytes + lumaBytes / 2)
        return false;
    const bool planar = layout == ornik::Nv12Frame::Layout::Planar;
    QOpenGLShaderProgram* program = planar
        ? runtime.builtinProgram(QStringLiteral("__yuv420p__"), kQuadVertexShader, kPlanarFragmentShader.constData())
        : runtime.builtinProgram(QStringLiteral("__nv12__"), kQuadVertexShader, kNv12FragmentShader.constData());
    if (!program)
        return false;

    const char* bytes = data.constData();
    f->glActiveTexture(GL_TEXTURE0);
    // Each plane stays bound to the unit it was uploaded on, and the draw below samples it there.
    // The owning handles must therefore live until the quad is drawn.
    const GlTexture luma = uploadPlane(f, bytes, width, height, false);
    f->glActiveTexture(GL_TEXTURE1);
    // Unit 1 gets U and V as byte pairs for NV12, or the U plane alone for planar data. In a
    // planar 4 x 2 frame U starts at byte 8 and V at 8 + 8 / 4 = 10.
    const GlTexture first = uploadPlane(f, bytes + lumaBytes, width / 2, height / 2, !planar);
    GlTexture second;
    if (planar) {
        f->glActiveTexture(GL_TEXTURE2);
        second = uploadPlane(f, bytes + lumaBytes + lumaBytes / 4, width / 2, height / 2, false);
    }

    // Every pixel is written, so nothing is cleared first.
    target.fbo->bind();
    // The viewport takes the target's size, not the frame's; this is what scales the picture.
    f->glViewport(0, 0, target.size.width(), target.size.height());
    f->glDisable(GL_BLEND);
    program->bind();
    program->setUniformValue("u_y", 0);
    if (planar) {
        program->setUniformValue("u_u", 1);
        program->setUniformValue("u_v", 2);
    } else {
        program->setUniformValue("u_uv", 1);
    }
    runtime.drawQuad();
    // Counts down so that unit 0 is the active one afterwards.
    for (int unit = planar ? 2 : 1; unit >= 0; --unit) {
        f->glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        f->glBindTexture(GL_TEXTURE_2D, 0);
    }
    program->release();
    target.fbo->release();
    return true;
}

} // namespace ornik::gl
