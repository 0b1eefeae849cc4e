import QtQuick
import QtTest
import Ornik
import OrnikTest

// Number and colour fields of the inspectors in the main window on the real controller, typed into as a
// user does: once the focus has left a field, it shows what the controller stored, also where the
// controller kept the number within narrower limits than the field's or moved the clip elsewhere; and a
// colour text typed for one clip does not stay when another clip is selected.
TestCase {
    id: testCase
    name: "InspectorFieldsReal"
    when: windowShown
    width: 200
    height: 120
    visible: true

    Component {
        id: mainComponent
        Main {}
    }

    property var window: null
    property url mediaUrl

    function initTestCase() {
        if (EditorState.recoveryAvailable)
            EditorState.discardAutosave()
        EditorState.markProjectLayoutChosen()
        window = mainComponent.createObject(testCase)
        verify(window)
        window.width = 1280
        window.height = 800
        verify(TestEnvironment.holdWindowActive(window.contentItem))
        tryVerify(() => window.contentItem.width === 1280 && window.contentItem.height === 800)
        mediaUrl = RealMode.makeMedia("qml-inspectorfields-2s.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2",
                                                                     "-c:v", "mpeg4", "-q:v", "5"])
        verify(mediaUrl.toString() !== "")
    }

    function cleanupTestCase() {
        EditorState.discardUnsavedChanges()
        window.destroy()
    }

    function part(root, name) {
        const item = findChild(root, name)
        verify(item, name)
        return item
    }

    // A new project with two clips of `kind` on track 0, 0 to 2 s and 3 to 5 s for the video, at 0 and
    // 6 s for titles and shapes; the second one selected by a click, its `tab` open.
    function twoClips(kind, tab) {
        EditorState.discardUnsavedChanges()
        EditorState.newProject()
        EditorState.markProjectLayoutChosen()
        const chooser = part(window, "layoutChooserDialog")
        if (chooser.visible) {
            chooser.close()
            tryCompare(chooser, "visible", false)
        }
        if (kind === "shape") {
            EditorState.addShapeClip("rectangle", 0)
            EditorState.addShapeClip("rectangle", 6)
        } else if (kind === "video") {
            AssetLibrary.importUrls([mediaUrl])
            tryCompare(AssetLibrary, "count", 1, 20000)
            tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 1.9, 20000, "the file is probed")
            EditorState.addClipFromAssetAt(0, 0, 0)
            EditorState.addClipFromAssetAt(0, 0, 3)
        } else {
            EditorState.addTextClip("First", 0)
            EditorState.addTextClip("Second", 6)
        }
        compare(EditorState.tracks[0].clips.length, 2)
        EditorState.clearSelection()
        part(window, "timelinePanel").zoom = 1
        waitForRendering(window.contentItem)
        clickClip(1)
        const properties = part(window, "propertiesPanel")
        waitForRendering(window.contentItem)
        if (properties.currentTabId !== tab) {
            mouseClick(part(properties, "tab_" + tab))
            tryCompare(properties, "currentTabId", tab)
        }
        return properties
    }

    function clickClip(clipIndex) {
        const item = part(part(window, "timelinePanel"), "trackRows").itemAt(0).clipItemOf(clipIndex)
        verify(item)
        mouseClick(item, Math.min(20, item.width / 2), item.height / 2)
        verify(EditorState.selectionContains(0, clipIndex))
    }

    // Scrolls the properties page until `item` shows near its top.
    function bringIntoView(properties, item) {
        const scroller = part(properties, "tabScroller")
        for (let i = 0; i < 3; ++i) {
            waitForRendering(window.contentItem)
            const p = item.mapToItem(scroller.contentItem, 0, 0)
            scroller.contentY = Math.max(0, Math.min(p.y - 40, scroller.contentHeight - scroller.height))
        }
        waitForRendering(window.contentItem)
    }

    function test_aFieldLeftShowsWhatWasStored_data() {
        const clip = key => () => EditorState.tracks[0].clips[1][key]
        const style = (group, key) => () => {
            const s = EditorState.selectedClipData.textStyle
            return group !== "" ? s[group][key] : s[key]
        }
        return [
            { tag: "start into the clip before", kind: "video", tab: "general", field: "startField", typed: "1",
              stored: clip("start") },
            { tag: "duration past the source", kind: "video", tab: "general", field: "durationField", typed: "99",
              stored: clip("duration") },
            { tag: "trim end past the source", kind: "video", tab: "general", field: "outPointField", typed: "99",
              stored: clip("outPoint") },
            { tag: "transition longer than the clips", kind: "video", tab: "transition", withTransition: true,
              field: "transitionDurationField", typed: "30", stored: () => EditorState.transitionBetweenClips(0, 0).duration },
            { tag: "text size below the style's", kind: "text", tab: "text", field: "pixelSizeField", typed: "0.5",
              stored: style("", "pixelSize") },
            { tag: "entrance longer than the style holds", kind: "text", tab: "text", field: "animInDurationField",
              typed: "25", stored: style("animIn", "duration") },
        ]
    }

    // Return, then Tab to the next field: the controller stored another number than the one typed, and the
    // field shows that number once it has lost the focus.
    function test_aFieldLeftShowsWhatWasStored(data) {
        const properties = twoClips(data.kind, data.withTransition ? "general" : data.tab)
        if (data.withTransition) {
            // The clips touch; the crossfade between them is selected and its tab shows.
            EditorState.setClipStart(0, 1, 2)
            EditorState.addTransition(0, 0, "crossfade", 0.5)
            compare(EditorState.transitionBetweenClips(0, 0).kind, "crossfade")
            tryCompare(properties, "currentTabId", data.tab)
        }
        const field = part(properties, data.field)
        tryVerify(() => field.visible && field.width > 0, 3000)
        bringIntoView(properties, field)
        mouseClick(field)
        verify(field.activeFocus)
        keySequence("Ctrl+A")
        for (const ch of data.typed)
            keyClick(ch)
        keyClick(Qt.Key_Return)
        const stored = data.stored()
        verify(Math.abs(stored - Number(data.typed)) > 0.01, "the controller stored what was typed: " + stored)
        keyClick(Qt.Key_Tab)
        verify(!field.activeFocus)
        tryCompare(field, "text", field.format(stored))
        compare(data.stored(), stored, "leaving the field wrote again")
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("inspector-field-left-" + data.field + ".png"))
    }

    function test_aColourTypedForOneClipStaysWithIt_data() {
        return [
            { tag: "shape fill", kind: "shape", tab: "shape", swatch: "fillColorField",
              hex: () => EditorState.selectedClipData.shapeStyle.fill },
            { tag: "text glow", kind: "text", tab: "text", swatch: "glowColorSwatch", glow: true,
              hex: () => EditorState.selectedClipData.textStyle.glowColor },
        ]
    }

    // A colour text the field refuses stays while its clip is shown, and goes when another clip of the
    // same colour is selected: the field then shows that clip's colour, without the message.
    function test_aColourTypedForOneClipStaysWithIt(data) {
        const properties = twoClips(data.kind, data.tab)
        if (data.glow) {
            for (const clip of [0, 1])
                EditorState.setTextStyle(0, clip, { glowEnabled: true })
        }
        const swatch = part(properties, data.swatch)
        tryVerify(() => swatch.visible && swatch.width > 0, 3000)
        const field = part(swatch, "hexField")
        bringIntoView(properties, field)
        const stored = data.hex()
        compare(field.text, stored)
        mouseClick(field)
        keySequence("Ctrl+A")
        for (const ch of "#FFF")
            keyClick(ch)
        keyClick(Qt.Key_Tab)
        verify(!field.activeFocus)
        compare(field.text, "#FFF")
        verify(field.hasError)
        compare(data.hex(), stored, "a refused text wrote nothing")

        clickClip(0)
        compare(data.hex(), stored, "both clips have the same colour")
        tryCompare(field, "text", stored)
        verify(!field.hasError)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestEnvironment.artifactPath("inspector-colour-other-clip-" + data.swatch + ".png"))
    }
}
