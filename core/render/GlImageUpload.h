#pragma once

#include "media/Nv12Frame.h"
#include "render/GlTarget.h"
#include "render/GlTexture.h"

#include <QByteArray>
#include <QImage>
#include <QOpenGLExtraFunctions>
#include <QSize>
#include <QString>

// Pictures brought into the GL runtime's context: CPU images, NV12 video frames and package image files.
// Thread: GL thread only, inside GlRuntime::exec; f is the runtime's functions() table. Pictures keep their
// top row at texture coordinate t = 0 (package textures excepted) and straight alpha. Targets returned
// here belong to the caller, who hands them back with GlRuntime::releaseTarget.
namespace ornik::gl {

class GlRuntime;

// A new texture (linear filtering, clamped) holding the image as RGBA8888, mirrored vertically when `flip`
// is set. Empty for a null image or without functions.
GlTexture uploadTexture(QOpenGLExtraFunctions* f, const QImage& image, bool flip);

// Replaces the target's content with the texture stretched over it. False without a copy program or a
// valid target.
bool blitTextureToTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, GLuint texture, GlTarget& target);

// A target of the image's size holding it, through a throw-away upload; a null image gives a transparent
// target of `size`. Empty target on failure.
GlTarget promoteImageToTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QImage& image, QSize size);
// The same through the runtime's upload cache (GlTextureCache::upload): an image in another format than
// RGBA8888 (a text raster) is converted once, not on every frame it shows in.
GlTarget promoteImageToTargetCached(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QImage& image, QSize size);

// A target holding the full-range RGB conversion of a 4:2:0 frame in BT.709 limited range (Nv12Frame's
// form): width x height luma bytes followed by the interleaved chroma rows, or by the U and V planes
// when `layout` is planar. Empty target for odd or non-positive sizes, short data or on failure.
GlTarget promoteNv12ToTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QByteArray& data, int width,
                             int height, ornik::Nv12Frame::Layout layout = ornik::Nv12Frame::Layout::Nv12);

// Draws such a frame (as promoteNv12ToTarget reads it) over the whole of `target`, scaled to it and
// replacing every pixel, opaque. False, with the target untouched, for the sizes and data that
// promoteNv12ToTarget refuses or without the program.
bool drawNv12OverTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QByteArray& data, int width, int height,
                        GlTarget& target, ornik::Nv12Frame::Layout layout = ornik::Nv12Frame::Layout::Nv12);

} // namespace ornik::gl
