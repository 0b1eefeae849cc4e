// Quick Test executable of the component tests: every service of Ornik 1.0 is a mock (OrnikTest).
#include "MockServices.h"
#include "QuickTestSetup.h"

#include "providers/TextStylePreviewImageProvider.h"

#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(OrnikPlugin)
Q_IMPORT_QML_PLUGIN(OrnikTestPlugin)

class MockSetup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void registerServices() override { MockServices::registerAll(); }
    // The style-pack pictures need only the built-in preset table, not the controller.
    void engineAvailable(QQmlEngine* engine) override
    {
        engine->addImageProvider(QStringLiteral("textstyle"), new TextStylePreviewImageProvider);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(ornik_qml_mock, MockSetup)

#include "main.moc"
