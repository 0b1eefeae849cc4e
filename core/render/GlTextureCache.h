#pragma once

#include "render/GlTexture.h"

#include <QHash>
#include <QImage>
#include <QOpenGLExtraFunctions>
#include <QString>

#include <functional>
#include <list>
#include <map>
#include <utility>

namespace ornik::gl {

// The textures the GL runtime keeps between frames, owned here and nowhere else: uploaded frames and
// still pictures, package textures and mask pictures. The runtime owns the one instance and empties it
// at shutdown. Textures handed out stay owned by the cache; an upload or mask texture stays valid until
// the cache evicts it (least recently used beyond its capacity), a package texture until shutdown.
//
// Thread: GL thread only, with the context current (inside GlRuntime::exec).
class GlTextureCache
{
public:
    static constexpr int kUploadCapacity = 48;
    // Textures of pictures in formats other than RGBA8888 (text rasters), converted on upload: few, as
    // each is often a full canvas.
    static constexpr int kConvertedCapacity = 4;
    static constexpr int kMaskCapacity = 64;

    GlTextureCache() = default;
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The texture of an image, uploaded on a miss; copies of one image share a cache key and hit. An
    // image in another format than RGBA8888 is converted once per key, and its texture kept apart
    // from the RGBA8888 ones (at most kConvertedCapacity). 0 for a null image or on failure.
    GLuint upload(QOpenGLExtraFunctions* f, const QImage& image);
    // The texture of a package image file, loaded once per path and flipped (its first row at t = 1),
    // repeating in both directions. 0 when the file cannot be loaded, which is remembered and not retried.
    GLuint packageTexture(QOpenGLExtraFunctions* f, const QString& path);
    // The mask texture stored under `key`; on a miss `makePicture` gives its picture, uploaded without
    // flip (a null picture is remembered as 0, no mask).
    GLuint mask(QOpenGLExtraFunctions* f, const QString& key, const std::function<QImage()>& makePicture);

    // Deletes the uploaded textures.
    void clearUploads();
    // Deletes every texture.
    void clear();

    qsizetype uploadCount() const { return uploads_.size(); }
    qsizetype convertedCount() const { return converted_.size(); }
    qsizetype maskCount() const { return masks_.size(); }
    // Textures uploaded by upload() since start (misses, converted ones included).
    quint64 uploadsMade() const { return uploadsMade_; }

private:
    // Textures by key, most recently used first, holding at most `capacity`.
    template <typename Key>
    class Recent
    {
    public:
        explicit Recent(int capacity) : capacity_(capacity) {}
        // The entry's texture id, moved to the front; null when absent.
        const GLuint* touch(const Key& key);
        // Stores `texture` under a new key, evicting the oldest beyond the capacity.
        GLuint insert(const Key& key, GlTexture texture);
        void clear();
        qsizetype size() const { return qsizetype(order_.size()); }

    private:
        struct Entry
        {
            Key key;
            GlTexture texture;
            GLuint id = 0;
        };
        int capacity_;
        std::list<Entry> order_;
        QHash<Key, typename std::list<Entry>::iterator> index_;
    };

    Recent<qint64> uploads_{kUploadCapacity};
    Recent<qint64> converted_{kConvertedCapacity};
    Recent<QString> masks_{kMaskCapacity};
    std::map<QString, GlTexture> packageTextures_;
    quint64 uploadsMade_ = 0;
};

} // namespace ornik::gl
