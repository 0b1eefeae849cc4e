import QtQuick
import QtTest
import Ornik
import OrnikTest

TestCase {
    id: testCase
    name: "Smoke"
    when: windowShown
    // TestCase is invisible by default; its pictures are grabbed from the window.
    visible: true
    width: 320
    height: 120

    PixelProbe { id: probe }

    function test_componentSeesThemeAndMocks() {
        const component = Qt.createComponent("components/SmokePanel.qml")
        compare(component.status, Component.Ready, component.errorString())
        const panel = createTemporaryObject(component, testCase, { x: 10, y: 10 })
        verify(panel)
        verify(panel.sameController, "EditorState and AppController are two objects")
        verify(Qt.colorEqual(panel.color, Theme.panelBackground))
        compare(panel.fontFamily, Theme.fontFamily)

        const before = AppController._callsNamed("saveProject").length
        panel.save("file:///tmp/smoke.ornik")
        const calls = EditorState._callsNamed("saveProject")
        compare(calls.length, before + 1)
        compare(String(calls[calls.length - 1].args[0]), "file:///tmp/smoke.ornik")

        EditorState._hasUnsavedChanges = true
        wait(0)
        waitForRendering(panel)
        const image = grabImage(panel)
        verify(probe.matches(image, 4, panel.height / 2, Theme.panelBackground),
               probe.mismatch(image, 4, panel.height / 2, Theme.panelBackground))
        verify(probe.matches(image, Theme.spacingXl + 6, panel.height / 2, Theme.destructive),
               probe.mismatch(image, Theme.spacingXl + 6, panel.height / 2, Theme.destructive))
        image.save(TestEnvironment.artifactPath("smoke-panel.png"))
        EditorState._hasUnsavedChanges = false
    }

    function test_everyServiceNameAnswersAMock() {
        const services = [EditorState, AppController, AssetLibrary, FileDialogs, Addons, Updates]
        for (const service of services)
            verify(service._calls !== undefined, "not a mock: " + service)
        compare(FileDialogs.openFile("Open", ["Projects (*.ornik)"]).toString(), "")
        compare(FileDialogs._calls[FileDialogs._calls.length - 1].name, "openFile")
        verify(EditorState.playback._calls !== undefined)
        EditorState.playback.play()
        compare(EditorState.playback._calls[EditorState.playback._calls.length - 1].name, "play")
    }

    function test_mockSignalsFollowTheirBackingValues() {
        const spy = createTemporaryObject(spyComponent, testCase, { target: EditorState, signalName: "dirtyChanged" })
        const start = EditorState._hasUnsavedChanges
        EditorState._hasUnsavedChanges = !start
        EditorState._hasUnsavedChanges = start
        compare(spy.count, 2)
    }

    function test_previewElementIsRegistered() {
        const preview = createTemporaryQmlObject("import Ornik; PreviewItem { width: 32; height: 18 }", testCase)
        verify(preview)
        compare(preview.textureId, 0)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
