/*
 * Imports the QML plugin statically and hands control to AppStartup::run.
 */
#include "shell/AppStartup.h"

#include <QQmlEngineExtensionPlugin>
#include <QUrl>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)

int main(int argc, char* argv[])
{
    return AppStartup::run(argc, argv, QUrl(QStringLiteral("qrc:/qt/qml/Ornik/Main.qml")));
}
