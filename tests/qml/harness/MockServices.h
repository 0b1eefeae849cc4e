#pragma once

#include <functional>
#include <initializer_list>

class QObject;

// Mock services: QML objects of module OrnikTest 1.0 supplied to the singletons that Ornik 1.0 declares
// (QmlSingletons). Each engine gets its own mock, made from the module's QML file when the engine first
// asks; all names registered by one call answer that same object.
namespace MockServices {

// Registers `names` (static strings) of Ornik 1.0 answering one object per engine, made from the file
// `qmlFile` of OrnikTest.
void registerMock(std::initializer_list<const char*> names, const char* qmlFile);

// The file dialogs, add-on manager and update checker mocks ("FileDialogs", "Addons", "Updates"); with
// `preferredAddons`, "Addons" answers its object whenever it gives one.
void registerWindowServiceMocks(std::function<QObject*()> preferredAddons = {});

// Every mock: the controller ("EditorState" and "AppController", one object), "AssetLibrary" and the
// window service mocks.
void registerAll();

} // namespace MockServices
