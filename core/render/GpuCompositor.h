#pragma once

#include "render/GlTextureCache.h"
#include "render/GpuFrameTexture.h"
#include "render/GpuScene.h"

#include <QImage>

namespace ornik {

// Draws one GpuScene on the GL thread: the background colour or a blurred, cover-fitted background
// picture, then every item bottom first: plain layers with their GPU effects, mask, transform, opacity
// and blend mode, and transitions through their package pipeline or as a crossfade. Stateless.
//
// The canvas holds premultiplied alpha, layer pictures straight alpha. Built-in programs are kept by the
// GL runtime as "__layer__", "__layer_blend__" and "__bg_blur__". Every intermediate framebuffer comes
// from and returns to the runtime's pool.
//
// Thread: any but the GL thread. Both render calls block while the GL thread composes, so concurrent
// callers (preview and export) take turns.
class GpuCompositor
{
public:
    // Whether the GL runtime works; the first call starts it.
    static bool isAvailable();

    // The frame as a QImage::Format_RGBA8888 image (straight alpha) of the canvas size, read back once.
    // Null when a side of the canvas is below 1 (the GL runtime is then not touched), without a GL runtime,
    // or when no canvas could be made.
    static QImage render(const GpuScene& scene);

    // The frame left in the next of the GL runtime's three present targets: its texture id and size. The
    // runtime keeps the texture and draws into it again on the third preview composite after this one.
    // Texture 0 with size (-1, -1) in the failure cases of render().
    static GpuFrameTexture renderToTexture(const GpuScene& scene);

    // Whether the layer is an opaque NV12 picture laid over the whole canvas as it is (no rotation,
    // mirror, fade, mask or GPU effect), so that drawing it in normal mode replaces every canvas pixel.
    static bool replacesCanvas(const GpuLayer& layer, QSize canvasSize);

    // Whether drawing the layer gives back its decoded video picture unchanged: replacesCanvas, and the
    // picture holds all the bytes of a canvas-size 4:2:0 frame.
    static bool showsDecodedPicture(const GpuLayer& layer, QSize canvasSize);

    // Whether the layer is a picture (not NV12) without GPU effects, drawn from its texture as it is.
    static bool isStillPicture(const GpuLayer& layer);

    // The scene's only layer when drawing it would give back its decoded video picture unchanged: one
    // plain NV12 layer of the canvas size covering the canvas exactly, normal blending, full opacity, no
    // rotation, mirror, effect or mask (NV12 pictures are opaque, so the background does not show).
    // Null for any other scene.
    static const GpuLayer* plainVideoLayer(const GpuScene& scene);

    // Shape-mask textures kept at most by the runtime's texture cache; the least recently used beyond it
    // is deleted.
    static constexpr int kMaskTextureLimit = ornik::gl::GlTextureCache::kMaskCapacity;
};

} // namespace ornik
