import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The project switcher popup and its rows against the mock controller: the previous projects, the
// content by their number, the current-project row, missing files, the commands and their order of
// close and signal, the keys, and the rows' geometry, fills and titles.
TestCase {
    id: testCase
    name: "RecentProjectsPopup"
    when: windowShown
    visible: true
    width: 600
    height: 700

    readonly property int desktopDark: 2
    readonly property string accent: "#242424"
    property var popup: null
    // Every request raised, with the popup's state at that moment.
    property var raised: []

    PixelProbe { id: probe }

    Component {
        id: popupComponent
        Item {
            property alias popup: switcher
            x: 20
            y: 20
            width: 10
            height: 10
            RecentProjectsPopup {
                id: switcher
            }
        }
    }
    Component { id: fixtureComponent; ShortcutFixture {} }
    Component { id: projectRowComponent; RecentProjectsPopup.ProjectRow {} }
    Component { id: actionRowComponent; RecentProjectsPopup.ActionRow {} }
    Component {
        id: rowHostComponent
        Item {
            x: 20
            y: 400
            width: 328
            height: 60
        }
    }
    Component {
        id: referenceComponent
        Text {
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }

    function entry(path, exists) {
        return { path: path, name: path.substring(path.lastIndexOf("/") + 1), exists: exists !== false }
    }
    function entries(count) {
        const result = []
        for (let i = 0; i < count; ++i)
            result.push(entry("/p/film" + i + ".ornik"))
        return result
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState.projectName = "My film"
        EditorState._hasUnsavedChanges = false
        EditorState._currentProjectPath = ""
        EditorState._recentProjects = []
        raised = []
        popup = null
        mouseMove(testCase, testCase.width - 5, testCase.height - 5)
    }

    // A popup made after the controller's state is set: its list starts with no current row (a list
    // replaced later makes its first row current, the list view's own behaviour).
    function makePopup() {
        popup = createTemporaryObject(popupComponent, testCase).popup
        const record = (name) => (...args) => {
            raised = raised.concat([{ name: name, args: args, opened: popup.opened, visible: popup.visible }])
        }
        popup.openFileRequested.connect(record("openFileRequested"))
        popup.newProjectRequested.connect(record("newProjectRequested"))
        popup.openRecentRequested.connect(record("openRecentRequested"))
        popup.packageRequested.connect(record("packageRequested"))
        popup.propertiesRequested.connect(record("propertiesRequested"))
        return popup
    }

    function cleanup() {
        if (popup && popup.visible) {
            popup.close()
            tryCompare(popup, "visible", false)
        }
    }

    function part(name) {
        return findChild(popup.contentItem, name)
    }
    function openPopup() {
        if (!popup)
            makePopup()
        popup.open()
        tryCompare(popup, "opened", true)
    }
    function list() {
        return part("previousList")
    }
    // The previous-project row at `index`, laid out by the list.
    function previousRow(index) {
        const view = list()
        view.forceLayout()
        return view.itemAtIndex(index)
    }
    function rowPart(row, name) {
        return findChild(row, name)
    }
    function click(item) {
        mouseClick(item, item.width / 2, item.height / 2)
    }

    function test_previousItems_data() {
        const recent = [entry("/p/A.ornik"), entry("/p/a.ornik"), entry("/q/B.ornik")]
        return [
            { tag: "open project left out, case kept", current: "/p/A.ornik", recent: recent, want: ["/p/a.ornik", "/q/B.ornik"] },
            { tag: "no file open", current: "", recent: recent, want: ["/p/A.ornik", "/p/a.ornik", "/q/B.ornik"] },
            { tag: "open project not recent", current: "/r/C.ornik", recent: recent, want: ["/p/A.ornik", "/p/a.ornik", "/q/B.ornik"] },
            { tag: "another path to the same file", current: "/p/./A.ornik", recent: recent, want: ["/p/A.ornik", "/p/a.ornik", "/q/B.ornik"] },
            { tag: "open project the only one", current: "/p/A.ornik", recent: [entry("/p/A.ornik")], want: [] },
        ]
    }
    function test_previousItems(row) {
        EditorState._currentProjectPath = row.current
        EditorState._recentProjects = row.recent
        makePopup()
        compare(popup.currentPath, row.current)
        compare(popup.previousItems.map(e => e.path), row.want)
        // The same maps, so the rows read the controller's entries.
        for (const item of popup.previousItems)
            verify(row.recent.indexOf(item) >= 0)
    }

    function test_content_data() {
        return [
            { tag: "none", recent: [], current: "", caption: false, list: false, empty: true, height: 0 },
            { tag: "only the open project", recent: [entry("/p/open.ornik")], current: "/p/open.ornik", caption: false, list: false, empty: true, height: 0 },
            { tag: "three", recent: entries(3), current: "", caption: true, list: true, empty: false, height: 144, content: 144 },
            { tag: "six", recent: entries(6), current: "", caption: true, list: true, empty: false, height: 240, content: 288 },
        ]
    }
    function test_content(row) {
        EditorState._recentProjects = row.recent
        EditorState._currentProjectPath = row.current
        openPopup()
        compare(popup.width, 340)
        compare(popup.contentItem.width, 328)
        compare(part("previousCaption").visible, row.caption)
        compare(part("noPreviousText").visible, row.empty)
        const view = list()
        compare(view.visible, row.list)
        if (row.list) {
            compare(view.height, row.height)
            compare(view.contentHeight, row.content)
            compare(view.width, 328)
        }
        for (const name of ["currentProjectRow", "firstSeparator", "newProjectRow", "openProjectRow", "secondSeparator", "packageRow", "propertiesRow"])
            verify(part(name).visible, name)
        compare(part("newProjectRow").height, 34)
        // Current row 48, caption or line, list, separators, four actions, spacing 2 between visible children.
        const line = row.caption ? part("previousCaption").height : part("noPreviousText").height
        const visibleChildren = row.list ? 9 : 8
        compare(popup.contentItem.height, 48 + line + (row.list ? row.height : 0) + 2 + 4 * 34 + 2 * (visibleChildren - 1))
        compare(popup.height, popup.contentItem.height + 12)

        if (row.content > row.height) {
            // It scrolls, and its bar shows while it does.
            const bar = view.ScrollBar.vertical
            verify(bar.size < 1)
            mouseWheel(view, 100, 100, 0, -120)
            tryVerify(() => view.contentY > 0, 1000)
            tryVerify(() => bar.contentItem.opacity > 0, 1000)
        }
    }

    function test_currentProjectRow() {
        EditorState.projectName = "Spring trip"
        openPopup()
        const row = part("currentProjectRow")
        compare(rowPart(row, "titleText").text, "Spring trip")
        compare(rowPart(row, "titleText").font.weight, Font.DemiBold)
        verify(Qt.colorEqual(rowPart(row, "titleText").color, Theme.foreground))
        verify(rowPart(row, "checkIcon").visible)
        compare(rowPart(row, "subtitleText").text, "All changes saved")
        verify(Qt.colorEqual(rowPart(row, "statusDot").color, Theme.constructive))
        compare(row.height, 48)

        EditorState._hasUnsavedChanges = true
        compare(rowPart(row, "subtitleText").text, "Unsaved changes")
        verify(Qt.colorEqual(rowPart(row, "statusDot").color, Theme.destructive))
        EditorState._hasUnsavedChanges = false
        compare(rowPart(row, "subtitleText").text, "All changes saved")

        // No file, no tool tip; once it has one, the path.
        const tip = rowPart(row, "rowToolTip")
        tip.delay = 0
        mouseMove(row, 100, 24)
        wait(100)
        compare(tip.visible, false)
        EditorState._currentProjectPath = "/p/spring.ornik"
        tryCompare(tip, "opened", true)
        compare(tip.text, "/p/spring.ornik")

        // Not interactive: no fill, the arrow, a click is ignored.
        compare(rowPart(row, "rowArea").cursorShape, Qt.ArrowCursor)
        click(row)
        wait(150)
        verify(Qt.colorEqual(row.color, "transparent"), row.color)
        compare(popup.opened, true)
        compare(raised, [])
    }

    function test_missingEntry() {
        EditorState._recentProjects = [entry("/p/old.ornik", false), entry("/p/new.ornik")]
        openPopup()
        const row = previousRow(0)
        const title = rowPart(row, "titleText")
        compare(title.text, "old.ornik (missing)")
        verify(Qt.colorEqual(title.color, Theme.mutedForeground))
        compare(title.font.weight, Font.Normal)
        verify(Qt.colorEqual(rowPart(row, "statusDot").color, Theme.mutedForeground))
        verify(Qt.colorEqual(rowPart(previousRow(1), "statusDot").color, Theme.constructive))
        compare(rowPart(row, "rowArea").cursorShape, Qt.ArrowCursor)

        const tip = rowPart(row, "rowToolTip")
        tip.delay = 0
        mouseMove(row, 100, 24)
        tryCompare(tip, "opened", true)
        compare(tip.text, "This file has been moved or deleted:\n/p/old.ornik")
        // The line feed reaches the tip: two lines.
        compare(tip.contentItem.children[0].lineCount, 2)

        click(row)
        wait(150)
        compare(popup.opened, true)
        verify(Qt.colorEqual(row.color, "transparent"), row.color)

        keyClick(Qt.Key_Down)
        compare(list().currentIndex, 0)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        compare(popup.opened, true)
        compare(raised, [])
        // Highlighted although not interactive.
        tryVerify(() => Qt.colorEqual(row.color, accent), 1000, "highlighted " + row.color)
    }

    function test_commands_data() {
        return [
            { tag: "new", row: "newProjectRow", text: "Initialize new project", glyph: "plus", signal: "newProjectRequested" },
            { tag: "open", row: "openProjectRow", text: "Open project\u2026", glyph: "folder", signal: "openFileRequested" },
            { tag: "package", row: "packageRow", text: "Save with media\u2026", glyph: "package", signal: "packageRequested" },
            { tag: "properties", row: "propertiesRow", text: "Project properties\u2026", glyph: "file-text", signal: "propertiesRequested" },
        ]
    }
    function test_commands(row) {
        openPopup()
        const action = part(row.row)
        compare(rowPart(action, "rowLabel").text, row.text)
        compare(rowPart(action, "rowIcon").glyph, row.glyph)
        click(action)
        compare(raised.length, 1)
        compare(raised[0].name, row.signal)
        compare(raised[0].opened, false, "closing when raised")
        compare(raised[0].visible, true, "still fading out when raised")
        tryCompare(popup, "visible", false)
    }

    function test_clickOnPreviousProject() {
        EditorState._recentProjects = [entry("/p/one.ornik"), entry("/p/two.ornik")]
        openPopup()
        const row = previousRow(1)
        compare(rowPart(row, "rowArea").cursorShape, Qt.PointingHandCursor)
        click(row)
        compare(raised.length, 1)
        compare(raised[0].name, "openRecentRequested")
        compare(raised[0].args, ["/p/two.ornik"])
        compare(raised[0].opened, false)
        compare(raised[0].visible, true)
        // The mouse leaves the current row alone.
        compare(list().currentIndex, -1)
    }

    function test_escapeAndPressOutside_data() {
        return [
            { tag: "no previous projects", recent: [] },
            { tag: "with previous projects", recent: entries(2) },
        ]
    }
    function test_escapeAndPressOutside(row) {
        const fixture = createTemporaryObject(fixtureComponent, testCase, { context: Qt.WindowShortcut })
        EditorState._recentProjects = row.recent
        openPopup()
        keyClick(Qt.Key_Escape)
        compare(popup.opened, false)
        tryCompare(popup, "visible", false)

        openPopup()
        mousePress(testCase, 580, 680)
        mouseRelease(testCase, 580, 680)
        tryCompare(popup, "visible", false)
        compare(raised, [])
        compare(fixture.activations("Escape"), 0)
    }

    function test_keyboard() {
        const fixture = createTemporaryObject(fixtureComponent, testCase, { context: Qt.WindowShortcut })
        EditorState._recentProjects = entries(3)
        openPopup()
        const view = list()
        verify(view.activeFocus, "the list has the keys")
        compare(view.currentIndex, -1)

        // Return with no current row does nothing.
        keyClick(Qt.Key_Return)
        compare(popup.opened, true)
        keyClick(Qt.Key_Up)
        compare(view.currentIndex, -1)

        keyClick(Qt.Key_Down)
        compare(view.currentIndex, 0)
        tryVerify(() => Qt.colorEqual(previousRow(0).color, accent), 1000)
        keyClick(Qt.Key_Up)
        compare(view.currentIndex, 0)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(view.currentIndex, 2, "no wrap-around")
        keyClick(Qt.Key_Up)
        compare(view.currentIndex, 1)
        verify(previousRow(1).highlighted)
        verify(!previousRow(0).highlighted)

        keyClick(Qt.Key_Return)
        compare(raised.length, 1)
        compare(raised[0].name, "openRecentRequested")
        compare(raised[0].args, ["/p/film1.ornik"])
        compare(raised[0].opened, false)
        tryCompare(popup, "visible", false)

        // Opened again with the same list: the row is still current and highlighted; Enter opens it.
        openPopup()
        verify(view.activeFocus)
        compare(view.currentIndex, 1)
        verify(previousRow(1).highlighted)
        keyClick(Qt.Key_Enter, Qt.KeypadModifier)
        compare(raised.length, 2)
        compare(raised[1].args, ["/p/film1.ornik"])
        tryCompare(popup, "visible", false)
        compare(fixture.totalActivations, 0)
    }

    function test_rowGeometry_data() {
        return [
            { tag: "328", width: 328, check: false, column: 296 },
            { tag: "328 with check", width: 328, check: true, column: 274 },
            { tag: "20", width: 20, check: false, column: 0 },
            { tag: "20 with check", width: 20, check: true, column: 0 },
        ]
    }
    function test_rowGeometry(row) {
        const host = createTemporaryObject(rowHostComponent, testCase, { width: row.width })
        const item = createTemporaryObject(projectRowComponent, host, { title: "Film", subtitle: "/p/film.ornik", showCheck: row.check })
        compare(item.width, row.width)
        compare(item.height, 48)
        const dot = rowPart(item, "statusDot")
        const column = rowPart(item, "textColumn")
        compare(dot.mapToItem(item, 0, 0).x, 8)
        compare(dot.width, 8)
        waitForItemPolished(rowPart(item, "leadingRow"))
        compare(column.width, row.column)
        // A positioner leaves a zero-wide item where it is.
        if (row.column > 0)
            compare(column.mapToItem(item, 0, 0).x, 24)
        if (row.check && row.width === 328) {
            const check = rowPart(item, "checkIcon")
            compare(check.x, 306)
            compare(check.width, 14)
        }
        item.subtitle = ""
        compare(item.height, 40)
        waitForItemPolished(column)
        compare(rowPart(item, "subtitleText").visible, false)
        // The title alone, vertically centred.
        const title = rowPart(item, "titleText")
        // Anchors centre on whole pixels.
        fuzzyCompare(title.mapToItem(item, 0, 0).y, (40 - title.height) / 2, 0.5)
    }

    function test_rowsWithoutParent() {
        const project = createTemporaryObject(projectRowComponent, null)
        const action = createTemporaryObject(actionRowComponent, null)
        compare(project.width, 0)
        compare(action.width, 0)
        compare(rowPart(project, "textColumn").width, 0)
    }

    function test_actionRowLayout() {
        const host = createTemporaryObject(rowHostComponent, testCase)
        const item = createTemporaryObject(actionRowComponent, host, { glyph: "plus", text: "Go" })
        compare(item.width, 328)
        compare(item.height, 34)
        compare(rowPart(item, "rowIcon").mapToItem(item, 0, 0).x, 8)
        compare(rowPart(item, "rowLabel").mapToItem(item, 0, 0).x, 30)
        compare(rowPart(item, "actionArea").cursorShape, Qt.PointingHandCursor)
    }

    function test_projectRowFill_data() {
        return [
            { tag: "interactive, away", interactive: true, highlighted: false, over: false, filled: false, cursor: Qt.PointingHandCursor },
            { tag: "interactive, over", interactive: true, highlighted: false, over: true, filled: true, cursor: Qt.PointingHandCursor },
            { tag: "interactive, highlighted", interactive: true, highlighted: true, over: false, filled: true, cursor: Qt.PointingHandCursor },
            { tag: "inert, over", interactive: false, highlighted: false, over: true, filled: false, cursor: Qt.ArrowCursor },
            { tag: "inert, highlighted", interactive: false, highlighted: true, over: false, filled: true, cursor: Qt.ArrowCursor },
        ]
    }
    function test_projectRowFill(row) {
        const host = createTemporaryObject(rowHostComponent, testCase)
        const item = createTemporaryObject(projectRowComponent, host, { title: "Film", interactive: row.interactive })
        compare(rowPart(item, "rowArea").cursorShape, row.cursor)
        if (row.over)
            mouseMove(item, 100, 20)
        item.highlighted = row.highlighted
        compare(item.hovered, row.over)
        if (row.filled) {
            verify(!Qt.colorEqual(item.color, accent), "the fill fades in")
            tryVerify(() => Qt.colorEqual(item.color, accent), 1000, "filled " + item.color)
            // And out again, also animated.
            mouseMove(testCase, testCase.width - 5, testCase.height - 5)
            item.highlighted = false
            verify(!Qt.colorEqual(item.color, "transparent"), "the fill fades out")
            tryVerify(() => Qt.colorEqual(item.color, "transparent"), 1000)
        } else {
            wait(150)
            verify(Qt.colorEqual(item.color, "transparent"), item.color)
        }
    }

    function test_actionRowFillIsInstant() {
        const host = createTemporaryObject(rowHostComponent, testCase)
        const item = createTemporaryObject(actionRowComponent, host, { glyph: "plus", text: "Go" })
        mouseMove(item, 100, 17)
        verify(Qt.colorEqual(item.color, accent), item.color)
        mouseMove(testCase, testCase.width - 5, testCase.height - 5)
        verify(Qt.colorEqual(item.color, "transparent"), item.color)
    }

    function test_titleLook_data() {
        return [
            { tag: "interactive", interactive: true, check: false, foreground: true, weight: Font.Normal },
            { tag: "interactive, check", interactive: true, check: true, foreground: true, weight: Font.DemiBold },
            { tag: "inert, check", interactive: false, check: true, foreground: true, weight: Font.DemiBold },
            { tag: "inert", interactive: false, check: false, foreground: false, weight: Font.Normal },
        ]
    }
    function test_titleLook(row) {
        const host = createTemporaryObject(rowHostComponent, testCase)
        const item = createTemporaryObject(projectRowComponent, host, { title: "Film", interactive: row.interactive, showCheck: row.check })
        const title = rowPart(item, "titleText")
        verify(Qt.colorEqual(title.color, row.foreground ? Theme.foreground : Theme.mutedForeground), title.color)
        compare(title.font.weight, row.weight)
        compare(rowPart(item, "checkIcon").visible, row.check)
    }

    function test_elidingAndPlainText() {
        const host = createTemporaryObject(rowHostComponent, testCase)
        const longName = "A very long project name that does not fit in the column at all.ornik"
        const longPath = "/home/someone/Videos/projects/with/a/very/deep/folder/tree/ending/in/final.ornik"
        const item = createTemporaryObject(projectRowComponent, host, { title: longName, subtitle: longPath })
        const title = rowPart(item, "titleText")
        const subtitle = rowPart(item, "subtitleText")
        verify(title.truncated)
        compare(title.elide, Text.ElideRight)
        verify(subtitle.truncated)
        compare(subtitle.elide, Text.ElideLeft)

        // Markup in a name or path is shown as typed, never rendered.
        const markup = "<b>bold</b><img src=\"file:///nowhere.png\">"
        item.title = markup
        item.subtitle = "<i>x</i>"
        const reference = createTemporaryObject(referenceComponent, testCase, { text: markup })
        compare(title.implicitWidth, reference.implicitWidth)
        verify(reference.implicitWidth > 100)
        compare(subtitle.lineCount, 1)
        verify(subtitle.implicitWidth > 30, "tags shown as text: " + subtitle.implicitWidth)
    }
}
