#include "QuickTestSetup.h"

#include "preview/PreviewItem.h"
#include "shell/AppIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>

QuickTestSetup::QuickTestSetup()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
}

void QuickTestSetup::applicationAvailable()
{
    AppIdentity::apply();
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
    PreviewItem::registerQmlType();
    registerServices();
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine)
{
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engineAvailable(engine);
}

void QuickTestSetup::engineAvailable(QQmlEngine*) {}
