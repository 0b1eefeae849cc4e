/*
 * Looks textures up by key and uploads on a miss, so repeated draws reuse one GL texture. Images
 * and masks go through Recent, where a list holds the order of use and a hash points into its
 * nodes. Package textures sit in a plain map that evicts nothing.
 */
#include "render/GlTextureCache.h"

#include "render/GlImageUpload.h"

namespace ornik::gl {

template <typename Key>
const GLuint* GlTextureCache::Recent<Key>::touch(const Key& key)
{
    const auto found = index_.constFind(key);
    if (found == index_.constEnd())
        return nullptr;
    // Splicing relinks the node without moving it, so the iterators in index_ stay valid.
    if (found.value() != order_.begin())
        order_.splice(order_.begin(), order_, found.value());
    return &found.value()->id;
}

template <typename Key>
GLuint GlTextureCache::Recent<Key>::insert(const Key& key, GlTexture texture)
{
    // Room is made before adding: with capacity 4 and four entries, the back one goes first. Its
    // index entry is removed while the node holding the key still exists.
    while (!order_.empty() && int(order_.size()) >= capacity_) {
        index_.remove(order_.back().key);
        order_.pop_back();
    }
    // Read before the move, which leaves the handle at 0.
    const GLuint id = texture.id();
    order_.push_front(Entry{key, std::move(texture), id});
    index_.insert(key, order_.begin());
    return id;
}

template <typename Key>
void GlTextureCache::Recent<Key>::clear()
{
    index_.clear();
    order_.clear();
}

GLuint GlTextureCache::upload(QOpenGLExtraFunctions* f, const QImage& image)
{
    if (!f || image.isNull())
        return 0;
    // Keyed by the image as given: a conversion would carry a fresh key on every call.
    Recent<qint64>& recent = image.format() == QImage::Format_RGBA8888 ? uploads_ : converted_;
    if (const GLuint* known = recent.touch(image.cacheKey()))
        return *known;
    GlTexture texture = uploadTexture(f, image, false);
    if (texture.isNull())
        return 0;
    // Failed uploads are neither counted nor stored, so the next call tries again.
    ++uploadsMade_;
    return recent.insert(image.cacheKey(), std::move(texture));
}

GLuint GlTextureCache::packageTexture(QOpenGLExtraFunctions* f, const QString& path)
{
    if (!f)
        return 0;
    const auto known = packageTextures_.find(path);
    if (known != packageTextures_.end())
        return known->second.id();

    const QImage image(path);
    if (image.isNull()) {
        qWarning("GlRuntime: failed to load texture '%s'", qPrintable(path));
        packageTextures_.emplace(path, GlTexture());
        return 0;
    }
    GlTexture texture = uploadTexture(f, image, true);
    if (!texture.isNull()) {
        // Wrap parameters apply to the bound texture, hence the bind.
        f->glBindTexture(GL_TEXTURE_2D, texture.id());
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    return packageTextures_.emplace(path, std::move(texture)).first->second.id();
}

GLuint GlTextureCache::mask(QOpenGLExtraFunctions* f, const QString& key, const std::function<QImage()>& makePicture)
{
    if (const GLuint* known = masks_.touch(key))
        return *known;
    const QImage picture = makePicture();
    // Empty handles are stored too: touch then returns a non-null pointer to 0, and makePicture is
    // not run again until eviction.
    return masks_.insert(key, picture.isNull() ? GlTexture() : uploadTexture(f, picture, false));
}

void GlTextureCache::clearUploads()
{
    uploads_.clear();
    converted_.clear();
}

void GlTextureCache::clear()
{
    uploads_.clear();
    converted_.clear();
    masks_.clear();
    packageTextures_.clear();
}

} // namespace ornik::gl
