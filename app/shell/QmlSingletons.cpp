/*
 * A process-wide table maps names to suppliers; lookups and changes lock it, while the supplier
 * itself runs unlocked.
 */
#include "shell/QmlSingletons.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Registry
{
    QMutex mutex;
    QHash<QString, QmlSingletons::Supplier> suppliers;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

namespace QmlSingletons {

void supply(const QString& name, Supplier supplier)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    if (supplier)
        r.suppliers.insert(name, std::move(supplier));
    else
        r.suppliers.remove(name);
}

QObject* instance(const QString& name, QQmlEngine* engine)
{
    // Calling a copy after the unlock lets a supplier use this registry itself; the mutex is not
    // recursive, so calling it under the lock would deadlock.
    Supplier supplier;
    {
        Registry& r = registry();
        const QMutexLocker lock(&r.mutex);
        supplier = r.suppliers.value(name);
    }
    return supplier ? supplier(engine) : nullptr;
}

} // namespace QmlSingletons
