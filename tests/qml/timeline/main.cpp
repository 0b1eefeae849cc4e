// Quick Test executable of the timeline component tests: the services of Ornik 1.0 are mocks, the
// controller's being TimelineControllerMock.qml of this folder.
#include "MockServices.h"
#include "QuickTestSetup.h"
#include "shell/QmlSingletons.h"

#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QUrl>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)
Q_IMPORT_QML_PLUGIN(OrnikTestPlugin)

namespace {

// One controller mock per engine, answered under both controller names; the engine owns it.
QObject* controllerMockFor(QQmlEngine* engine)
{
    static QHash<QQmlEngine*, QPointer<QObject>> mocks;
    if (QObject* known = mocks.value(engine))
        return known;
    QQmlComponent component(engine, QUrl::fromLocalFile(QStringLiteral(QUICK_TEST_SOURCE_DIR "/TimelineControllerMock.qml")));
    QObject* mock = component.create();
    if (!mock)
        qWarning("timeline controller mock: %s", qPrintable(component.errorString()));
    mocks.insert(engine, mock);
    return mock;
}

} // namespace

class TimelineMockSetup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void registerServices() override
    {
        for (const char* name : { "EditorState", "AppController" })
            QmlSingletons::supply(QString::fromLatin1(name), [](QQmlEngine* engine) { return controllerMockFor(engine); });
        MockServices::registerMock({ "AssetLibrary" }, "MockAssetLibrary.qml");
        MockServices::registerWindowServiceMocks();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(ornik_qml_timeline, TimelineMockSetup)

#include "main.moc"
