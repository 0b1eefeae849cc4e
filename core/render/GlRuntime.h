#pragma once

#include "render/CompiledEffect.h"
#include "render/GlTarget.h"
#include "render/GlTextureCache.h"

#include <QHash>
#include <QImage>
#include <QOpenGLExtraFunctions>
#include <QSize>
#include <QString>

#include <array>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QOffscreenSurface;
class QOpenGLContext;

namespace ornik {
struct GpuEffectDefinition;
class WorkerThread;
}

namespace ornik::gl {

// Pass-through vertex stage of the full-screen quad: a_position (location 0) and a_texCoord (location 1)
// in, v_texCoord out. Texture coordinate (0, 0) sits at the vertex (-1, -1), the top edge of a picture.
extern const char* const kQuadVertexShader;

// The "OrnikGL" thread and everything that lives in its offscreen OpenGL 3.3 core context, which shares
// objects with Qt's global share context: the full-screen quad, the copy program, the program cache,
// package textures, the framebuffer pool, the three present targets of the preview and the upload cache.
//
// Callers on any other thread hand functions to exec(); everything else is called from inside such a
// function, on the GL thread with the context current, and needs no lock.
class GlRuntime
{
public:
    static constexpr int kTargetPoolLimit = 32;
    static constexpr int kPresentTargetCount = 3;
    static constexpr int kUploadCacheCapacity = GlTextureCache::kUploadCapacity;

    GlRuntime();
    ~GlRuntime();
    GlRuntime(const GlRuntime&) = delete;
    GlRuntime& operator=(const GlRuntime&) = delete;

    // Thread: any but the GL thread.
    // Starts the GL thread and its context on the first call and tells whether they work; later calls
    // return that result. False for good once shutdown() has begun.
    bool ensureReady();
    bool available() { return ensureReady(); }
    // Runs fn on the GL thread with the context current and blocks until it has returned; concurrent
    // callers take turns in arrival order. False without running fn when the runtime is unavailable, the
    // context cannot be made current, the caller is the GL thread itself (fn would wait on its own thread)
    // or shutdown() has begun.
    bool exec(const std::function<void()>& fn);
    // Waits for running exec calls, refuses new ones, deletes every GL object on the GL thread, stops the
    // thread and drops the context. The runtime never starts again.
    void shutdown();

    // Thread: GL thread only, inside exec.
    // The context's extra-functions table; null when there is no context.
    QOpenGLExtraFunctions* functions() const;

    // A framebuffer of exactly that size (each side at least 1), from the pool or new; the caller owns it
    // and tests isValid().
    GlTarget acquireTarget(int width, int height);
    // Keeps a valid framebuffer for reuse; an empty or invalid target, or one beyond the pool limit, stays
    // with the caller, whose handle then deletes it.
    void releaseTarget(GlTarget&& target);

    // The next of the three present targets, sized as asked, once its previous frame has completed (or
    // 100 ms have passed). The runtime keeps ownership.
    GlTarget& acquirePresentTarget(int width, int height);
    // Fences the frame drawn into a present target; any other target is ignored.
    void markPresentReady(GlTarget& target);
    // Waits for and deletes the fence of present target `index` (0..2); other indices do nothing.
    void waitPresentFence(int index);

    // The program cached under `name`, built from the two sources on first use; null when it does not build
    // (retried on the next call). The runtime keeps ownership.
    QOpenGLShaderProgram* builtinProgram(const QString& name, const char* vertexSource, const char* fragmentSource);

    // The linked programs of a package effect or transition, cached under `id` (the catalog id, or
    // "transition:" and the kind) and rebuilt when the pass sources change. Null when a pass does not build;
    // the failure is logged and not cached, so the next call builds (and reports) again. A definition
    // without passes gives a valid entry without programs. The runtime keeps ownership; the entry stays
    // valid until `id` is compiled from other sources or fails, or until shutdown.
    CompiledEffect* compile(const QString& id, const ornik::GpuEffectDefinition& definition);

    // The textures kept between frames: uploads, package textures and masks.
    GlTextureCache& textures() { return textures_; }
    // Deletes every texture of the upload cache and empties it.
    void destroyImageUploadCache() { textures_.clearUploads(); }

    // Binds the quad's vertex array, draws it as a triangle strip and unbinds it.
    void drawQuad();

    GLuint quadVao() const { return quadVao_; }
    // Copies u_currentTexture at v_texCoord.
    QOpenGLShaderProgram* copyProgram() const { return copyProgram_.get(); }

    // State of the pool, present targets and upload cache, for diagnostics and tests.
    qsizetype pooledTargetCount() const { return pooledCount_; }
    const GlTarget& presentTarget(int index) const { return presentTargets_.at(index); }
    GLsync presentFence(int index) const { return presentFences_.at(index); }
    qsizetype uploadCacheSize() const { return textures_.uploadCount(); }
    // Textures uploaded by the upload cache since start (misses).
    quint64 uploadCacheUploadCount() const { return textures_.uploadsMade(); }
    // Pass programs built by compile() since start.
    quint64 compiledProgramCount() const { return compiledProgramCount_; }

private:
    bool ensureReadyLocked();
    bool initGlObjects();
    void destroyGlObjects();

    // GL thread only. Created by initGlObjects, deleted by destroyGlObjects.
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    GLuint quadVao_ = 0;
    GLuint quadVbo_ = 0;
    std::unique_ptr<QOpenGLShaderProgram> copyProgram_;
    std::map<QString, CompiledEffect> programs_;
    GlTextureCache textures_;
    // Idle framebuffers keyed by width << 32 | height.
    std::multimap<quint64, std::unique_ptr<QOpenGLFramebufferObject>> targetPool_;
    qsizetype pooledCount_ = 0;
    std::array<GlTarget, kPresentTargetCount> presentTargets_;
    std::array<GLsync, kPresentTargetCount> presentFences_ {};
    int nextPresentIndex_ = 0;
    quint64 compiledProgramCount_ = 0;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable execIdle_; // notified when execInFlight_ drops to 0
    bool initAttempted_ = false;
    bool ready_ = false;
    bool shuttingDown_ = false;
    int execInFlight_ = 0;
    std::unique_ptr<ornik::WorkerThread> thread_; // "OrnikGL"; runs every function handed to exec
};

// The process-wide runtime, created on first use; its thread starts with the first ensureReady(). It is
// shut down and freed while the application object is destroyed; from then on this returns null.
GlRuntime* runtime();

} // namespace ornik::gl
