#include "render/GpuCompositor.h"

#include "media/Nv12Frame.h"
#include "render/GlImageUpload.h"
#include "render/GlPipeline.h"
#include "render/GlRuntime.h"
#include "render/MaskApplier.h"

#include <QHash>
#include <QMatrix4x4>
#include <QOpenGLShaderProgram>
#include <QVector2D>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ornik {

using ornik::gl::GlRuntime;
using ornik::gl::GlTarget;

namespace {

bool hasGpuEffect(const GpuLayer& layer)
{
    for (const ornik::LayerEffect& effect : layer.resolvedEffects) {
        if (effect.kind == ornik::LayerEffect::Kind::Gpu)
            return true;
    }
    return false;
}

// Layer draw: straight-alpha pictures are premultiplied here (u_premultiplied 0); pictures that already
// hold premultiplied alpha (isolated transition layers, their mix, pipeline outputs) are scaled as a whole.
const char* const kLayerVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texCoord;
uniform mat4 u_model;
out vec2 v_texCoord;
void main()
{
    v_texCoord = a_texCoord;
    gl_Position = u_model * vec4(a_position, 0.0, 1.0);
}
)";

const char* const kLayerFragmentShader = R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_layer;
uniform sampler2D u_mask;
uniform float u_opacity;
uniform float u_hasMask;
uniform float u_maskInvert;
uniform float u_premultiplied;
out vec4 fragColor;
void main()
{
    vec4 c = texture(u_layer, v_texCoord);
    float factor = u_opacity;
    if (u_hasMask > 0.5) {
        float m = texture(u_mask, v_texCoord).r;
        factor *= mix(m, 1.0 - m, u_maskInvert);
    }
    if (u_premultiplied > 0.5) {
        fragColor = c * factor;
    } else {
        float a = c.a * factor;
        fragColor = vec4(c.rgb * a, a);
    }
}
)";

const char* const kLayerBlendFragmentShader = R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_layer;
uniform sampler2D u_mask;
uniform sampler2D u_dst;
uniform float u_opacity;
uniform float u_hasMask;
uniform float u_maskInvert;
uniform vec2 u_canvasSize;
uniform int u_blendMode;
out vec4 fragColor;
void main()
{
    vec4 src = texture(u_layer, v_texCoord);
    float sa = src.a * u_opacity;
    if (u_hasMask > 0.5) {
        float m = texture(u_mask, v_texCoord).r;
        sa *= mix(m, 1.0 - m, u_maskInvert);
    }
    vec4 dst = texture(u_dst, gl_FragCoord.xy / u_canvasSize);
    vec3 d = dst.a > 0.0001 ? dst.rgb / dst.a : vec3(0.0);
    vec3 s = src.rgb;
    vec3 blended;
    if (u_blendMode == 1)
        blended = d * s;
    else if (u_blendMode == 2)
        blended = 1.0 - (1.0 - d) * (1.0 - s);
    else if (u_blendMode == 3)
        blended = mix(2.0 * d * s, 1.0 - 2.0 * (1.0 - d) * (1.0 - s), step(0.5, d));
    else if (u_blendMode == 5)
        blended = min(d, s);
    else if (u_blendMode == 6)
        blended = max(d, s);
    else
        blended = s;
    blended = clamp(blended, 0.0, 1.0);
    float outA = sa + dst.a * (1.0 - sa);
    fragColor = vec4(blended * sa + d * dst.a * (1.0 - sa), outA);
}
)";

const char* const kBackgroundBlurFragmentShader = R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_currentTexture;
uniform vec2 u_texel;
uniform float u_radius;
out vec4 fragColor;
void main()
{
    float rho = max(u_radius, 0.5);
    float denominator = 2.0 * rho * rho / 9.0;
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -8; i <= 8; ++i) {
        float fi = float(i);
        float w = exp(-(fi * fi) / denominator);
        sum += w * texture(u_currentTexture, v_texCoord + u_texel * fi * (u_radius / 8.0));
        weights += w;
    }
    fragColor = sum / max(weights, 0.0001);
}
)";

const QString kLayerProgram = QStringLiteral("__layer__");
const QString kLayerBlendProgram = QStringLiteral("__layer_blend__");
const QString kBackgroundBlurProgram = QStringLiteral("__bg_blur__");
const QString kMaskKeyPrefix = QStringLiteral("__mask__:");

// How a picture is laid on the canvas: the layer's geometry, opacity and mask, and whether the picture
// already holds premultiplied alpha.
struct LayerDraw
{
    const GpuLayer* layer = nullptr;
    ornik::BlendMode mode = ornik::BlendMode::Normal;
    bool premultiplied = false;
};

// A picture to lay on the canvas: a texture (straight or premultiplied alpha, as LayerDraw says) and its
// size. Not owned.
struct LayerPicture
{
    GLuint texture = 0;
    QSize size;

    bool isValid() const { return texture != 0 && size.width() >= 1 && size.height() >= 1; }
};

LayerPicture pictureOf(const GlTarget& target)
{
    return target.isValid() ? LayerPicture { target.texture(), target.size } : LayerPicture {};
}

// A layer covering the whole canvas with nothing else applied.
GpuLayer fullCanvasLayer(QSize canvasSize)
{
    GpuLayer layer;
    layer.width = canvasSize.width();
    layer.height = canvasSize.height();
    layer.valid = true;
    return layer;
}

// Draws a layer that replaces the canvas (GpuCompositor::replacesCanvas) straight over it, without a
// target of its own. False when it could not.
bool drawOverCanvas(GlRuntime& runtime, QOpenGLExtraFunctions* f, GlTarget& canvas, const GpuLayer& layer)
{
    return ornik::gl::drawNv12OverTarget(
        runtime, f, layer.nv12, layer.nv12Size.width(), layer.nv12Size.height(), canvas, layer.nv12Layout);
}

void setLinearClamped(QOpenGLExtraFunctions* f)
{
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void bindTexture(QOpenGLExtraFunctions* f, int unit, GLuint texture)
{
    f->glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    f->glBindTexture(GL_TEXTURE_2D, texture);
}

void unbindTextures(QOpenGLExtraFunctions* f, int units)
{
    for (int unit = units - 1; unit >= 0; --unit)
        bindTexture(f, unit, 0);
}

// Binds a target for drawing: viewport over all of it, blending off.
void bindForDrawing(QOpenGLExtraFunctions* f, GlTarget& target)
{
    target.fbo->bind();
    f->glViewport(0, 0, target.size.width(), target.size.height());
    f->glDisable(GL_BLEND);
}

void clearTarget(QOpenGLExtraFunctions* f, GlTarget& target, float r, float g, float b, float a)
{
    bindForDrawing(f, target);
    f->glClearColor(r, g, b, a);
    f->glClear(GL_COLOR_BUFFER_BIT);
    target.fbo->release();
}

// Maps quad corner (qx, qy) in {-1, 1}^2 to normalised device coordinates: mirror, scale to the box in
// canvas pixels, rotate clockwise on screen about the box centre, place, then to NDC (y = -1 is the top row).
QMatrix4x4 layerModel(const GpuLayer& layer, QSize canvasSize)
{
    const double width = canvasSize.width();
    const double height = canvasSize.height();
    const double mirrorX = layer.flipH ? -1.0 : 1.0;
    const double mirrorY = layer.flipV ? -1.0 : 1.0;
    const double theta = layer.rotation * M_PI / 180.0;
    const double cosTheta = std::cos(theta);
    const double sinTheta = std::sin(theta);
    const double halfW = mirrorX * layer.width / 2.0;
    const double halfH = mirrorY * layer.height / 2.0;
    const double centreX = layer.x + layer.width / 2.0;
    const double centreY = layer.y + layer.height / 2.0;
    return QMatrix4x4(float(2.0 / width * cosTheta * halfW), float(-2.0 / width * sinTheta * halfH), 0.f,
        float(2.0 * centreX / width - 1.0), float(2.0 / height * sinTheta * halfW),
        float(2.0 / height * cosTheta * halfH), 0.f, float(2.0 * centreY / height - 1.0), 0.f, 0.f, 1.f, 0.f, 0.f, 0.f,
        0.f, 1.f);
}

QString maskKey(const ornik::Mask& mask, QSize pictureSize)
{
    QString points;
    for (const QPointF& point : mask.points) {
        points += QString::number(point.x(), 'g', 17) + QLatin1Char(',') + QString::number(point.y(), 'g', 17)
            + QLatin1Char(';');
    }
    return kMaskKeyPrefix
        + QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8:%9")
              .arg(int(mask.shape))
              .arg(mask.x)
              .arg(mask.y)
              .arg(mask.w)
              .arg(mask.h)
              .arg(mask.rotation)
              .arg(mask.feather)
              .arg(mask.invert ? 1 : 0)
              .arg(points)
        + QStringLiteral(":%1:%2").arg(pictureSize.width()).arg(pictureSize.height());
}

// The texture of a shape mask's alpha map at the picture's size (0 = no mask), from the runtime's texture
// cache.
GLuint shapeMaskTexture(GlRuntime& runtime, QOpenGLExtraFunctions* f, const ornik::Mask& mask, QSize pictureSize)
{
    return runtime.textures().mask(f, maskKey(mask, pictureSize), [&] {
        return ornik::maskAlphaMap(mask, pictureSize.width(), pictureSize.height());
    });
}

// Draws a picture onto the canvas as its layer says: box, mirror, rotation, opacity, mask and
// blend mode. Nothing is drawn for an invalid picture, a box thinner than half a pixel or opacity 0.
void drawLayerOnCanvas(GlRuntime& runtime, QOpenGLExtraFunctions* f, GlTarget& canvas, const LayerPicture& picture,
    const LayerDraw& draw, QSize canvasSize)
{
    const GpuLayer& layer = *draw.layer;
    const bool visible = layer.width >= 0.5 && layer.height >= 0.5 && layer.opacity > 0.0;
    if (!picture.isValid() || !canvas.isValid() || !visible)
        return;

    GlTarget matte;
    GLuint maskTexture = 0;
    float maskInvert = 0.f;
    if (!layer.matteFrame.isNull()) {
        matte = ornik::gl::promoteImageToTargetCached(runtime, f, layer.matteFrame, layer.matteFrame.size());
        maskTexture = matte.isValid() ? matte.texture() : 0;
        maskInvert = layer.mask.invert ? 1.f : 0.f;
    } else if (layer.mask.shape != ornik::MaskShape::None) {
        // The feather is in project pixels; the alpha map has the picture's pixels.
        ornik::Mask mask = layer.mask;
        mask.feather *= layer.renderScale;
        maskTexture = shapeMaskTexture(runtime, f, mask, picture.size);
    }
    const float hasMask = maskTexture ? 1.f : 0.f;
    const QMatrix4x4 model = layerModel(layer, canvasSize);
    const int mode = int(draw.mode);
    const bool fixedFunction = draw.mode == ornik::BlendMode::Normal || draw.mode == ornik::BlendMode::Add;

    if (fixedFunction) {
        QOpenGLShaderProgram* program = runtime.builtinProgram(kLayerProgram, kLayerVertexShader, kLayerFragmentShader);
        if (program) {
            bindForDrawing(f, canvas);
            f->glEnable(GL_BLEND);
            if (draw.mode == ornik::BlendMode::Add)
                f->glBlendFunc(GL_ONE, GL_ONE);
            else
                f->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            program->bind();
            program->setUniformValue("u_layer", 0);
            program->setUniformValue("u_mask", 1);
            program->setUniformValue("u_model", model);
            program->setUniformValue("u_opacity", float(layer.opacity));
            program->setUniformValue("u_hasMask", hasMask);
            program->setUniformValue("u_maskInvert", maskInvert);
            program->setUniformValue("u_premultiplied", draw.premultiplied ? 1.f : 0.f);
            bindTexture(f, 1, maskTexture);
            bindTexture(f, 0, picture.texture);
            setLinearClamped(f);
            runtime.drawQuad();
            f->glDisable(GL_BLEND);
            unbindTextures(f, 2);
            program->release();
            canvas.fbo->release();
        }
    } else {
        QOpenGLShaderProgram* program
            = runtime.builtinProgram(kLayerBlendProgram, kLayerVertexShader, kLayerBlendFragmentShader);
        GlTarget copy = runtime.acquireTarget(canvasSize.width(), canvasSize.height());
        if (program && copy.isValid() && ornik::gl::blitTextureToTarget(runtime, f, canvas.texture(), copy)) {
            bindForDrawing(f, canvas);
            program->bind();
            program->setUniformValue("u_layer", 0);
            program->setUniformValue("u_mask", 1);
            program->setUniformValue("u_dst", 2);
            program->setUniformValue("u_model", model);
            program->setUniformValue("u_opacity", float(layer.opacity));
            program->setUniformValue("u_hasMask", hasMask);
            program->setUniformValue("u_maskInvert", maskInvert);
            program->setUniformValue("u_canvasSize", QVector2D(float(canvasSize.width()), float(canvasSize.height())));
            program->setUniformValue("u_blendMode", mode >= 1 && mode <= 6 ? mode : 0);
            bindTexture(f, 2, copy.texture());
            bindTexture(f, 1, maskTexture);
            bindTexture(f, 0, picture.texture);
            setLinearClamped(f);
            runtime.drawQuad();
            unbindTextures(f, 3);
            program->release();
            canvas.fbo->release();
        }
        runtime.releaseTarget(std::move(copy));
    }
    runtime.releaseTarget(std::move(matte));
}

// The layer's picture after its GPU effects, straight alpha at the picture's own size; empty when the
// layer has no picture or it cannot be made. The caller hands it back to the pool.
GlTarget buildLayerTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, const GpuLayer& layer)
{
    if (!layer.valid || (layer.nv12.isEmpty() && layer.image.isNull()))
        return {};
    GlTarget current;
    if (!layer.nv12.isEmpty() && layer.nv12Size.width() >= 1 && layer.nv12Size.height() >= 1)
        current
            = ornik::gl::promoteNv12ToTarget(runtime, f, layer.nv12, layer.nv12Size.width(), layer.nv12Size.height(),
                                             layer.nv12Layout);
    else
        current = ornik::gl::promoteImageToTargetCached(runtime, f, layer.image, layer.image.size());
    if (!current.isValid())
        return {};

    for (const ornik::LayerEffect& effect : layer.resolvedEffects) {
        if (effect.kind != ornik::LayerEffect::Kind::Gpu)
            continue;
        GlTarget out = ornik::gl::runPipeline(runtime, f, effect.entry->id, effect.entry->gpuDefinition, { &current },
            effect.parameters, layer.localTimeUs, 0.0, current.size, layer.renderScale);
        if (out.isValid()) {
            runtime.releaseTarget(std::move(current));
            current = std::move(out);
        } else {
            runtime.releaseTarget(std::move(out));
        }
    }
    return current;
}

// The uploaded texture of a layer that is a picture without GPU effects (a title, a shape, a still),
// drawn as it is, without a target of its own; empty for any other layer or when the upload fails.
LayerPicture stillPicture(GlRuntime& runtime, QOpenGLExtraFunctions* f, const GpuLayer& layer)
{
    if (!GpuCompositor::isStillPicture(layer))
        return {};
    return { runtime.textures().upload(f, layer.image), layer.image.size() };
}

// A canvas-size target, cleared to transparent, with the layer drawn on it in normal mode: premultiplied
// alpha. Empty only when no canvas-size target could be made.
GlTarget renderIsolatedLayer(GlRuntime& runtime, QOpenGLExtraFunctions* f, const GpuLayer& layer, QSize canvasSize)
{
    GlTarget isolated = runtime.acquireTarget(canvasSize.width(), canvasSize.height());
    if (!isolated.isValid()) {
        runtime.releaseTarget(std::move(isolated));
        return {};
    }
    clearTarget(f, isolated, 0.f, 0.f, 0.f, 0.f);
    GlTarget picture = buildLayerTarget(runtime, f, layer);
    if (picture.isValid())
        drawLayerOnCanvas(runtime, f, isolated, pictureOf(picture), LayerDraw { &layer }, canvasSize);
    runtime.releaseTarget(std::move(picture));
    return isolated;
}

// The linear mix (1 - p) * from + p * to of two premultiplied canvas-size pictures, drawn over the canvas
// once in normal mode.
void drawCrossfade(GlRuntime& runtime, QOpenGLExtraFunctions* f, GlTarget& canvas, const GlTarget& from,
    const GlTarget& to, double progress, QSize canvasSize)
{
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    GlTarget mixed = runtime.acquireTarget(canvasSize.width(), canvasSize.height());
    if (!mixed.isValid()) {
        runtime.releaseTarget(std::move(mixed));
        return;
    }
    clearTarget(f, mixed, 0.f, 0.f, 0.f, 0.f);
    GpuLayer weighted = fullCanvasLayer(canvasSize);
    weighted.opacity = 1.0 - p;
    drawLayerOnCanvas(runtime, f, mixed, pictureOf(from), LayerDraw { &weighted, ornik::BlendMode::Add, true }, canvasSize);
    weighted.opacity = p;
    drawLayerOnCanvas(runtime, f, mixed, pictureOf(to), LayerDraw { &weighted, ornik::BlendMode::Add, true }, canvasSize);

    const GpuLayer whole = fullCanvasLayer(canvasSize);
    drawLayerOnCanvas(runtime, f, canvas, pictureOf(mixed), LayerDraw { &whole, ornik::BlendMode::Normal, true }, canvasSize);
    runtime.releaseTarget(std::move(mixed));
}

// A crossfade between two pictures that each replace the canvas: the outgoing one straight over the
// canvas, then the incoming one at opacity p, which is the same mix (1 - p) * from + p * to without the
// isolated layers. False, with nothing drawn, when the outgoing picture could not be drawn.
bool drawOpaqueCrossfade(
    GlRuntime& runtime, QOpenGLExtraFunctions* f, GlTarget& canvas, const GpuItem& item, QSize canvasSize)
{
    if (!drawOverCanvas(runtime, f, canvas, item.fromLayer))
        return false;
    GpuLayer incoming = item.toLayer;
    incoming.opacity = std::isnan(item.progress) ? 0.0 : std::clamp(item.progress, 0.0, 1.0);
    GlTarget picture = buildLayerTarget(runtime, f, incoming);
    if (picture.isValid())
        drawLayerOnCanvas(runtime, f, canvas, pictureOf(picture), LayerDraw { &incoming }, canvasSize);
    runtime.releaseTarget(std::move(picture));
    return true;
}

// Draws an item that replaces every canvas pixel straight over the canvas: an opaque full-canvas video
// layer in normal mode, or a crossfade of two. False, with nothing drawn, for any other item or when
// the picture could not be drawn.
bool drawReplacingItem(
    GlRuntime& runtime, QOpenGLExtraFunctions* f, GlTarget& canvas, const GpuItem& item, QSize canvasSize)
{
    if (!item.isTransition) {
        return item.blendMode == ornik::BlendMode::Normal && GpuCompositor::replacesCanvas(item.layer, canvasSize)
            && drawOverCanvas(runtime, f, canvas, item.layer);
    }
    const bool crossfade = !item.transitionDef || !item.transitionDef->valid;
    return crossfade && GpuCompositor::replacesCanvas(item.fromLayer, canvasSize)
        && GpuCompositor::replacesCanvas(item.toLayer, canvasSize)
        && drawOpaqueCrossfade(runtime, f, canvas, item, canvasSize);
}

void drawTransition(
    GlRuntime& runtime, QOpenGLExtraFunctions* f, GlTarget& canvas, const GpuItem& item, QSize canvasSize)
{
    GlTarget from = renderIsolatedLayer(runtime, f, item.fromLayer, canvasSize);
    GlTarget to = renderIsolatedLayer(runtime, f, item.toLayer, canvasSize);
    if (from.isValid()) {
        bool drawn = false;
        if (item.transitionDef && item.transitionDef->valid) {
            GlTarget out = ornik::gl::runPipeline(runtime, f, item.transitionId, *item.transitionDef, { &from, &to },
                item.transitionParams, item.transitionTimeUs, item.progress, canvasSize, item.renderScale);
            if (out.isValid()) {
                const GpuLayer whole = fullCanvasLayer(canvasSize);
                drawLayerOnCanvas(
                    runtime, f, canvas, pictureOf(out), LayerDraw { &whole, ornik::BlendMode::Normal, true }, canvasSize);
                drawn = true;
            }
            runtime.releaseTarget(std::move(out));
        }
        if (!drawn)
            drawCrossfade(runtime, f, canvas, from, to, item.progress, canvasSize);
    }
    runtime.releaseTarget(std::move(from));
    runtime.releaseTarget(std::move(to));
}

// Replaces the canvas with the background picture cover-fitted, on opaque black, blurred in two passes.
// Leaves the canvas as it is when a target or the program is missing.
void drawBlurredBackground(GlRuntime& runtime, QOpenGLExtraFunctions* f, GlTarget& canvas, const GpuScene& scene)
{
    const QSize canvasSize = scene.canvasSize;
    const QImage& image = scene.backgroundImage;
    const double scale
        = std::max(double(canvasSize.height()) / image.height(), double(canvasSize.width()) / image.width());
    GpuLayer fitted;
    fitted.width = image.width() * scale;
    fitted.height = image.height() * scale;
    fitted.x = (canvasSize.width() - fitted.width) / 2.0;
    fitted.y = (canvasSize.height() - fitted.height) / 2.0;
    fitted.valid = true;

    QOpenGLShaderProgram* program
        = runtime.builtinProgram(kBackgroundBlurProgram, ornik::gl::kQuadVertexShader, kBackgroundBlurFragmentShader);
    GlTarget first = runtime.acquireTarget(canvasSize.width(), canvasSize.height());
    GlTarget second = runtime.acquireTarget(canvasSize.width(), canvasSize.height());
    if (program && first.isValid() && second.isValid()) {
        clearTarget(f, first, 0.f, 0.f, 0.f, 1.f);
        GlTarget picture = ornik::gl::promoteImageToTargetCached(runtime, f, image, image.size());
        drawLayerOnCanvas(runtime, f, first, pictureOf(picture), LayerDraw { &fitted }, canvasSize);
        runtime.releaseTarget(std::move(picture));

        const float radius = float(std::clamp(scene.backgroundBlurRadius, 1.0, 64.0));
        const auto pass = [&](GlTarget& input, GlTarget& output, QVector2D texel) {
            bindForDrawing(f, output);
            program->bind();
            program->setUniformValue("u_currentTexture", 0);
            program->setUniformValue("u_texel", texel);
            program->setUniformValue("u_radius", radius);
            bindTexture(f, 0, input.texture());
            setLinearClamped(f);
            runtime.drawQuad();
            bindTexture(f, 0, 0);
            program->release();
            output.fbo->release();
        };
        pass(first, second, QVector2D(1.f / canvasSize.width(), 0.f));
        pass(second, first, QVector2D(0.f, 1.f / canvasSize.height()));
        ornik::gl::blitTextureToTarget(runtime, f, first.texture(), canvas);
    }
    runtime.releaseTarget(std::move(first));
    runtime.releaseTarget(std::move(second));
}

void composeOnGlThread(GlRuntime& runtime, const GpuScene& scene, GlTarget& canvas)
{
    QOpenGLExtraFunctions* f = runtime.functions();
    if (!f || !canvas.isValid())
        return;
    // A first item that replaces every pixel hides the background: it is neither cleared nor blurred.
    qsizetype next = 0;
    if (!scene.items.isEmpty() && drawReplacingItem(runtime, f, canvas, scene.items.constFirst(), scene.canvasSize)) {
        next = 1;
    } else {
        const QColor background = scene.backgroundColor.isValid() ? scene.backgroundColor : QColor(Qt::black);
        clearTarget(f, canvas, float(background.redF()), float(background.greenF()), float(background.blueF()), 1.f);
        if (scene.backgroundBlur && !scene.backgroundImage.isNull())
            drawBlurredBackground(runtime, f, canvas, scene);
    }

    for (; next < scene.items.size(); ++next) {
        const GpuItem& item = scene.items.at(next);
        if (drawReplacingItem(runtime, f, canvas, item, scene.canvasSize))
            continue;
        if (item.isTransition) {
            drawTransition(runtime, f, canvas, item, scene.canvasSize);
            continue;
        }
        const LayerDraw draw { &item.layer, item.blendMode };
        if (const LayerPicture still = stillPicture(runtime, f, item.layer); still.isValid()) {
            drawLayerOnCanvas(runtime, f, canvas, still, draw, scene.canvasSize);
            continue;
        }
        GlTarget picture = buildLayerTarget(runtime, f, item.layer);
        if (picture.isValid())
            drawLayerOnCanvas(runtime, f, canvas, pictureOf(picture), draw, scene.canvasSize);
        runtime.releaseTarget(std::move(picture));
    }
}

// The canvas as RGBA8888, rows already top-down. Every draw keeps the canvas opaque (it is cleared
// with alpha 1 and drawn over with source-over, add or the blend formula), so its premultiplied
// pixels are the straight ones and are read as they are. Null when the pixels cannot be read.
QImage readCanvas(QOpenGLExtraFunctions* f, GlTarget& canvas)
{
    if (!f)
        return {};
    QImage image(canvas.size, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    canvas.fbo->bind();
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glPixelStorei(GL_PACK_ROW_LENGTH, int(image.bytesPerLine() / 4));
    f->glReadPixels(0, 0, canvas.size.width(), canvas.size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    f->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    canvas.fbo->release();
    return image;
}

bool hasCanvas(const GpuScene& scene)
{
    return scene.canvasSize.width() >= 1 && scene.canvasSize.height() >= 1;
}

} // namespace

bool GpuCompositor::isAvailable()
{
    GlRuntime* runtime = ornik::gl::runtime();
    return runtime && runtime->available();
}

QImage GpuCompositor::render(const GpuScene& scene)
{
    if (!hasCanvas(scene))
        return {};
    GlRuntime* runtime = ornik::gl::runtime();
    if (!runtime)
        return {};
    QImage result;
    runtime->exec([&] {
        GlTarget canvas = runtime->acquireTarget(scene.canvasSize.width(), scene.canvasSize.height());
        if (!canvas.isValid())
            return;
        composeOnGlThread(*runtime, scene, canvas);
        result = readCanvas(runtime->functions(), canvas);
        runtime->releaseTarget(std::move(canvas));
    });
    return result;
}

bool GpuCompositor::replacesCanvas(const GpuLayer& layer, QSize canvasSize)
{
    if (!layer.valid || layer.nv12.isEmpty() || layer.nv12Size.width() < 1 || layer.nv12Size.height() < 1
        || hasGpuEffect(layer))
        return false;
    return layer.x == 0.0 && layer.y == 0.0 && layer.width == canvasSize.width()
        && layer.height == canvasSize.height() && layer.rotation == 0.0 && !layer.flipH && !layer.flipV
        && layer.opacity >= 1.0 && layer.mask.shape == ornik::MaskShape::None && layer.matteFrame.isNull();
}

bool GpuCompositor::showsDecodedPicture(const GpuLayer& layer, QSize canvasSize)
{
    return replacesCanvas(layer, canvasSize) && layer.nv12Size == canvasSize
        && layer.nv12.size() >= Nv12Frame::byteCountFor(canvasSize.width(), canvasSize.height());
}

bool GpuCompositor::isStillPicture(const GpuLayer& layer)
{
    return layer.valid && layer.nv12.isEmpty() && !layer.image.isNull() && !hasGpuEffect(layer);
}

const GpuLayer* GpuCompositor::plainVideoLayer(const GpuScene& scene)
{
    if (!hasCanvas(scene) || scene.items.size() != 1)
        return nullptr;
    const GpuItem& item = scene.items.constFirst();
    const bool plain = !item.isTransition && item.blendMode == ornik::BlendMode::Normal
        && showsDecodedPicture(item.layer, scene.canvasSize);
    return plain ? &item.layer : nullptr;
}

GpuFrameTexture GpuCompositor::renderToTexture(const GpuScene& scene)
{
    if (!hasCanvas(scene))
        return {};
    GlRuntime* runtime = ornik::gl::runtime();
    if (!runtime)
        return {};
    GpuFrameTexture result;
    runtime->exec([&] {
        GlTarget& target = runtime->acquirePresentTarget(scene.canvasSize.width(), scene.canvasSize.height());
        if (!target.isValid())
            return;
        composeOnGlThread(*runtime, scene, target);
        runtime->markPresentReady(target);
        result.textureId = target.texture();
        result.size = target.size;
    });
    return result;
}

} // namespace ornik
