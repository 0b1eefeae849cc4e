#include "shell/AppStartup.h"

#include "controller/EditorState.h"
#include "library/AssetLibrary.h"
#include "providers/ClipPreviewImageProvider.h"
#include "providers/OrnikImageProvider.h"
#include "providers/SegmentImageProvider.h"
#include "providers/TextStylePreviewImageProvider.h"
#include "preview/PreviewItem.h"
#include "shell/AppIdentity.h"

#include "addons/EmojiCatalog.h"
#include "addons/FontCatalog.h"
#include "audio/DenoiseFolder.h"

#include <QApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {

constexpr char kModuleUri[] = "Ornik";

} // namespace

namespace AppStartup {

int run(int& argc, char** argv, const QUrl& rootUrl)
{
    // Preview frames are GL textures composed on a thread of their own; they share with the scene graph.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);

    QApplication app(argc, argv);
    AppIdentity::apply();
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/app/ornik.png")));

    reloadFontCatalog({});
    ornik::reloadEmojiCatalog({});
    ornik::sweepDenoisePreviews();

    PreviewItem::registerQmlType();

    // Outlive the engine and the application object (see the header).
    static AssetLibrary assetLibrary;
    static EditorState controller(&assetLibrary, nullptr);

    qmlRegisterSingletonInstance(kModuleUri, 1, 0, "AssetLibrary", &assetLibrary);
    qmlRegisterSingletonInstance<EditorState>(kModuleUri, 1, 0, "EditorState", &controller);
    qmlRegisterSingletonInstance<AppController>(kModuleUri, 1, 0, "AppController", &controller);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine owns and deletes its providers.
    engine.addImageProvider(QStringLiteral("ornik"), new OrnikImageProvider);
    engine.addImageProvider(QStringLiteral("segment"), new SegmentImageProvider);
    engine.addImageProvider(QStringLiteral("clippreview"), new ClipPreviewImageProvider);
    engine.addImageProvider(QStringLiteral("textstyle"), new TextStylePreviewImageProvider);

    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(-1); },
        Qt::QueuedConnection);
    engine.load(rootUrl);
    return app.exec();
}

} // namespace AppStartup
