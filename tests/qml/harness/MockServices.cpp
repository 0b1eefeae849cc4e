/*
 * Answers each QML engine's request for a service singleton with a mock built from a QML file.
 * Registering stores suppliers with QmlSingletons and builds no mock; mockFor() makes one when a
 * supplier runs and caches it by engine. Names registered in one call share a cache and so one
 * object, while separate calls share nothing.
 */
#include "MockServices.h"

#include "shell/QmlSingletons.h"

#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <utility>

namespace {

// The mock of one registration per engine. Entries go with their engine; the engine owns the mocks.
using MockCache = QHash<QQmlEngine*, QPointer<QObject>>;

QObject* mockFor(QQmlEngine* engine, MockCache* cache, const QString& qmlFile)
{
    const auto known = cache->constFind(engine);
    // An entry can hold null, because its mock was destroyed or could not be created; the mock is
    // then built again.
    if (known != cache->constEnd() && *known)
        return *known;
    // A null entry keeps its key, which shows that the clean-up is already connected, so a retry
    // adds no second connection.
    if (known == cache->constEnd())
        QObject::connect(engine, &QObject::destroyed, [cache, engine] { cache->remove(engine); });
    // A qrc URL loads synchronously, so create() can follow at once without waiting for the
    // component's status.
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/OrnikTest/") + qmlFile));
    QObject* mock = component.create();
    if (!mock)
        qWarning("mock %s: %s", qPrintable(qmlFile), qPrintable(component.errorString()));
    cache->insert(engine, mock);
    return mock;
}

} // namespace

namespace MockServices {

void registerMock(std::initializer_list<const char*> names, const char* qmlFile)
{
    // Shared by the names of this registration; lives for the process.
    auto* cache = new MockCache;
    for (const char* name : names) {
        QmlSingletons::supply(QString::fromLatin1(name),
                              [cache, file = QString::fromLatin1(qmlFile)](QQmlEngine* engine) {
                                  return mockFor(engine, cache, file);
                              });
    }
}

// As registerMock, except that an engine asking while `preferred()` gives an object gets that object
// instead (owned by C++).
static void registerMockUnless(std::initializer_list<const char*> names, const char* qmlFile,
                               std::function<QObject*()> preferred)
{
    auto* cache = new MockCache;
    for (const char* name : names) {
        QmlSingletons::supply(
            QString::fromLatin1(name),
            [cache, file = QString::fromLatin1(qmlFile), preferred](QQmlEngine* engine) -> QObject* {
                // Asked on each request and kept out of the cache, so the answer can change
                // between engines. C++ ownership stops an engine from deleting an object it was
                // only lent.
                if (QObject* object = preferred()) {
                    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
                    return object;
                }
                return mockFor(engine, cache, file);
            });
    }
}

void registerWindowServiceMocks(std::function<QObject*()> preferredAddons)
{
    registerMock({ "FileDialogs" }, "MockFileDialogs.qml");
    // An empty std::function must not reach the supplier, since calling it throws
    // std::bad_function_call.
    if (preferredAddons)
        registerMockUnless({ "Addons" }, "MockAddons.qml", std::move(preferredAddons));
    else
        registerMock({ "Addons" }, "MockAddons.qml");
    registerMock({ "Updates" }, "MockUpdates.qml");
}

void registerAll()
{
    registerMock({ "EditorState", "AppController" }, "MockController.qml");
    registerMock({ "AssetLibrary" }, "MockAssetLibrary.qml");
    registerWindowServiceMocks();
}

} // namespace MockServices
