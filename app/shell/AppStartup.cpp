#include "shell/AppStartup.h"

#include "addonstore/AddonManager.h"
#include "controller/EditorState.h"
#include "dialogs/FileDialogs.h"
#include "library/AssetLibrary.h"
#include "providers/ClipPreviewImageProvider.h"
#include "providers/OrnikImageProvider.h"
#include "providers/SegmentImageProvider.h"
#include "providers/TextStylePreviewImageProvider.h"
#include "shell/AppIdentity.h"
#include "shell/ComboListWheelRouter.h"
#include "shell/QmlSingletons.h"
#include "shell/RenderLoopChoice.h"
#include "update/UpdateChecker.h"

#include "addons/EmojiCatalog.h"
#include "addons/BuiltinFonts.h"
#include "addons/FontCatalog.h"
#include "audio/DenoiseFolder.h"

#include <QApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {

// Supplies `name` with what `answer()` returns when an engine asks, kept owned by C++ so that no engine
// deletes it.
template <typename Answer>
void publish(const char* name, Answer answer)
{
    QmlSingletons::supply(QString::fromLatin1(name), [answer](QQmlEngine*) -> QObject* {
        QObject* object = answer();
        if (object)
            QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        return object;
    });
}

// Qt Quick sizes its texture atlas to the window's next powers of two (2048 x 1024 for the first
// window: 8 MB, which software OpenGL holds in memory). The window's icons and small pictures fill a
// fraction of 1024 x 512; a picture that finds no room gets a texture of its own. A size given in the
// environment is kept.
void limitTextureAtlas()
{
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH"))
        qputenv("QSG_ATLAS_WIDTH", "1024");
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT"))
        qputenv("QSG_ATLAS_HEIGHT", "512");
}

} // namespace

namespace AppStartup {

void publishServices(const PublishedServices* services)
{
    if (services->assetLibrary)
        publish("AssetLibrary", [services] { return services->assetLibrary; });
    if (services->controller) {
        publish("EditorState", [services] { return services->controller; });
        // The same object under its base class's name.
        publish("AppController", [services] { return services->controller; });
    }
    if (services->fileDialogs)
        publish("FileDialogs", [services] { return services->fileDialogs; });
    if (services->addons)
        publish("Addons", [services] { return services->addons; });
    if (services->updates)
        publish("Updates", [services] { return services->updates; });
}

void addImageProviders(QQmlEngine* engine)
{
    engine->addImageProvider(QStringLiteral("ornik"), new OrnikImageProvider);
    engine->addImageProvider(QStringLiteral("segment"), new SegmentImageProvider);
    engine->addImageProvider(QStringLiteral("clippreview"), new ClipPreviewImageProvider);
    engine->addImageProvider(QStringLiteral("textstyle"), new TextStylePreviewImageProvider);
}

int run(int& argc, char** argv, const QUrl& rootUrl)
{
    // Preview frames are GL textures composed on a thread of their own; they share with the scene graph.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    limitTextureAtlas();

    QApplication app(argc, argv);
    // Before the first window: on a software OpenGL driver every window renders on the GUI thread.
    RenderLoopChoice::apply();
    AppIdentity::apply();
    ComboListWheelRouter::install();
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/app/ornik.png")));

    ornik::registerBuiltinFonts();
    ornik::reloadFontCatalog({});
    ornik::reloadEmojiCatalog({});
    ornik::sweepDenoisePreviews();

    // Outlive the engine and the application object (see the header).
    static AssetLibrary assetLibrary;
    static EditorState controller(&assetLibrary, nullptr);
    static FileDialogs fileDialogs;
    static AddonManager addons;
    static UpdateChecker updates;

    static const PublishedServices services{ &assetLibrary, &controller, &fileDialogs, &addons, &updates };
    publishServices(&services);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    addImageProviders(&engine);

    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(-1); },
        Qt::QueuedConnection);
    engine.load(rootUrl);
    return app.exec();
}

} // namespace AppStartup
