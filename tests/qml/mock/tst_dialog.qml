import QtQuick
import QtTest
import Ornik
import OrnikTest

// The dialog frame: width clamp, layout, the ways a dialog ends, focus on open and the motion.
TestCase {
    id: testCase
    name: "ThemedDialog"
    when: windowShown
    visible: true
    width: 800
    height: 600

    readonly property int desktopDark: 2

    Component {
        id: dialogComponent
        ThemedDialog {
            title: "Project settings"
            contentItem: Rectangle { implicitHeight: 80; color: "transparent" }
        }
    }
    Component {
        id: fieldDialogComponent
        ThemedDialog {
            id: dialog
            property alias field: field
            property alias number: number
            property real seen: -1
            property bool focusFieldOnOpen: false
            title: "Size"
            onAccepted: seen = number.value
            onOpened: {
                if (focusFieldOnOpen)
                    field.forceActiveFocus()
            }
            contentItem: Column {
                spacing: 8
                ThemedTextField { id: field; width: 200 }
                ThemedNumberField { id: number; width: 200; from: 16; to: 16384; value: 100 }
            }
        }
    }
    Component { id: spyComponent; SignalSpy {} }
    Component {
        id: windowComponent
        Window {
            property alias dialog: windowDialog
            width: 400
            height: 300
            visible: true
            ThemedDialog {
                id: windowDialog
                title: "Clamped"
                contentItem: Rectangle { implicitHeight: 40; color: "transparent" }
            }
        }
    }
    Component { id: fixtureComponent; ShortcutFixture {} }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
    }

    function dialog(properties, component) {
        return createTemporaryObject(component || dialogComponent, testCase, properties || {})
    }
    function spies(d) {
        return {
            accepted: createTemporaryObject(spyComponent, testCase, { target: d, signalName: "accepted" }),
            rejected: createTemporaryObject(spyComponent, testCase, { target: d, signalName: "rejected" }),
        }
    }
    // Open, in the focus window: shortcuts (Return, and the close policy's Escape) match only there.
    function openFully(d) {
        d.open()
        tryCompare(d, "opened", true)
        verify(TestEnvironment.holdWindowActive(testCase))
    }
    function button(d, name) {
        return findChild(d.footer, name)
    }

    function test_widthClamp() {
        const window = createTemporaryObject(windowComponent, testCase)
        const d = window.dialog
        tryCompare(d, "width", 368)
        window.width = 1000
        tryCompare(d, "width", 420)
        d.open()
        tryCompare(d, "opened", true)
        window.width = 420
        tryCompare(d, "width", 388)
        tryVerify(() => Math.abs(d.x + d.width / 2 - 210) <= 1, 1000, "not centred: x " + d.x)
        const unplaced = createTemporaryObject(dialogComponent, null)
        compare(unplaced.width, 388)
    }

    // The title bar and the footer wait for the first showing, and stay from then on.
    function test_frameMadeOnFirstShow() {
        const d = dialog()
        compare(d.header, null)
        compare(d.footer, null)
        openFully(d)
        const header = d.header
        const footer = d.footer
        verify(header && footer)
        compare(findChild(header, "titleText").text, "Project settings")
        d.close()
        tryCompare(d, "visible", false)
        compare(d.header, header)
        compare(d.footer, footer)
    }

    function test_layout() {
        const d = dialog({ title: "A title far too long to fit on the one line the title bar of this dialog gives it" })
        openFully(d)
        const title = findChild(d.header, "titleText")
        compare(d.header.height, 44)
        compare(title.font.pixelSize, 14)
        compare(title.font.weight, Font.Medium)
        compare(title.x, 16)
        compare(title.width, d.width - 32)
        verify(title.truncated)
        compare(d.footer.height, 56)
        compare(d.contentItem.y, 44 + 16)
        compare(d.height, 44 + 16 + 80 + 16 + 56)

        // Buttons: 30 high, accept rightmost 16 px from the edge, reject 8 px before it.
        const accept = button(d, "acceptButton")
        const reject = button(d, "rejectButton")
        compare(accept.height, 30)
        const acceptRight = accept.mapToItem(d.footer, accept.width, 0).x
        compare(acceptRight, d.width - 16)
        compare(reject.mapToItem(d.footer, reject.width, 0).x, accept.mapToItem(d.footer, 0, 0).x - 8)
        fuzzyCompare(accept.mapToItem(d.footer, 0, accept.height / 2).y, 28, 0.5)
        d.showReject = false
        compare(accept.mapToItem(d.footer, accept.width, 0).x, d.width - 16)
        d.showReject = true
        d.showAccept = false
        tryVerify(() => reject.mapToItem(d.footer, reject.width, 0).x === d.width - 16)

        // Both hidden: a bare footer; no footer: the dialog ends 16 px below the content.
        d.showReject = false
        compare(d.footer.height, 56)
        d.showFooter = false
        compare(d.height, 44 + 16 + 80 + 16)

        // No title: no bar, content 16 px from the top.
        d.title = ""
        compare(d.header.height, 0)
        verify(!d.header.visible)
        compare(d.contentItem.y, 16)
        compare(d.height, 16 + 80 + 16)
    }

    function test_endings_data() {
        return [
            { tag: "accept button", act: (d) => mouseClick(button(d, "acceptButton")), accepted: 1, rejected: 0 },
            { tag: "reject button", act: (d) => mouseClick(button(d, "rejectButton")), accepted: 0, rejected: 1 },
            { tag: "Return", act: (d) => keyClick(Qt.Key_Return), accepted: 1, rejected: 0 },
            { tag: "keypad Enter", act: (d) => keyClick(Qt.Key_Enter, Qt.KeypadModifier), accepted: 1, rejected: 0 },
            { tag: "Return without footer", props: { showFooter: false }, act: (d) => keyClick(Qt.Key_Return), accepted: 1, rejected: 0 },
            { tag: "Return in a text field", component: fieldDialogComponent,
              act: (d) => { d.field.forceActiveFocus(); keyClick(Qt.Key_Return) }, accepted: 1, rejected: 0 },
            { tag: "Return on the reject button",
              act: (d) => { button(d, "rejectButton").forceActiveFocus(); keyClick(Qt.Key_Return) }, accepted: 1, rejected: 0 },
            { tag: "Return, acceptOnReturn false", props: { acceptOnReturn: false }, act: (d) => keyClick(Qt.Key_Return), accepted: 0, rejected: 0 },
            { tag: "Return, no accept button", props: { showAccept: false }, act: (d) => keyClick(Qt.Key_Return), accepted: 0, rejected: 0 },
            { tag: "Return, disabled", act: (d) => { d.enabled = false; keyClick(Qt.Key_Return) }, accepted: 0, rejected: 0 },
            { tag: "Escape", act: (d) => keyClick(Qt.Key_Escape), accepted: 0, rejected: 1 },
            { tag: "Escape, policy without it", props: { closePolicy: 0 }, act: (d) => keyClick(Qt.Key_Escape), accepted: 0, rejected: 0 },
        ]
    }

    function test_endings(row) {
        const d = dialog(row.props, row.component)
        const s = spies(d)
        openFully(d)
        row.act(d)
        compare(s.accepted.count, row.accepted)
        compare(s.rejected.count, row.rejected)
        if (row.accepted + row.rejected > 0)
            tryCompare(d, "visible", false)
        else
            verify(d.visible)
        d.enabled = true
    }

    function test_onlyTheOpenDialogAccepts() {
        const a = dialog()
        const b = dialog()
        const c = dialog()
        const sa = spies(a), sb = spies(b), sc = spies(c)
        testCase.forceActiveFocus()
        verify(TestEnvironment.holdWindowActive(testCase))
        keyClick(Qt.Key_Return)
        compare(sa.accepted.count + sb.accepted.count + sc.accepted.count, 0)
        openFully(b)
        keyClick(Qt.Key_Return)
        compare([sa.accepted.count, sb.accepted.count, sc.accepted.count], [0, 1, 0])
    }

    function test_showAcceptChangingWhileOpen() {
        const d = dialog()
        const s = spies(d)
        openFully(d)
        const reject = button(d, "rejectButton")
        d.showAccept = false
        tryVerify(() => reject.mapToItem(d.footer, reject.width, 0).x === d.width - 16)
        keyClick(Qt.Key_Return)
        compare(s.accepted.count, 0)
        d.showAccept = true
        tryVerify(() => reject.mapToItem(d.footer, reject.width, 0).x < d.width - 16 - 8)
        keyClick(Qt.Key_Return)
        compare(s.accepted.count, 1)
    }

    function test_focusOnOpen() {
        for (const props of [{}, { showFooter: false }]) {
            const d = dialog(props)
            openFully(d)
            const accept = button(d, "acceptButton")
            verify(accept.activeFocus, "accept button without focus " + JSON.stringify(props))
            verify(!accept.visualFocus, "ring after opening")
            d.close()
            tryCompare(d, "visible", false)
        }

        // Without an accept button the dialog holds the focus, so Escape works at once.
        const single = dialog({ showAccept: false, rejectText: "Close" })
        const s = spies(single)
        openFully(single)
        verify(single.activeFocus)
        keyClick(Qt.Key_Escape)
        compare(s.rejected.count, 1)

        // A caller's handler that moves the focus wins.
        const moved = createTemporaryObject(fieldDialogComponent, testCase, { focusFieldOnOpen: true })
        openFully(moved)
        verify(moved.field.activeFocus)
    }

    function test_motion() {
        // Every value the motion passes through is kept and judged by its ends and its direction: a busy
        // machine may draw the whole motion in one or two frames.
        const d = dialog()
        const opened = createTemporaryObject(spyComponent, testCase, { target: d, signalName: "opened" })
        const closed = createTemporaryObject(spyComponent, testCase, { target: d, signalName: "closed" })
        let opacities = []
        let scales = []
        d.opacityChanged.connect(() => opacities.push(d.opacity))
        d.scaleChanged.connect(() => scales.push(d.scale))
        // The values up to the first arrival at `to` (a closed popup puts its own back afterwards).
        const runs = (values, from, to) => {
            const arrival = values.findIndex(v => Math.abs(v - to) < 1e-9)
            const path = [from].concat(values.slice(0, arrival + 1))
            return arrival >= 0 && path.every((v, i) => i === 0 || (to > from ? v >= path[i - 1] : v <= path[i - 1]))
        }

        d.open()
        compare(opened.count, 0)
        tryCompare(opened, "count", 1, 2000)
        verify(runs(opacities, 0, 1), "enter opacities " + JSON.stringify(opacities))
        verify(runs(scales, 0.96, 1), "enter scales " + JSON.stringify(scales))

        opacities = []
        scales = []
        d.close()
        compare(closed.count, 0)
        tryCompare(closed, "count", 1, 2000)
        verify(runs(opacities, 1, 0), "exit opacities " + JSON.stringify(opacities))
        verify(runs(scales, 1, 0.96), "exit scales " + JSON.stringify(scales))
    }

    function test_returnCommitsTheFocusedFieldFirst() {
        const d = dialog({}, fieldDialogComponent)
        openFully(d)
        d.number.forceActiveFocus()
        d.number.selectAll()
        keyClick(Qt.Key_4)
        keyClick(Qt.Key_2)
        compare(d.number.text, "42")
        keyClick(Qt.Key_Return)
        compare(d.seen, 42)
    }

    function test_escapeWithWindowShortcuts() {
        const fixture = createTemporaryObject(fixtureComponent, testCase, { context: Qt.WindowShortcut })
        for (const target of ["field", "acceptButton", "rejectButton"]) {
            const d = dialog({}, fieldDialogComponent)
            const s = spies(d)
            openFully(d)
            if (target === "field")
                d.field.forceActiveFocus()
            else
                button(d, target).forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(s.rejected.count, 1, target)
            compare(fixture.activations("Escape"), 0)
            tryCompare(d, "visible", false)
        }
    }
}
