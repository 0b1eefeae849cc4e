#pragma once

#include "render/GlTarget.h"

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
// is set. The caller owns it. 0 for a null image or without functions.
GLuint uploadTexture(QOpenGLExtraFunctions* f, const QImage& image, bool flip);

// Replaces the target's content with the texture stretched over it. False without a copy program or a
// valid target.
bool blitTextureToTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, GLuint texture, GlTarget& target);

// A target of the image's size holding it, through a throw-away upload; a null image gives a transparent
// target of `size`. Empty target on failure.
GlTarget promoteImageToTarget(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QImage& image, QSize size);
// The same through the upload cache.
GlTarget promoteImageToTargetCached(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QImage& image, QSize size);

// The cached texture of the image, uploaded on a miss; owned by the cache (48 entries, least recently used
// evicted). Copies of one RGBA8888 image share a cache key and hit; images in other formats never hit.
// 0 on failure.
GLuint cachedUploadTexture(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QImage& image);

// The texture of a package image file, loaded once per path and flipped (its first row at t = 1), repeating
// in both directions; owned by the runtime. 0 when the file cannot be loaded, which is never retried.
GLuint staticTexture(GlRuntime& runtime, QOpenGLExtraFunctions* f, const QString& path);

// A target holding the full-range RGB conversion of an NV12 frame in BT.709 limited range (Nv12Frame's
// form): width x height luma bytes followed by the interleaved chroma rows. Empty target for odd or non-positive sizes, short data or
// on failure.
GlTarget promoteNv12ToTarget(
    GlRuntime& runtime, QOpenGLExtraFunctions* f, const QByteArray& data, int width, int height);

} // namespace ornik::gl
