#pragma once

#include <QUrl>

namespace AppStartup {

// The program's start-up: prepares Qt for OpenGL, creates the application object from argc/argv,
// names the application, loads the font and emoji catalogs, builds the process-wide services,
// publishes them and the preview element to QML module Ornik 1.0, adds the image providers, loads
// `rootUrl` and runs the event loop. Returns the event loop's exit code, -1 when the root component
// cannot be created. Call once per process, from main(), before any Qt object exists.
//
// The services are function-local statics: they outlive the QML engine and the application object
// and are destroyed after main() returns, in reverse order of construction.
int run(int& argc, char** argv, const QUrl& rootUrl);

} // namespace AppStartup
