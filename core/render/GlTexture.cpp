/*
 * Creates texture names ready for sampling and deletes the name a handle holds when it is
 * replaced.
 */
#include "render/GlTexture.h"

#include <QOpenGLContext>

namespace ornik::gl {

GlTexture GlTexture::create(QOpenGLExtraFunctions* f)
{
    if (!f)
        return {};
    GLuint id = 0;
    f->glGenTextures(1, &id);
    if (!id)
        return {};
    f->glBindTexture(GL_TEXTURE_2D, id);
    // The default minifying filter expects mipmaps; a texture with only its base level would be
    // incomplete.
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return GlTexture(id);
}

void GlTexture::reset(GLuint id)
{
    // Passing the name already held deletes nothing, so id_ stays usable.
    if (id_ && id_ != id) {
        if (QOpenGLContext* context = QOpenGLContext::currentContext())
            context->functions()->glDeleteTextures(1, &id_);
    }
    id_ = id;
}

} // namespace ornik::gl
