#include "QuickTestSetup.h"

#include "shell/AppIdentity.h"
#include "shell/ComboListWheelRouter.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>

QuickTestSetup::QuickTestSetup()
{
    // Test windows render one after another on the GUI thread: Mesa's software driver, which the tests
    // run on, can corrupt its heap when two contexts end frames on different threads at once (seen as
    // rare crashes of programs that open several windows).
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
}

void QuickTestSetup::applicationAvailable()
{
    AppIdentity::apply();
    ComboListWheelRouter::install();
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
    registerServices();
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine)
{
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engineAvailable(engine);
}

void QuickTestSetup::engineAvailable(QQmlEngine*) {}
