#pragma once

#include <QByteArray>

// Which Qt Quick render loop the program runs. Mesa's software rasterizers corrupt their heap when two
// windows end frames on two render threads at once, so on them every window renders on the GUI thread.
namespace RenderLoopChoice {

// True when `glRenderer` (a GL_RENDERER text) names one of Mesa's software rasterizers: "llvmpipe",
// "softpipe" or "swrast", in any case.
bool isSoftwareRenderer(const QByteArray& glRenderer);

// GL_RENDERER of a short-lived OpenGL context on an offscreen surface; empty when none can be made.
// Needs the GUI application object; GUI thread.
QByteArray probeRenderer();

// Sets QSG_RENDER_LOOP to "basic" when the user has not set it and the OpenGL renderer is a software
// one; returns true when it did. Call after the application object exists and before the first
// QQuickWindow is created.
bool apply();

} // namespace RenderLoopChoice
