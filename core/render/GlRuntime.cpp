/*
 * Runs OpenGL work on one worker thread and keeps the programs, framebuffers, fences and textures
 * that the work reuses between calls. exec() is the way in: under mutex_ it refuses the call or
 * starts the runtime and counts it, then runs the function on the worker with the context current.
 * shutdown() sets a flag under the same mutex, waits for that count to reach 0 and deletes the GL
 * objects on the worker before stopping it. The target, fence and program methods take no lock and
 * rely on running inside such a function.
 */
#include "render/GlRuntime.h"

#include "addons/GpuEffectDefinition.h"
#include "thread/WorkerThread.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QtDebug>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <mutex>

namespace ornik::gl {

const char* const kQuadVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texCoord;
out vec2 v_texCoord;
void main()
{
    v_texCoord = a_texCoord;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

namespace {

// Four vertices of (x, y, u, v), drawn as a triangle strip.
constexpr GLfloat kQuad[16] = {
    -1.f, -1.f, 0.f, 0.f, //
    1.f, -1.f, 1.f, 0.f, //
    -1.f, 1.f, 0.f, 1.f, //
    1.f, 1.f, 1.f, 1.f, //
};

// Its input must keep the name v_texCoord to link with kQuadVertexShader. A sampler uniform starts
// at 0 after linking, so it reads texture unit 0 unless a caller sets it.
const char* const kCopyFragmentShader = R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_currentTexture;
out vec4 fragColor;
void main()
{
    fragColor = texture(u_currentTexture, v_texCoord);
}
)";

// Nanoseconds, as glClientWaitSync expects: at most 100 ms before a present target is used again,
// at most 16 ms right after its fence is made. Both are upper bounds, and the code goes on when
// they run out.
constexpr GLuint64 kPresentReuseWaitNs = 100'000'000;
constexpr GLuint64 kPresentReadyWaitNs = 16'000'000;

std::atomic<GlRuntime*> g_runtime { nullptr };
std::once_flag g_runtimeOnce;

// Runs as a Qt post routine. The exchange empties g_runtime first, so runtime() already returns
// null while the shutdown is under way.
void destroyGpuRuntime()
{
    if (GlRuntime* rt = g_runtime.exchange(nullptr)) {
        rt->shutdown();
        delete rt;
    }
}

quint64 poolKey(int width, int height)
{
    // The casts to quint32 keep a sign extension of the height out of the upper half. 1920 x 1080
    // gives 1920 * 2^32 + 1080, while 1080 x 1920 gives another key.
    return (quint64(quint32(width)) << 32) | quint32(height);
}

// Needs the context current. The result is not checked here, so an incomplete framebuffer reaches
// the caller as a target that fails isValid().
std::unique_ptr<QOpenGLFramebufferObject> makeFramebuffer(QSize size)
{
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    return std::make_unique<QOpenGLFramebufferObject>(size, format);
}

// Builds a program from the two stages with the quad's attribute locations; null (and the log) on failure.
std::unique_ptr<QOpenGLShaderProgram> buildProgram(const char* vertexSource, const char* fragmentSource, QString* log)
{
    auto program = std::make_unique<QOpenGLShaderProgram>();
    // Attribute locations take effect at link time, so they are bound before link(). 0 and 1 are
    // the indices that initGlObjects enables in the vertex array.
    program->bindAttributeLocation("a_position", 0);
    program->bindAttributeLocation("a_texCoord", 1);
    if (program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertexSource)
        && program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentSource) && program->link())
        return program;
    *log = program->log();
    return nullptr;
}

} // namespace

GlRuntime* runtime()
{
    // The once flag is never reset, so a call after destroyGpuRuntime does not create a second
    // runtime but loads the null left there.
    std::call_once(g_runtimeOnce, [] {
        g_runtime.store(new GlRuntime);
        qAddPostRoutine(destroyGpuRuntime);
    });
    return g_runtime.load();
}

GlRuntime::GlRuntime() = default;

// Defined here because the unique_ptr members need the complete types that the header only
// forward-declares. It makes no context current, so shutdown() has to come first for the GL
// objects to be deleted on their thread.
GlRuntime::~GlRuntime() = default;

bool GlRuntime::ensureReady()
{
    std::unique_lock<std::mutex> lock(mutex_);
    return ensureReadyLocked();
}

// The caller holds mutex_, and keeps it while the worker sets up. That cannot deadlock because
// initGlObjects never takes mutex_; code added there must not take it either.
bool GlRuntime::ensureReadyLocked()
{
    if (shuttingDown_)
        return false;
    if (initAttempted_)
        return ready_;
    // Set before the checks below, so a first call made before the QGuiApplication exists settles
    // the answer as false for the life of the runtime.
    initAttempted_ = true;
    if (!QCoreApplication::instance()) {
        qWarning("GlRuntime: no QCoreApplication; OpenGL unavailable");
        return false;
    }
    // Offscreen surfaces and contexts need the platform integration of a GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        qWarning("GlRuntime: no QGuiApplication; OpenGL unavailable");
        return false;
    }

    thread_ = std::make_unique<ornik::WorkerThread>(QStringLiteral("OrnikGL"));
    bool ok = false;
    // ok is captured by reference and read on the next line, which relies on call() returning only
    // after the function has run.
    thread_->call([this, &ok] { ok = initGlObjects(); });
    if (ok) {
        ready_ = true;
        return true;
    }
    // initGlObjects has already dropped the context and the surface on each of its failing paths,
    // so only the thread is left to remove.
    thread_.reset();
    return false;
}

// Runs on the worker, which makes that thread the one the context is used on. Every failure leaves
// context_ and surface_ null.
bool GlRuntime::initGlObjects()
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);

    surface_ = std::make_unique<QOffscreenSurface>();
    surface_->setFormat(format);
    surface_->create();
    if (!surface_->isValid()) {
        qWarning("GlRuntime: failed to create offscreen surface");
        surface_.reset();
        return false;
    }

    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(format);
    if (QOpenGLContext* share = QOpenGLContext::globalShareContext())
        context_->setShareContext(share);
    // The context goes before the surface it was created to draw on. This is for failures before
    // any GL object exists; later ones go through destroyGlObjects.
    const auto dropContext = [this] {
        context_.reset();
        surface_.reset();
    };
    if (!context_->create()) {
        qWarning("GlRuntime: failed to create OpenGL context");
        dropContext();
        return false;
    }
    if (!context_->makeCurrent(surface_.get())) {
        qWarning("GlRuntime: makeCurrent failed on the GL thread");
        dropContext();
        return false;
    }
    QOpenGLExtraFunctions* f = context_->extraFunctions();
    if (!f) {
        qWarning("GlRuntime: OpenGL extra functions unavailable");
        context_->doneCurrent();
        dropContext();
        return false;
    }

    // The vertex array records the attribute setup and the buffer behind it, so drawQuad only has
    // to bind the array. A vertex takes 16 bytes: the position at offset 0, the texture coordinate
    // at offset 8.
    f->glGenVertexArrays(1, &quadVao_);
    f->glBindVertexArray(quadVao_);
    f->glGenBuffers(1, &quadVbo_);
    f->glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    f->glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    f->glEnableVertexAttribArray(0);
    f->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), nullptr);
    f->glEnableVertexAttribArray(1);
    f->glVertexAttribPointer(
        1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
    f->glBindVertexArray(0);
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);

    QString log;
    copyProgram_ = buildProgram(kQuadVertexShader, kCopyFragmentShader, &log);
    if (!copyProgram_) {
        qWarning("GlRuntime: copy shader failed: %s", qPrintable(log));
        // Calls doneCurrent itself and drops the context and the surface, so nothing may touch GL
        // after it.
        destroyGlObjects();
        return false;
    }
    // exec makes the context current again for each function, so it is not left current between
    // calls.
    context_->doneCurrent();
    return true;
}

bool GlRuntime::exec(const std::function<void()>& fn)
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Tested before anything that could wait: call() from the worker would wait for the worker
        // itself.
        if (thread_ && thread_->isCurrent()) {
            qWarning("GlRuntime: exec called on the GL thread; not run");
            return false;
        }
        if (shuttingDown_) {
            qWarning("GlRuntime: exec called after shutdown began; not run");
            return false;
        }
        if (!ensureReadyLocked())
            return false;
        // Counted while the lock is still held, so shutdown() either sees this call and waits for
        // it or has already set shuttingDown_ and the call was refused above.
        ++execInFlight_;
    }

    // shutdown() waits for execInFlight_ to drop to 0, so thread_ stays alive until then.
    bool ran = false;
    // The lock is released here, so fn may take as long as it needs without blocking other threads
    // that only need mutex_. ran stays false only when makeCurrent fails, in which case fn was not
    // called.
    thread_->call([this, &fn, &ran] {
        if (!context_->makeCurrent(surface_.get())) {
            qWarning("GlRuntime: makeCurrent failed");
            return;
        }
        fn();
        context_->doneCurrent();
        ran = true;
    });

    std::unique_lock<std::mutex> lock(mutex_);
    // Decremented under the lock because the wait in shutdown() tests the count under the same
    // mutex; otherwise the wake-up could be missed.
    if (--execInFlight_ == 0)
        execIdle_.notify_all();
    return ran;
}

void GlRuntime::shutdown()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (thread_ && thread_->isCurrent()) {
        qWarning("GlRuntime: shutdown called on the GL thread; ignored");
        return;
    }
    if (shuttingDown_)
        return;
    // Set before the wait, so no new exec can raise the count again. A second shutdown() returns
    // at once and does not wait for the first to finish.
    shuttingDown_ = true;
    initAttempted_ = true;
    // The wait gives up mutex_ while it sleeps, which lets finishing exec calls take it and lower
    // the count.
    execIdle_.wait(lock, [this] { return execInFlight_ == 0; });
    if (!ready_ || !thread_)
        return;
    ready_ = false;
    // Unlocked during the teardown so that other threads calling exec are refused promptly instead
    // of blocking until the worker has stopped.
    lock.unlock();

    thread_->call([this] {
        if (context_->makeCurrent(surface_.get())) {
            destroyGlObjects();
        } else {
            context_.reset();
            surface_.reset();
        }
    });
    thread_->stop();

    // thread_ is read under mutex_ in exec, so it is also cleared under it.
    lock.lock();
    thread_.reset();
}

// GL thread, context current. Deletes every GL object, then the context and the surface.
void GlRuntime::destroyGlObjects()
{
    // The function table belongs to the context, so all deletions through f come before
    // context_.reset(). Also reached from initGlObjects when the copy program fails, when the pool
    // and the program cache are still empty.
    QOpenGLExtraFunctions* f = functions();
    if (f) {
        for (GLsync& fence : presentFences_) {
            if (fence)
                f->glDeleteSync(fence);
            fence = nullptr;
        }
    }
    for (GlTarget& target : presentTargets_)
        target = GlTarget();
    targetPool_.clear();
    pooledCount_ = 0;
    programs_.clear();
    copyProgram_.reset();
    textures_.clear();
    if (f) {
        if (quadVbo_)
            f->glDeleteBuffers(1, &quadVbo_);
        if (quadVao_)
            f->glDeleteVertexArrays(1, &quadVao_);
    }
    quadVbo_ = 0;
    quadVao_ = 0;
    context_->doneCurrent();
    context_.reset();
    surface_.reset();
}

QOpenGLExtraFunctions* GlRuntime::functions() const
{
    return context_ ? context_->extraFunctions() : nullptr;
}

GlTarget GlRuntime::acquireTarget(int width, int height)
{
    // Sizes are clamped before the lookup, so 0 x 50 asks for 1 x 50. A pooled framebuffer still
    // holds its old picture; the caller has to clear it or draw over all of it.
    const QSize size(std::max(1, width), std::max(1, height));
    const auto it = targetPool_.find(poolKey(size.width(), size.height()));
    if (it != targetPool_.end()) {
        // Moved out before the erase, which would otherwise delete the framebuffer together with
        // its map node.
        std::unique_ptr<QOpenGLFramebufferObject> fbo = std::move(it->second);
        targetPool_.erase(it);
        --pooledCount_;
        return GlTarget(std::move(fbo), size);
    }
    return GlTarget(makeFramebuffer(size), size);
}

void GlRuntime::releaseTarget(GlTarget&& target)
{
    // With 32 framebuffers idle, the next one is not taken and target keeps it.
    if (!target.isValid() || pooledCount_ >= kTargetPoolLimit)
        return;
    const QSize size = target.fbo->size();
    targetPool_.emplace(poolKey(size.width(), size.height()), std::move(target.fbo));
    target.size = QSize();
    ++pooledCount_;
}

GlTarget& GlRuntime::acquirePresentTarget(int width, int height)
{
    // Goes round 0, 1, 2, 0. Waiting on the fence of this slot comes before any resize or drawing,
    // since its last frame may still be in use by the GPU.
    const int index = nextPresentIndex_;
    nextPresentIndex_ = (index + 1) % kPresentTargetCount;
    waitPresentFence(index);

    const QSize size(std::max(1, width), std::max(1, height));
    GlTarget& target = presentTargets_[index];
    // Each slot is resized only when its turn comes, so after a size change the other two keep the
    // old size until they are asked for.
    if (!target.isValid() || target.fbo->size() != size)
        target = GlTarget(makeFramebuffer(size), size);
    return target;
}

void GlRuntime::markPresentReady(GlTarget& target)
{
    QOpenGLExtraFunctions* f = functions();
    if (!f || !target.isValid())
        return;
    // Matched by address, so the caller must pass the very reference that acquirePresentTarget
    // returned.
    const auto it = std::find_if(presentTargets_.begin(), presentTargets_.end(),
        [&target](const GlTarget& present) { return &present == &target; });
    if (it == presentTargets_.end())
        return;
    const int index = int(it - presentTargets_.begin());
    // Clears a fence left from an earlier mark of the same slot; overwriting it below would leak
    // the sync object.
    waitPresentFence(index);

    f->glFlush();
    GLsync fence = f->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Stored and not deleted after the short wait below, so the next use of the slot can wait on
    // it again. A null fence makes that later wait return at once.
    presentFences_[index] = fence;
    if (fence)
        f->glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kPresentReadyWaitNs);
}

void GlRuntime::waitPresentFence(int index)
{
    if (index < 0 || index >= kPresentTargetCount || !presentFences_[index])
        return;
    if (QOpenGLExtraFunctions* f = functions()) {
        // The fence is deleted whether it was signalled or the time ran out, so a slot is waited
        // for once per fence.
        f->glClientWaitSync(presentFences_[index], GL_SYNC_FLUSH_COMMANDS_BIT, kPresentReuseWaitNs);
        f->glDeleteSync(presentFences_[index]);
    }
    presentFences_[index] = nullptr;
}

QOpenGLShaderProgram* GlRuntime::builtinProgram(
    const QString& name, const char* vertexSource, const char* fragmentSource)
{
    // Found by name alone: other sources passed later under the same name are not compared.
    // compile() uses the same map, so names and effect ids must differ.
    auto it = programs_.find(name);
    if (it != programs_.end() && it->second.valid && !it->second.passes.empty())
        return it->second.passes.front().program.get();
    if (it == programs_.end())
        it = programs_.emplace(name, CompiledEffect()).first;

    CompiledEffect& entry = it->second;
    entry = CompiledEffect();
    entry.id = name;
    QString log;
    std::unique_ptr<QOpenGLShaderProgram> program = buildProgram(vertexSource, fragmentSource, &log);
    if (!program) {
        qWarning("GlRuntime: builtin program '%s' failed: %s", qPrintable(name), qPrintable(log));
        programs_.erase(it);
        return nullptr;
    }
    // Taken before the move into the entry, which leaves program null.
    QOpenGLShaderProgram* result = program.get();
    entry.passes.push_back(CompiledPass { std::move(program) });
    entry.valid = true;
    return result;
}

namespace {

// Whether `key` is the source key of the passes: every pass's source in order, then "#" and the pass count.
// Compared in place so that a cached effect costs no string building per frame.
bool matchesSourceKey(const QString& key, const QList<ornik::GpuEffectPass>& passes)
{
    // For the sources "ab" and "c" the key is "abc#2": position moves from 0 to 2 to 3, and the
    // rest, "#2", must equal the pass count.
    const QStringView view(key);
    qsizetype position = 0;
    for (const ornik::GpuEffectPass& pass : passes) {
        const qsizetype length = pass.fragmentSource.size();
        if (view.size() - position < length || view.mid(position, length) != pass.fragmentSource)
            return false;
        position += length;
    }
    // Large enough for "#", a 64-bit number of up to 20 characters and the terminating zero.
    char count[24];
    const int length = std::snprintf(count, sizeof count, "#%lld", static_cast<long long>(passes.size()));
    return view.mid(position) == QLatin1String(count, length);
}

// Must build exactly the text that matchesSourceKey checks; if the two differ, every compile()
// call rebuilds its programs. The count keeps a single pass "abc" ("abc#1") apart from "ab" and
// "c" ("abc#2").
QString sourceKey(const QList<ornik::GpuEffectPass>& passes)
{
    QString key;
    for (const ornik::GpuEffectPass& pass : passes)
        key += pass.fragmentSource;
    key += QLatin1Char('#') + QString::number(passes.size());
    return key;
}

} // namespace

CompiledEffect* GlRuntime::compile(const QString& id, const ornik::GpuEffectDefinition& definition)
{
    auto it = programs_.find(id);
    if (it != programs_.end() && it->second.valid && it->second.id == id
        && matchesSourceKey(it->second.sourceKey, definition.passes))
        return &it->second;
    if (it == programs_.end())
        it = programs_.emplace(id, CompiledEffect()).first;

    CompiledEffect& entry = it->second;
    // Frees the programs of the old sources, so pointers to them taken from an earlier call are
    // dead from here on. Entries of other ids stay put, as map nodes do not move.
    entry = CompiledEffect();
    entry.id = id;
    entry.sourceKey = sourceKey(definition.passes);
    entry.passes.reserve(size_t(definition.passes.size()));
    for (const ornik::GpuEffectPass& pass : definition.passes) {
        auto program = std::make_unique<QOpenGLShaderProgram>();
        program->bindAttributeLocation("a_position", 0);
        program->bindAttributeLocation("a_texCoord", 1);
        bool built = false;
        if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, kQuadVertexShader)) {
            qWarning("GlRuntime: vertex shader compile failed for %s: %s", qPrintable(id),
                qPrintable(program->log()));
        } else if (!program->addShaderFromSourceCode(QOpenGLShader::Fragment, pass.fragmentSource)) {
            qWarning("GlRuntime: fragment compile failed for %s pass %d (%s): %s", qPrintable(id), pass.passIndex,
                qPrintable(pass.fragmentShaderFile), qPrintable(program->log()));
        } else if (!program->link()) {
            qWarning("GlRuntime: link failed for %s pass %d: %s", qPrintable(id), pass.passIndex,
                qPrintable(program->log()));
        } else {
            built = true;
        }
        if (!built) {
            // One failing pass discards the whole entry, including passes already linked. entry
            // refers into the erased node and must not be used after this.
            programs_.erase(it);
            return nullptr;
        }
        // Counts passes, not effects: if the third pass of an effect fails, the first two have
        // still added 2.
        ++compiledProgramCount_;
        entry.passes.push_back(CompiledPass { std::move(program) });
    }
    entry.valid = true;
    return &entry;
}

// Sets no state besides the vertex array: the program, its textures, the framebuffer and the
// viewport must be in place before the call.
void GlRuntime::drawQuad()
{
    QOpenGLExtraFunctions* f = functions();
    if (!f)
        return;
    f->glBindVertexArray(quadVao_);
    f->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    f->glBindVertexArray(0);
}

} // namespace ornik::gl
