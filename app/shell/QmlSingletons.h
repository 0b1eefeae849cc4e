#pragma once

#include <QString>

#include <functional>

class QObject;
class QQmlEngine;

// The objects behind the singletons that QML module Ornik 1.0 declares (src/qml/types): each
// declaration's create() asks here for the object of its name. Start-up supplies the program's
// services; a test may supply its own objects, stand-ins included.
namespace QmlSingletons {

// Answers the object of one name for the engine that asks; the supplier decides its ownership.
using Supplier = std::function<QObject*(QQmlEngine*)>;

// Sets what `name` answers from now on, for every engine that first asks after this call. An empty
// supplier withdraws the name.
void supply(const QString& name, Supplier supplier);

// The object `name` answers in `engine`; null when nothing is supplied (QML then reports the singleton
// as unavailable).
QObject* instance(const QString& name, QQmlEngine* engine);

// The object of `name` as the declared type's pointer. Stand-ins supplied by tests need not be of
// that type: the engine only ever reads the pointer back as a QObject*, and the declared types all
// derive from QObject first, so the pointer value is unchanged either way.
template <typename T>
T* instanceAs(const QString& name, QQmlEngine* engine)
{
    return reinterpret_cast<T*>(instance(name, engine));
}

} // namespace QmlSingletons
