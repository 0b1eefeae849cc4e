import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The right group of the editor header against the mock controller and update checker: the extras
// button, the update badge, the export progress badge, the export button and the light/dark toggle.
// The header sits in a window of its own that records the window services it is asked for.
TestCase {
    id: testCase
    name: "HeaderActions"
    when: windowShown
    visible: true
    width: 200
    height: 200

    readonly property int desktopDark: 2
    property var window: null
    property var header: null

    PixelProbe { id: probe }

    Component {
        id: windowComponent
        Window {
            property alias header: windowHeader
            property var calls: []
            function openAddonManager(kind) { calls = calls.concat([{ name: "openAddonManager", args: [kind] }]) }
            function openUpdateDialog() { calls = calls.concat([{ name: "openUpdateDialog", args: [] }]) }
            width: 1000
            height: 400
            visible: true
            color: Theme.appBackground
            EditorHeader { id: windowHeader; width: parent.width }
        }
    }
    Component { id: mainComponent; Main {} }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function init() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState._exportInProgress = false
        EditorState._exportProgress = 0
        Updates._latestVersion = ""
        Updates._skippedVersion = ""
        window = createTemporaryObject(windowComponent, testCase)
        tryVerify(() => window.visible && window.contentItem.height > 0)
        TestEnvironment.holdWindowActive(window.contentItem)
        header = window.header
        waitForRendering(window.contentItem)
        mouseMove(window.contentItem, 5, 300)
    }

    function cleanup() {
        for (const name of ["exportDialog", "exportProgressDialog"]) {
            const d = header ? part(name) : null
            if (d && d.visible) {
                d.close()
                tryCompare(d, "visible", false)
            }
        }
        EditorState._exportInProgress = false
        Theme._userOverride = false
    }

    function part(name) {
        return findChild(header, name)
    }
    function xIn(name) {
        return part(name).mapToItem(header, 0, 0).x
    }
    // Rows place their members at the next polish.
    function expectX(name, x) {
        tryVerify(() => xIn(name) === x, 1000, name + " at " + xIn(name) + ", expected " + x)
    }
    // Times the dialog `name` was asked to open.
    function opensOf(name) {
        return createTemporaryObject(spyComponent, testCase, { target: part(name), signalName: "aboutToShow" })
    }
    function settle() {
        wait(Theme.durationBase + 60)
    }
    function startExport(progress) {
        EditorState._exportProgress = progress
        EditorState._exportInProgress = true
        tryCompare(part("exportProgressDialog"), "opened", true)
    }
    function dismissProgressDialog() {
        const d = part("exportProgressDialog")
        d.close()
        tryCompare(d, "visible", false)
        compare(header.exportProgressDismissed, true)
    }
    function colourDistance(a, b) {
        return Math.abs(a.r - b.r) + Math.abs(a.g - b.g) + Math.abs(a.b - b.b)
    }

    function test_percentage_data() {
        return [
            { tag: "0", progress: 0, button: "0%", tip: "Export in progress (0%) — click to view" },
            { tag: "0.125", progress: 0.125, button: "13%", tip: "Export in progress (13%) — click to view" },
            { tag: "0.42", progress: 0.42, button: "42%", tip: "Export in progress (42%) — click to view" },
            { tag: "0.995", progress: 0.995, button: "100%", tip: "Export in progress (100%) — click to view" },
            { tag: "1", progress: 1, button: "100%", tip: "Export in progress (100%) — click to view" },
            { tag: "1.2 not clamped", progress: 1.2, button: "120%", tip: "Export in progress (120%) — click to view" },
        ]
    }
    function test_percentage(row) {
        startExport(0.5)
        EditorState._exportProgress = row.progress
        compare(part("exportPercent").text, row.button)
        compare(part("badgeToolTip").text, row.tip)
    }

    // Idle, hovered and pressed looks, a press released outside, then a click inside.
    function test_exportButtonStates() {
        const button = part("exportButton")
        const fill = part("exportFill")
        const mouse = part("exportMouse")
        const tip = part("exportToolTip")
        const opens = opensOf("exportDialog")
        compare(button.busy, false)
        compare(button.height, 32)
        compare(button.radius, 10.4)
        compare(fill.radius, 8.4)
        compare(button.Accessible.role, Accessible.Button)
        compare(button.Accessible.name, "Export video")
        compare(button.activeFocusOnTab, true)
        compare(part("exportPercent").visible, false)
        compare(button.width, part("exportRow").implicitWidth + 24)
        tryCompare(fill, "opacity", 0.94)
        compare([button.opacity, button.scale], [1, 1])
        compare(mouse.cursorShape, Qt.PointingHandCursor)
        compare(tip.visible, false)

        mouseMove(button, button.width / 2, 16)
        tryCompare(fill, "opacity", 1)
        compare(button.scale, 1)
        compare(tip.text, "Export video")
        tryCompare(tip, "visible", true)

        mousePress(button, button.width / 2, 16)
        tryCompare(button, "scale", 0.97)
        tryCompare(fill, "opacity", 0.85)
        mouseMove(window.contentItem, 5, 300)
        wait(Theme.durationFast + 60)
        compare(button.scale, 0.97, "the pressed look ends before the release")
        compare(fill.opacity, 0.85)
        mouseRelease(window.contentItem, 5, 300)
        tryCompare(button, "scale", 1)
        tryCompare(fill, "opacity", 0.94)
        compare(opens.count, 0, "a release outside opened the export dialog")

        mouseClick(button, button.width / 2, 16)
        compare(opens.count, 1)
        tryCompare(part("exportDialog"), "opened", true)
    }

    function test_busyButton() {
        const button = part("exportButton")
        const fill = part("exportFill")
        const mouse = part("exportMouse")
        const tip = part("exportToolTip")
        const idleWidth = button.width
        const toggleX = xIn("themeToggle")
        const rightEdge = xIn("exportButton") + idleWidth
        startExport(0)
        const opens = opensOf("exportDialog")

        compare(button.busy, true)
        compare(part("exportPercent").text, "0%")
        compare(part("exportPercent").width, 34)
        tryCompare(button, "opacity", 0.55)
        tryCompare(button, "width", idleWidth + 40)
        expectX("themeToggle", toggleX)
        expectX("exportButton", rightEdge - button.width)
        compare(fill.opacity, 1)
        compare(mouse.cursorShape, Qt.ArrowCursor)
        settle()
        compare(part("exportProgressBadge").visible, false, "the badge shows while the dialog is open")

        dismissProgressDialog()
        mouseMove(button, button.width / 2, 16)
        compare(tip.text, "Export already in progress")
        tryCompare(tip, "visible", true)
        mousePress(button, button.width / 2, 16)
        wait(Theme.durationFast + 60)
        compare([button.scale, fill.opacity, button.opacity], [1, 1, 0.55])
        mouseRelease(button, button.width / 2, 16)
        mouseClick(button, button.width / 2, 16)
        wait(50)
        compare(opens.count, 0)
        compare(header.exportProgressDismissed, true, "a click on the busy button changed the header")

        // Ticking progress keeps the width: the percentage text is fixed.
        for (const p of [0.01, 0.5, 0.99]) {
            EditorState._exportProgress = p
            wait(50)
            compare(button.width, idleWidth + 40, "width at " + p)
            compare(xIn("themeToggle"), toggleX)
        }

        EditorState._exportInProgress = false
        tryCompare(button, "opacity", 1)
        tryCompare(button, "width", idleWidth)
        expectX("themeToggle", toggleX)
        compare(mouse.cursorShape, Qt.PointingHandCursor)
    }

    function test_badgeOpacity_data() {
        return [
            { tag: "no export", running: false, dismissed: false, opacity: 0 },
            { tag: "no export, dismissed", running: false, dismissed: true, opacity: 0 },
            { tag: "running, dialog open", running: true, dismissed: false, opacity: 0 },
            { tag: "running, dismissed", running: true, dismissed: true, opacity: 1 },
        ]
    }
    function test_badgeOpacity(row) {
        EditorState._exportInProgress = row.running
        header.exportProgressDismissed = row.dismissed
        const badge = part("exportProgressBadge")
        tryCompare(badge, "opacity", row.opacity)
        compare(badge.visible, row.opacity > 0)
    }

    // The badge after a dismissal: ring, hover, the fade-out that keeps it clickable, the click.
    function test_progressBadge() {
        const badge = part("exportProgressBadge")
        const ring = part("badgeRing")
        const extrasX = xIn("extrasButton")
        const exportX = xIn("exportButton")
        const toggleX = xIn("themeToggle")
        startExport(0)
        expectX("extrasButton", extrasX - 40)
        dismissProgressDialog()
        tryCompare(badge, "opacity", 1)
        compare([badge.width, badge.height, badge.radius], [28, 28, 14])
        compare([ring.size, ring.strokeWidth, ring.value, ring.indeterminate], [22, 3, 0, false])
        expectX("extrasButton", extrasX - 40 - 36)
        expectX("exportButton", exportX - 40)
        expectX("themeToggle", toggleX)
        expectX("exportProgressBadge", exportX - 40 - 8 - 28)
        EditorState._exportProgress = 0.42
        tryCompare(ring, "value", 0.42)

        verify(Qt.colorEqual(badge.color, "transparent"))
        mouseMove(badge, 14, 14)
        verify(Qt.colorEqual(badge.color, Theme.popoverHover))
        tryCompare(part("badgeToolTip"), "visible", true)
        compare(part("badgeMouse").cursorShape, Qt.PointingHandCursor)

        // The click clears the flag before the dialog is asked to open.
        const dialog = part("exportProgressDialog")
        let dismissedAtOpen = null
        const record = () => { dismissedAtOpen = header.exportProgressDismissed }
        dialog.aboutToShow.connect(record)
        mouseClick(badge, 14, 14)
        dialog.aboutToShow.disconnect(record)
        compare(dismissedAtOpen, false)
        tryCompare(dialog, "opened", true)
        tryCompare(badge, "visible", false)

        // Fading out the badge stays in the row and takes a click.
        dismissProgressDialog()
        tryCompare(badge, "opacity", 1)
        EditorState._exportInProgress = false
        for (let waited = 0; badge.opacity === 1 && waited < 1000; waited += 5)
            wait(5)
        verify(badge.opacity > 0 && badge.opacity < 1, "opacity " + badge.opacity)
        compare(badge.visible, true)
        mouseClick(badge, 14, 14)
        compare(header.exportProgressDismissed, false)
        tryCompare(dialog, "opened", true)
        tryCompare(badge, "visible", false)
        expectX("extrasButton", extrasX)
    }

    function test_updateBadge() {
        const badge = part("updateBadge")
        const button = part("updateButton")
        const dot = part("updateDot")
        const extrasX = xIn("extrasButton")
        const exportX = xIn("exportButton")
        const toggleX = xIn("themeToggle")
        compare(badge.visible, false)

        Updates._latestVersion = "1.2.0"
        compare(badge.visible, true)
        compare(button.tooltip, "Ornik 1.2.0 is available")
        compare([button.glyph, button.variant, button.width], ["download", "ghost", 28])
        expectX("extrasButton", extrasX - 36)
        expectX("exportButton", exportX)
        expectX("themeToggle", toggleX)
        compare(Qt.rect(dot.x, dot.y, dot.width, dot.height), Qt.rect(28 - 3 - 8, 3, 8, 8))
        compare(dot.radius, 4)
        verify(Qt.colorEqual(dot.color, Theme.primary))
        verify(Qt.colorEqual(dot.border.color, Theme.panelBackground))

        mouseClick(dot, 4, 4)
        compare(window.calls, [{ name: "openUpdateDialog", args: [] }])

        Updates._skippedVersion = "1.2.0"
        compare(badge.visible, false)
        expectX("extrasButton", extrasX)
    }

    function test_extrasButton() {
        const extras = part("extrasButton")
        compare([extras.glyph, extras.variant, extras.tooltip, extras.width], ["puzzle", "ghost", "Extras", 28])
        mouseClick(extras, 14, 14)
        compare(window.calls.length, 1)
        compare(window.calls[0].name, "openAddonManager")
        compare(window.calls[0].args.length, 1)
        compare(window.calls[0].args[0], undefined)
    }

    function test_themeToggle() {
        const toggle = part("themeToggle")
        verify(Theme.darkMode)
        compare([toggle.glyph, toggle.tooltip, toggle.variant], ["sun", "Switch to light mode", "ghost"])
        mouseClick(toggle, 14, 14)
        compare(Theme.darkMode, false)
        compare([toggle.glyph, toggle.tooltip], ["moon", "Switch to dark mode"])
        // The desktop no longer decides once the toggle was used.
        TestEnvironment.setDesktopScheme(desktopDark)
        compare(Theme.darkMode, false)
        mouseClick(toggle, 14, 14)
        compare([Theme.darkMode, toggle.glyph, toggle.tooltip], [true, "sun", "Switch to light mode"])
    }

    // The main window's header idle, then busy at 42% with the badge shown: rim and fill read back from
    // the drawn window, and the busy picture kept as an artefact.
    function test_screenshotOfTheBusyHeader() {
        EditorState._projectLayoutChosen = true
        Updates._latestVersion = "1.2.0"
        const main = createTemporaryObject(mainComponent, testCase)
        tryVerify(() => main.visible && main.contentItem.height > 0)
        const mainHeader = findChild(main, "editorHeader")
        const button = findChild(mainHeader, "exportButton")

        const probeButton = (grab, rimColour) => {
            const origin = button.mapToItem(mainHeader, 0, 0)
            const y = Math.floor(origin.y + button.height / 2)
            const rimX = Math.floor(origin.x + 1)
            if (rimColour !== undefined)
                verify(probe.matches(grab, rimX, y, rimColour), probe.mismatch(grab, rimX, y, rimColour))
            const left = grab.pixel(Math.floor(origin.x + 4), y)
            const right = grab.pixel(Math.floor(origin.x + button.width - 5), y)
            const top = Qt.color(Theme.exportGradientTop)
            const bottom = Qt.color(Theme.exportGradientBottom)
            verify(colourDistance(left, top) < colourDistance(right, top), "left " + left + ", right " + right)
            verify(colourDistance(right, bottom) < colourDistance(left, bottom), "left " + left + ", right " + right)
        }

        // The window fades its colours in; a busy machine draws the end of that late.
        const rimAt = (grab) => {
            const origin = button.mapToItem(mainHeader, 0, 0)
            return probe.matches(grab, Math.floor(origin.x + 1), Math.floor(origin.y + button.height / 2), Theme.exportGlow)
        }
        let idle = null
        tryVerify(() => { wait(20); idle = grabImage(mainHeader); return rimAt(idle) }, 3000)
        probeButton(idle, Theme.exportGlow)

        EditorState._exportProgress = 0
        EditorState._exportInProgress = true
        const dialog = findChild(mainHeader, "exportProgressDialog")
        tryCompare(dialog, "opened", true)
        EditorState._exportProgress = 0.42
        dialog.close()
        tryCompare(dialog, "visible", false)
        const badge = findChild(mainHeader, "exportProgressBadge")
        tryCompare(badge, "opacity", 1)
        tryCompare(button, "opacity", 0.55)
        tryCompare(findChild(mainHeader, "badgeRing"), "value", 0.42, 3000)
        wait(Theme.durationBase + 60)
        waitForRendering(main.contentItem)
        const grab = grabImage(mainHeader)
        // At 0.55 the rim is the glow over the header's ground.
        const glow = Qt.color(Theme.exportGlow)
        const ground = Qt.color(Theme.appBackground)
        const rim = Qt.rgba(0.55 * glow.r + 0.45 * ground.r, 0.55 * glow.g + 0.45 * ground.g,
                            0.55 * glow.b + 0.45 * ground.b, 1)
        const origin = button.mapToItem(mainHeader, 0, 0)
        const got = grab.pixel(Math.floor(origin.x + 1), Math.floor(origin.y + button.height / 2))
        verify(colourDistance(got, rim) <= 3 / 255, "rim " + got + ", expected " + rim)
        probeButton(grab)
        // The ring's arc at 3 o'clock (42% passes it) is drawn in the primary colour.
        const ring = findChild(mainHeader, "badgeRing")
        const arc = ring.mapToItem(mainHeader, ring.width - 1.5, ring.height / 2)
        verify(colourDistance(grab.pixel(Math.floor(arc.x), Math.floor(arc.y)), Qt.color(Theme.primary)) <= 30 / 255,
               "arc " + grab.pixel(Math.floor(arc.x), Math.floor(arc.y)))
        grab.save(TestEnvironment.artifactPath("editor-header-busy-42.png"))
        EditorState._exportInProgress = false
    }
}
