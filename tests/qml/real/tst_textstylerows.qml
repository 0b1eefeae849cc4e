import QtQuick
import QtTest
import Ornik
import OrnikTest

// The text tab's style rows on the real controller, beside the real preview: each change made in the
// tab (typed and committed with Return, clicked or picked) is stored in the selected title's style as
// one undo step, and the composed preview picture changes where the style draws; undo brings the
// picture back, redo the change.
TestCase {
    id: testCase
    name: "TextStyleRowsReal"
    when: windowShown
    visible: true
    width: 1200
    height: 1000

    PreviewPanel {
        id: preview
        width: 816
        height: 476
    }

    PropertiesPanel {
        id: panel
        x: 830
        width: 360
        height: testCase.height
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function style() {
        return EditorState.clipAt(EditorState.selectedTrack, EditorState.selectedClip).textStyle
    }

    // Scrolls the tab so that `item` shows near the top of the panel.
    function scrollTo(item) {
        const scroller = part(panel, "tabScroller")
        const top = item.mapToItem(scroller.contentItem, 0, 0).y
        scroller.contentY = Math.max(0, Math.min(top - 40, scroller.contentHeight - scroller.height))
        waitForRendering(panel)
    }

    // The canvas as a grid of sampled window pixels.
    function sampleCanvas() {
        const canvas = part(preview, "canvasRect")
        const image = grabImage(testCase)
        const samples = []
        for (let gy = 0; gy < 80; ++gy) {
            for (let gx = 0; gx < 160; ++gx) {
                const p = canvas.mapToItem(testCase, canvas.width * (gx + 0.5) / 160, canvas.height * (gy + 0.5) / 80)
                samples.push(image.pixel(Math.round(p.x), Math.round(p.y)))
            }
        }
        return samples
    }

    // How many samples differ by more than 0.12 in some channel.
    function changedSamples(a, b) {
        let count = 0
        for (let i = 0; i < a.length; ++i) {
            if (Math.abs(a[i].r - b[i].r) > 0.12 || Math.abs(a[i].g - b[i].g) > 0.12 || Math.abs(a[i].b - b[i].b) > 0.12)
                ++count
        }
        return count
    }

    function countSamples(samples, test) {
        return samples.filter(test).length
    }

    function typeInto(field, text) {
        scrollTo(field)
        mouseClick(field)
        verify(field.activeFocus)
        field.selectAll()
        for (const ch of text)
            keyClick(ch)
        keyClick(Qt.Key_Return)
    }

    // Picks row `index` of a combo box with the keys, its list open.
    function pick(box, index) {
        scrollTo(box)
        mouseClick(box)
        tryCompare(box.popup, "opened", true)
        for (let i = box.currentIndex; i < index; ++i)
            keyClick(Qt.Key_Down)
        for (let i = box.currentIndex; i > index; --i)
            keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Return)
        tryCompare(box.popup, "visible", false)
    }

    // One change made by `act`: `stored(style)` holds afterwards and not before; it is one undo step
    // "Edit text style", and undo and redo bring the style and the picture back and forth. With
    // `draws`, the picture changes where the style draws (and `more`, when given, counts more samples).
    function change(label, act, stored, draws, more) {
        verify(!stored(style()), label + " is not stored yet")
        const undoBefore = RealMode.undoCount()
        const before = sampleCanvas()
        act()
        verify(stored(style()), label + " is stored")
        compare(RealMode.undoCount(), undoBefore + 1, label)
        compare(RealMode.undoText(), "Edit text style", label)
        let after = null
        if (draws) {
            tryVerify(() => {
                after = sampleCanvas()
                return changedSamples(before, after) > 15
                       && (!more || countSamples(after, more) > countSamples(before, more) + 10)
            }, 20000, label + " changes the picture")
        }
        EditorState.undo()
        verify(!stored(style()), label + " is undone")
        if (draws)
            tryVerify(() => changedSamples(before, sampleCanvas()) < 4, 20000, label + ": undo restores the picture")
        EditorState.redo()
        verify(stored(style()), label + " is redone")
        compare(RealMode.undoCount(), undoBefore + 1, label)
        if (draws)
            tryVerify(() => changedSamples(after, sampleCanvas()) < 4, 20000, label + ": redo shows it again")
    }

    function test_styleRowsWriteThroughToThePicture() {
        TestEnvironment.holdWindowActive(testCase)
        EditorState.setBackground({ kind: "color", color: "#808080" })
        EditorState.addTextClip("GO BIG NOW", 0)
        const track = EditorState.selectedTrack
        const clip = EditorState.selectedClip
        verify(track >= 0 && clip >= 0)
        EditorState.setTextStyle(track, clip, { pixelSize: 180, color: "#ffffff" })
        EditorState.playheadSeconds = EditorState.clipAt(track, clip).start + 0.034
        mouseClick(part(panel, "tab_text"))
        const inspector = part(panel, "textInspector")
        verify(inspector.hasTextStyle)
        const white = c => c.r > 0.85 && c.g > 0.85 && c.b > 0.85
        const grey = c => Math.abs(c.r - 0.5) < 0.06 && Math.abs(c.g - 0.5) < 0.06 && Math.abs(c.b - 0.5) < 0.06
        tryVerify(() => {
            const samples = sampleCanvas()
            return countSamples(samples, white) > 40 && countSamples(samples, grey) > 8000
        }, 20000, "the title shows on the grey background")

        const dark = c => c.r < 0.2 && c.g < 0.2 && c.b < 0.2
        const red = c => c.r > 0.7 && c.g < 0.3 && c.b < 0.3
        const accent = c => c.r > 0.85 && c.g > 0.7 && c.b < 0.45

        change("outline width", () => typeInto(part(inspector, "outlineWidthField"), "8"),
               s => s.outlineWidth === 8, true, dark)
        change("shadow on", () => { scrollTo(part(inspector, "shadowToggle")); mouseClick(part(inspector, "shadowToggle")) },
               s => s.shadowEnabled === true, true)
        verify(part(inspector, "shadowBlurField").visible)
        change("shadow blur", () => typeInto(part(inspector, "shadowBlurField"), "30"),
               s => s.shadowBlur === 30, true)
        change("background box on", () => { scrollTo(part(inspector, "boxToggle")); mouseClick(part(inspector, "boxToggle")) },
               s => s.boxEnabled === true, true)
        change("glow on", () => { scrollTo(part(inspector, "glowToggle")); mouseClick(part(inspector, "glowToggle")) },
               s => s.glowEnabled === true, true)
        change("glow colour", () => typeInto(findChild(part(inspector, "glowColorSwatch"), "hexField"), "#00ffff"),
               s => s.glowColor === "#ff00ffff", true)
        change("word highlight on",
               () => { scrollTo(part(inspector, "wordHighlightToggle")); mouseClick(part(inspector, "wordHighlightToggle")) },
               s => s.wordHighlight.enabled === true, true, red)
        change("underline on", () => { scrollTo(part(inspector, "underlineToggle")); mouseClick(part(inspector, "underlineToggle")) },
               s => s.underlineEnabled === true, true)
        change("accent every Nth word", () => pick(part(inspector, "accentRuleBox"), 4),
               s => s.accent.rule === "everyNth", false)
        compare(style().accent.n, 2)
        verify(part(inspector, "accentEveryNField").visible)
        compare(part(inspector, "accentEveryNField").text, "2")
        change("accent colour on", () => { scrollTo(part(inspector, "accentColorToggle")); mouseClick(part(inspector, "accentColorToggle")) },
               s => s.accent.colorEnabled === true, true, accent)
        change("entrance fade", () => pick(part(inspector, "animInKindBox"), 1),
               s => s.animIn.kind === "fade", true)
        change("reveal by word", () => pick(part(inspector, "animUnitBox"), 2),
               s => s.animIn.unit === "word" && s.animOut.unit === "word", true)

        change("entrance duration", () => typeInto(part(inspector, "animInDurationField"), "25"),
               s => Math.abs(s.animIn.duration - 10) < 1e-9, true)
        // The field takes 60 at most, the style 10: the stored value shows once the field lets go.
        compare(part(inspector, "animInDurationField").text, "25.00")
        testCase.forceActiveFocus()
        EditorState.selectedClipDataChanged()
        compare(part(inspector, "animInDurationField").text, "10.00")
        // The picture of the whole style, the entrance over.
        EditorState.setTextStyle(track, clip, { animIn: { duration: 0.4 } })
        EditorState.playheadSeconds = EditorState.clipAt(track, clip).start + 2.5
        scrollTo(part(inspector, "outlineShadowRows"))
        waitForRendering(testCase)
        grabImage(testCase).save(TestEnvironment.artifactPath("text-style-rows-real.png"))
    }
}
