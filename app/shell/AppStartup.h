#pragma once

#include <QUrl>

class AddonManager;
class AppController;
class AssetLibrary;
class EditorState;
class FileDialogs;
class QQmlEngine;
class UpdateChecker;

namespace AppStartup {

// The objects that QML module Ornik 1.0 publishes under their service names. A null field publishes
// nothing under its names.
struct PublishedServices
{
    AssetLibrary* assetLibrary = nullptr; // "AssetLibrary"
    EditorState* controller = nullptr;    // "EditorState" and "AppController", one object
    FileDialogs* fileDialogs = nullptr;   // "FileDialogs"
    AddonManager* addons = nullptr;       // "Addons"
    UpdateChecker* updates = nullptr;     // "Updates"
};

// Supplies the singletons that Ornik 1.0 declares (QmlSingletons) with, for each engine that asks, the
// object that `services` holds at that moment (so a holder may hand a later engine another object).
// The objects stay owned by C++. `services` must outlive every engine. Suppliers are process-wide:
// call before any engine loads a component that reads the names.
void publishServices(const PublishedServices* services);

// Adds the image providers "ornik", "segment", "clippreview" and "textstyle"; the engine owns them.
void addImageProviders(QQmlEngine* engine);

// The program's start-up: prepares Qt for OpenGL, creates the application object from argc/argv,
// chooses the render loop (RenderLoopChoice), names the application, installs ComboListWheelRouter,
// loads the font and emoji catalogs, builds the process-wide services, publishes them to QML module
// Ornik 1.0, adds the image providers, loads `rootUrl` and runs the event loop.
// Returns the event loop's exit code, -1 when the root component cannot be created. Call once per
// process, from main(), before any Qt object exists.
//
// The services are function-local statics: they outlive the QML engine and the application object
// and are destroyed after main() returns, in reverse order of construction.
int run(int& argc, char** argv, const QUrl& rootUrl);

} // namespace AppStartup
