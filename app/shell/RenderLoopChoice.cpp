/*
 * Probes the OpenGL driver through a temporary context and, for a software renderer, selects the
 * render loop through the environment, which Qt Quick reads when it sets up its first window.
 */
#include "shell/RenderLoopChoice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace RenderLoopChoice {

namespace {

constexpr char kRenderLoopVariable[] = "QSG_RENDER_LOOP";

} // namespace

bool isSoftwareRenderer(const QByteArray& glRenderer)
{
    const QByteArray name = glRenderer.toLower();
    return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast");
}

QByteArray probeRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    // The string belongs to OpenGL, so it is copied while the context is still current.
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QByteArray renderer(text ? text : "");
    context.doneCurrent();
    return renderer;
}

bool apply()
{
    if (!qEnvironmentVariableIsEmpty(kRenderLoopVariable))
        return false;
    // A failed probe gives an empty name, which matches no software renderer, so Qt's own choice
    // stands.
    if (!isSoftwareRenderer(probeRenderer()))
        return false;
    qputenv(kRenderLoopVariable, "basic");
    return true;
}

} // namespace RenderLoopChoice
