import QtQuick
import QtTest
import Ornik
import OrnikTest

// The masks tab on the mock controller and add-on manager, hosted in a window that offers the main
// window's openSegmentation and openAddonManager and records them: what shows per clip kind and mask
// shape, the cut-out entry per readiness and its update on an add-on change, and what each control
// sends. Clip (1, 2) is selected.
TestCase {
    id: testCase
    name: "MasksInspector"
    when: windowShown
    visible: true
    width: 200
    height: 200

    Component {
        id: hostComponent
        Window {
            property alias inspector: hostedInspector
            property var calls: []
            function openSegmentation(track, clip, start, duration) {
                calls = calls.concat([{ name: "openSegmentation", args: [track, clip, start, duration] }])
            }
            function openAddonManager(kind) { calls = calls.concat([{ name: "openAddonManager", args: [kind] }]) }
            width: 360
            height: 760
            visible: true
            color: Theme.panelBackground
            MasksInspector { id: hostedInspector; x: 16; y: 16; width: 320 }
        }
    }

    Component {
        id: bareComponent
        MasksInspector { width: 320 }
    }

    Component {
        id: mainComponent
        Main {}
    }

    readonly property var rowKeys: ["x", "y", "w", "h", "rotation", "feather"]
    readonly property var plainMask: ({ shape: "none", x: 0.5, y: 0.5, w: 0.6, h: 0.6, rotation: 0, feather: 0,
                                        invert: false, points: [] })

    function maskOf(fields) {
        return Object.assign({}, plainMask, fields)
    }

    function init() {
        EditorState._selectedTrack = 1
        EditorState._selectedClip = 2
        EditorState._selectedClipData = { kind: "video", start: 1.5, duration: 4, mask: plainMask }
        EditorState._segmentationAvailable = true
        EditorState._segmenting = false
        Addons._runtimeAvailable = true
        EditorState._calls = []
        Addons._calls = []
    }

    function makeHost() {
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host)
        TestEnvironment.holdWindowActive(host.contentItem)
        return host
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function shown(item, name) {
        const found = part(item, name)
        return found.visible && found.width > 0 && found.height > 0
    }

    function edits(name) {
        return EditorState._callsNamed(name).map(call => call.args)
    }

    function store(map) {
        EditorState._selectedClipData = map
        EditorState.tracksChanged()
    }

    function rowsShown(inspector) {
        return rowKeys.filter(key => shown(inspector, "maskRow_" + key))
    }

    function test_kinds_data() {
        return [
            { tag: "video", kind: "video", section: true, mask: true },
            { tag: "image", kind: "image", section: false, mask: true },
            { tag: "shape", kind: "shape", section: false, mask: true },
            { tag: "audio", kind: "audio", section: false, mask: false },
            { tag: "text", kind: "text", section: false, mask: false },
            { tag: "subtitle", kind: "subtitle", section: false, mask: false },
        ]
    }

    function test_kinds(data) {
        EditorState._selectedClipData = { kind: data.kind, mask: maskOf({ shape: "ellipse" }) }
        const inspector = makeHost().inspector
        const placeholder = part(inspector, "notAvailablePlaceholder")
        compare(placeholder.visible, !data.mask)
        compare([placeholder.compact, placeholder.glyph, placeholder.title, placeholder.hint],
                [true, Theme.icons.mask, "Not available", "Masks apply to visual clips."])
        compare(shown(inspector, "segmentSection"), data.section)
        for (const name of ["maskShapeCaption", "maskShapeHint", "maskShapeBox", "removeCutoutButton", "invertRow"])
            compare(shown(inspector, name), data.mask, name)
        compare(rowsShown(inspector), data.mask ? rowKeys : [])
        waitForRendering(inspector)
        compare(inspector.height, part(inspector, "contentCol").height)
        if (data.section) {
            const ySection = part(inspector, "segmentSection").mapToItem(inspector, 0, 0).y
            verify(ySection < part(inspector, "maskShapeBox").mapToItem(inspector, 0, 0).y, "the cut-out comes first")
        }
        if (!data.mask)
            return
        compare(part(inspector, "maskShapeCaption").text, "Cutout shape")
        compare(part(inspector, "maskShapeHint").text, "Hides everything outside the shape. Feather softens its edge.")
        compare(part(inspector, "maskShapeBox").tooltip, "Shape used to cut out this clip")
        compare(part(inspector, "maskRow_feather").label, "Feather")
        const remove = part(inspector, "removeCutoutButton")
        compare([remove.text, remove.variant, remove.glyph], ["Remove cutout", "destructive", Theme.icons.trash])
    }

    // The shape in the box and which rows show; a matte is not in the list and shows "None" with its rows.
    function test_shapeShown_data() {
        return [
            { tag: "no mask", mask: undefined, text: "None", remove: false, rows: [] },
            { tag: "none", mask: { shape: "none" }, text: "None", remove: false, rows: [] },
            { tag: "empty shape", mask: { shape: "" }, text: "None", remove: false, rows: [] },
            { tag: "rectangle", mask: { shape: "rectangle" }, text: "Rectangle", remove: true, rows: ["x", "y", "w", "h", "rotation", "feather"] },
            { tag: "bars", mask: { shape: "bars" }, text: "Bars", remove: true, rows: ["x", "y", "w", "h", "feather"] },
            { tag: "freeform", mask: { shape: "freeform" }, text: "Freeform", remove: true, rows: ["x", "y", "w", "h", "rotation", "feather"] },
            { tag: "matte", mask: { shape: "matte" }, text: "None", remove: true, rows: ["x", "y", "w", "h", "rotation", "feather"] },
        ]
    }

    function test_shapeShown(data) {
        const clip = { kind: "image" }
        if (data.mask !== undefined)
            clip.mask = maskOf(data.mask)
        EditorState._selectedClipData = clip
        const inspector = makeHost().inspector
        compare(part(inspector, "maskShapeBox").displayText, data.text)
        compare(shown(inspector, "removeCutoutButton"), data.remove)
        compare(rowsShown(inspector), data.rows)
        compare(shown(inspector, "invertRow"), data.rows.length > 0)
    }

    // The open list shows the seven labels; every choice sends the whole mask with only its shape
    // replaced, the matte's geometry and the freeform points included.
    function test_chooseShape() {
        const points = [[0.1, 0.2], [0.8, 0.3], [0.5, 0.9]]
        EditorState._selectedClipData = { kind: "video", mask: maskOf({ shape: "matte", x: 0.3, feather: 12, points: points }) }
        const inspector = makeHost().inspector
        const box = part(inspector, "maskShapeBox")
        box.popup.open()
        tryCompare(box.popup, "opened", true)
        const list = box.popup.contentItem
        compare([0, 1, 2, 3, 4, 5, 6].map(i => list.itemAtIndex(i).contentItem.text),
                ["None", "Rectangle", "Ellipse", "Star", "Heart", "Bars", "Freeform"])
        mouseClick(list.itemAtIndex(6))
        tryCompare(box.popup, "visible", false)
        compare(edits("setClipMask"), [[1, 2, maskOf({ shape: "freeform", x: 0.3, feather: 12, points: points })]])

        EditorState._calls = []
        box.activated(0)
        compare(edits("setClipMask"), [[1, 2, maskOf({ shape: "none", x: 0.3, feather: 12, points: points })]])

        // A clip that never had a mask sends the new shape alone; the controller fills the rest.
        EditorState._calls = []
        store({ kind: "image" })
        box.activated(2)
        compare(edits("setClipMask"), [[1, 2, { shape: "ellipse" }]])
    }

    function test_removeAndInvert() {
        EditorState._selectedClipData = { kind: "shape", mask: maskOf({ shape: "star", rotation: 30 }) }
        const inspector = makeHost().inspector
        mouseClick(part(inspector, "removeCutoutButton"))
        compare(edits("setClipMask"), [[1, 2, maskOf({ shape: "none", rotation: 30 })]])

        EditorState._calls = []
        const toggle = part(inspector, "invertSwitch")
        compare(toggle.checked, false)
        mouseClick(toggle)
        compare(edits("setClipMask"), [[1, 2, maskOf({ shape: "star", rotation: 30, invert: true })]])
        store({ kind: "shape", mask: maskOf({ shape: "star", rotation: 30, invert: true }) })
        compare(toggle.checked, true)
        EditorState._calls = []
        mouseClick(toggle)
        compare(edits("setClipMask"), [[1, 2, maskOf({ shape: "star", rotation: 30, invert: false })]])
        verify(edits("beginPreviewDrag").length === 0 && edits("previewSetClipMask").length === 0, "single changes")
    }

    // A drag is one bracket "Mask changed" whose live writes each carry the whole mask, copied from the
    // map as it stands after the previous move; a press without a move is a bracket with no change.
    function test_geometryDrag() {
        EditorState._selectedClipData = { kind: "video", mask: maskOf({ shape: "rectangle", w: 0.03, feather: 12 }) }
        const inspector = makeHost().inspector
        const widthSlider = part(part(inspector, "maskRow_w"), "slider")
        compare(widthSlider.value, 0.05, "a stored width below the range shows at its end")
        compare([widthSlider.from, widthSlider.to, widthSlider.stepSize], [0.05, 1, 0.01])
        const feather = part(part(inspector, "maskRow_feather"), "slider")
        compare([feather.from, feather.to, feather.stepSize, feather.value], [0, 64, 1, 12])
        compare(feather.valueFormatter(feather.value), "12.00")
        compare(EditorState._calls.filter(call => call.name !== "segmentationAvailable"), [], "nothing sent before a move")

        const xSlider = part(part(inspector, "maskRow_x"), "slider")
        const y = xSlider.height / 2
        mousePress(xSlider, xSlider.width * 0.5, y)
        compare(edits("beginPreviewDrag"), [["Mask changed"]])
        mouseMove(xSlider, xSlider.width * 0.7, y)
        const first = edits("previewSetClipMask")
        verify(first.length > 0, "live writes")
        const firstX = first[first.length - 1][2].x
        verify(firstX > 0.6, "the dragged centre " + firstX)
        compare(first[first.length - 1], [1, 2, maskOf({ shape: "rectangle", w: 0.03, feather: 12, x: firstX })])
        // As the controller: the live value is stored and announced.
        store({ kind: "video", mask: maskOf({ shape: "rectangle", w: 0.03, feather: 12, x: firstX, invert: true }) })
        mouseMove(xSlider, xSlider.width * 0.9, y)
        const writes = edits("previewSetClipMask")
        const last = writes[writes.length - 1][2]
        verify(last.x > firstX && last.invert === true, "the next move copies the updated mask")
        for (const write of writes)
            fuzzyCompare(Math.round(write[2].x / 0.01) * 0.01, write[2].x, 1e-9)
        mouseRelease(xSlider, xSlider.width * 0.9, y)
        compare(edits("commitPreviewDrag").length, 1)
        compare(edits("setClipMask"), [])
        fuzzyCompare(xSlider.value, firstX, 1e-9)

        EditorState._calls = []
        mousePress(feather, feather.width * 0.2, y)
        mouseRelease(feather, feather.width * 0.2, y)
        compare(edits("beginPreviewDrag"), [["Mask changed"]])
        compare(edits("commitPreviewDrag").length, 1)
        compare(feather.value, 12)
    }

    // A keyboard step presses the slider as well: one bracket around one live write.
    function test_keyboardStep() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState._selectedClipData = { kind: "image", mask: maskOf({ shape: "ellipse", feather: 12 }) }
        const inspector = createTemporaryObject(bareComponent, testCase)
        verify(inspector)
        const feather = part(part(inspector, "maskRow_feather"), "slider")
        feather.forceActiveFocus()
        verify(feather.activeFocus)
        keyClick(Qt.Key_Right)
        compare(edits("beginPreviewDrag"), [["Mask changed"]])
        compare(edits("previewSetClipMask"), [[1, 2, maskOf({ shape: "ellipse", feather: 13 })]])
        compare(edits("commitPreviewDrag").length, 1)
        compare(edits("setClipMask"), [])
    }

    // Which button the section offers and where it leads; the engine is asked for first.
    function test_cutoutEntry_data() {
        return [
            { tag: "both present", model: true, engine: true, cut: true, text: "", opens: "" },
            { tag: "no model", model: false, engine: true, cut: false, text: "Download cutout AI (about 190 MB)", opens: "sam2-model" },
            { tag: "no engine", model: true, engine: false, cut: false, text: "Install AI engine first", opens: "onnxruntime" },
            { tag: "neither", model: false, engine: false, cut: false, text: "Install AI engine first", opens: "onnxruntime" },
        ]
    }

    function test_cutoutEntry(data) {
        EditorState._segmentationAvailable = data.model
        Addons._runtimeAvailable = data.engine
        const host = makeHost()
        const inspector = host.inspector
        compare(part(inspector, "subjectCaption").text, "Subject")
        compare(shown(inspector, "cutOutButton"), data.cut)
        compare(shown(inspector, "installCutoutButton"), !data.cut)
        if (data.cut) {
            const cut = part(inspector, "cutOutButton")
            compare([cut.text, cut.variant, cut.width], ["Cut out subject…", "secondary", 320])
            mouseClick(cut)
            compare(host.calls, [{ name: "openSegmentation", args: [1, 2, 1.5, 4] }])
            return
        }
        const install = part(inspector, "installCutoutButton")
        compare([install.text, install.variant, install.width], [data.text, "primary", 320])
        mouseClick(install)
        compare(host.calls, [{ name: "openAddonManager", args: [data.opens] }])
    }

    // Installing the model switches the buttons without a new selection; an unrelated kind asks nothing;
    // a running cut-out disables only "Cut out subject…".
    function test_readinessFollowsTheAddons() {
        EditorState._segmentationAvailable = false
        const inspector = makeHost().inspector
        compare(shown(inspector, "installCutoutButton"), true)
        EditorState._calls = []
        Addons._calls = []
        EditorState._segmentationAvailable = true
        Addons.kindChanged("fonts")
        compare(shown(inspector, "installCutoutButton"), true)
        compare([EditorState._callsNamed("segmentationAvailable").length, Addons._calls.length], [0, 0])
        Addons.kindChanged("sam2-model")
        compare(shown(inspector, "cutOutButton"), true)
        compare(shown(inspector, "installCutoutButton"), false)

        Addons._runtimeAvailable = false
        Addons.kindChanged("onnxruntime")
        compare(part(inspector, "installCutoutButton").text, "Install AI engine first")
        Addons._runtimeAvailable = true
        Addons.kindChanged("onnxruntime")
        const cut = part(inspector, "cutOutButton")
        compare(cut.enabled, true)
        EditorState._segmenting = true
        compare(cut.enabled, false)
        // Selection changes do not ask again.
        EditorState._calls = []
        EditorState.selectionChanged()
        compare(EditorState._callsNamed("segmentationAvailable").length, 0)
    }

    // The cut-out opens on the clip map read at the click; a missing start or duration is 0.
    function test_openWithMissingTimes() {
        EditorState._selectedClipData = { kind: "video" }
        const host = makeHost()
        EditorState._selectedClipData = { kind: "video", duration: 2.5 }
        mouseClick(part(host.inspector, "cutOutButton"))
        compare(host.calls, [{ name: "openSegmentation", args: [1, 2, 0, 2.5] }])
    }

    // In the main window the two buttons reach its add-on manager and its cut-out window.
    function test_inTheMainWindow() {
        EditorState._projectLayoutChosen = true
        EditorState._recoveryAvailable = false
        Addons._runtimeAvailable = false
        const window = createTemporaryObject(mainComponent, testCase)
        verify(window)
        tryVerify(() => window.visible && window.contentItem.height === 800, 5000)
        TestEnvironment.holdWindowActive(window.contentItem)
        const panel = part(window, "propertiesPanel")
        waitForRendering(window.contentItem)
        tryVerify(() => !isPolishScheduled(panel), 5000)
        mouseClick(part(panel, "tab_masks"))
        compare(panel.currentTabId, "masks")
        const inspector = part(panel, "masksInspector")
        tryVerify(() => shown(inspector, "installCutoutButton"), 5000)
        const manager = part(window, "addonManagerDialog")
        mouseClick(part(inspector, "installCutoutButton"))
        tryCompare(manager, "opened", true, 5000)
        compare(Addons._calls.filter(call => call.name === "firstAddonForKind").map(call => call.args), [["onnxruntime"]])
        manager.close()
        tryCompare(manager, "visible", false, 5000)

        Addons._runtimeAvailable = true
        Addons.kindChanged("onnxruntime")
        const cutout = part(window, "segmentationWindow")
        mouseClick(part(inspector, "cutOutButton"))
        tryCompare(cutout, "visible", true, 5000)
        compare([cutout.trackIndex, cutout.clipIndex, cutout.clipStartSeconds, cutout.clipDurationSeconds], [1, 2, 1.5, 4])
        cutout.close()
    }
}
