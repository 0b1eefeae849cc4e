#pragma once

#include <QOpenGLExtraFunctions>

#include <utility>

namespace ornik::gl {

// Owning handle of one GL texture name. Movable, not copyable. Destroying or resetting it deletes the
// texture in the current context, so it must happen on the GL thread with the context current (inside
// GlRuntime::exec); a handle that is empty deletes nothing.
class GlTexture
{
public:
    GlTexture() = default;
    // Takes ownership of `id` (0 for none).
    explicit GlTexture(GLuint id) : id_(id) {}
    GlTexture(GlTexture&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlTexture& operator=(GlTexture&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.id_, 0));
        return *this;
    }
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture() { reset(); }

    // A new texture name with linear filtering and clamped edges, bound to GL_TEXTURE_2D on the active
    // unit; empty when none could be made.
    static GlTexture create(QOpenGLExtraFunctions* f);

    GLuint id() const { return id_; }
    bool isNull() const { return id_ == 0; }
    // Deletes the texture held (if any) and takes `id`.
    void reset(GLuint id = 0);

private:
    GLuint id_ = 0;
};

} // namespace ornik::gl
