// Quick Test executable of the component tests: every service of Ornik 1.0 is a mock (OrnikTest).
// A script error or a binding loop that an engine reports fails the test. Other warnings do not: the
// tests feed missing and broken pictures and fonts on purpose, and the mocks serve no pictures.
#include "MockServices.h"
#include "QuickTestSetup.h"

#include "providers/TextStylePreviewImageProvider.h"

#include <QQmlEngine>
#include <QQmlError>
#include <QRegularExpression>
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
        failOnWarnings(engine, [](const QQmlError& warning) {
            static const QRegularExpression codeFault(
                QStringLiteral("\\b(TypeError|ReferenceError|SyntaxError|RangeError|URIError|EvalError)\\b|"
                               "Binding loop detected|Unable to assign|Cannot assign|is not a function"));
            return codeFault.match(warning.description()).hasMatch();
        });
    }
};

QUICK_TEST_MAIN_WITH_SETUP(ornik_qml_mock, MockSetup)

#include "main.moc"
