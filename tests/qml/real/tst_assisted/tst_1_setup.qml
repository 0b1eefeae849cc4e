import QtQuick
import QtTest
import OrnikTest

// The assisted tools in a build without downloads: from the next test file on, "Addons" is a real
// add-on manager with no download service, and the data folder holds the AI engine as the installer
// lays it out (no model yet). The runtime is found there, with no variable naming it.
TestCase {
    name: "AssistedToolsSetup"

    function test_setUp() {
        RealMode.useAddonsWithoutDownloads()
        verify(RealMode.placeRuntimeInDataFolder(), "the real runtime, as the installer fetched it")
        verify(RealMode.fileExists(RealMode.placementFolder("onnxruntime") + "/lib/libonnxruntime.so.1"))
    }
}
