#pragma once

#include <QOpenGLFramebufferObject>
#include <QSize>

#include <memory>
#include <utility>

namespace ornik::gl {

// Owning handle of a framebuffer object (with its colour texture) and its size. Movable, not copyable.
// Destroying a target deletes its framebuffer, so it must happen on the GL thread with the context current;
// GlRuntime::releaseTarget keeps the framebuffer for reuse instead.
struct GlTarget
{
    std::unique_ptr<QOpenGLFramebufferObject> fbo; // null: empty target
    QSize size;

    GlTarget() = default;
    GlTarget(std::unique_ptr<QOpenGLFramebufferObject> framebuffer, QSize targetSize)
        : fbo(std::move(framebuffer))
        , size(targetSize)
    {
    }
    GlTarget(GlTarget&& other) noexcept
        : fbo(std::move(other.fbo))
        , size(std::exchange(other.size, QSize()))
    {
    }
    GlTarget& operator=(GlTarget&& other) noexcept
    {
        fbo = std::move(other.fbo);
        size = std::exchange(other.size, QSize());
        return *this;
    }
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    bool isEmpty() const { return !fbo; }
    bool isValid() const { return fbo && fbo->isValid(); }
    GLuint texture() const { return fbo ? fbo->texture() : 0; }
};

} // namespace ornik::gl
