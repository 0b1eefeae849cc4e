import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Ornik
import OrnikTest

// The layout chooser on the mock controller: the two ways it opens, the category chips and template
// rows, the size of every aspect at every quality, the nearest template to a project size, the summary
// and its aspect shape, and what Continue, Decide later, Cancel and Escape hand to the controller.
TestCase {
    id: testCase
    name: "LayoutChooser"
    when: windowShown
    visible: true
    width: 900
    height: 860

    readonly property int desktopDark: 2

    Component {
        id: dialogComponent
        LayoutChooserDialog {}
    }
    Component {
        id: listComponent
        LayoutTemplateList { width: 400 }
    }
    Component {
        id: stripComponent
        LayoutCategoryStrip { width: 240 }
    }

    function init() {
        TestEnvironment.holdWindowActive(testCase)
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState._calls = []
        EditorState._projectLayoutChosen = false
        Object.assign(EditorState._untracked, { projectWidth: 1920, projectHeight: 1080, projectFps: 30 })
    }

    function makeDialog() {
        const d = createTemporaryObject(dialogComponent, testCase)
        verify(d)
        return d
    }
    function openChooser() {
        const d = makeDialog()
        d.openChooser()
        tryCompare(d, "opened", true)
        return d
    }
    function openFromSettings(w, h) {
        Object.assign(EditorState._untracked, { projectWidth: w, projectHeight: h })
        const d = makeDialog()
        d.openFromSettings()
        tryCompare(d, "opened", true)
        return d
    }
    function part(d, name) {
        const item = findChild(d.contentItem, name)
        verify(item, name)
        return item
    }
    function click(item) {
        mouseClick(item, item.width / 2, item.height / 2)
    }
    function chip(d, id) {
        return part(d, "categoryChip_" + id)
    }
    // Rows made by the list for its current model, in list order; the view makes them in its next
    // polish after a model change.
    function rowIds(d) {
        const list = part(d, "templateList")
        const ids = []
        for (let i = 0; i < list.count; ++i) {
            const item = list.itemAtIndex(i)
            ids.push(item ? item.modelData.id : null)
        }
        return ids
    }
    function row(d, id) {
        const list = part(d, "templateList")
        let found = null
        tryVerify(() => {
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item && item.modelData.id === id)
                    found = item
            }
            return found !== null
        }, 5000, id)
        return found
    }
    function selectedChips(d) {
        return d.categories.map(c => c.id).filter(id => chip(d, id).selected)
    }
    function highlightedRows(d) {
        return rowIds(d).filter(id => row(d, id).highlighted)
    }
    function choice(d) {
        return [d.activeCategory, d.templateId, d.qualityId]
    }
    function controllerCalls() {
        return EditorState._calls.filter(c => c.name === "setProjectSetup" || c.name === "markProjectLayoutChosen")
                                 .map(c => [c.name].concat(c.args))
    }

    // First use starts on YouTube video at 1080p whatever the project size, and only its buttons end it.
    function test_firstUse() {
        Object.assign(EditorState._untracked, { projectWidth: 1080, projectHeight: 1920, projectFps: 25 })
        const d = makeDialog()
        d.templateId = "ig_feed"
        d.qualityId = "4k"
        d.activeCategory = "instagram"
        d.openChooser()
        tryCompare(d, "opened", true)
        compare(d.fromSettings, false)
        compare(choice(d), ["youtube", "yt_video", "1080p"])
        compare(d.title, "Choose your video layout")
        compare(findChild(d, "rejectButton").text, "Decide later")
        compare(findChild(d, "acceptButton").text, "Continue")
        compare(d.width, Theme.dialogWidthLg)
        compare(part(d, "introLabel").text,
                "Pick a category, then a template and quality. You can change this anytime in Settings → Choose layout.")
        compare(selectedChips(d), ["youtube"])
        compare(part(d, "templateFrame").height, 90)
        compare(rowIds(d), ["yt_video", "yt_short"])
        compare(highlightedRows(d), ["yt_video"])
        compare(part(d, "sizeText").text, "1920×1080 · 16:9")
        compare(part(d, "summaryLabel").text, "YT Video")
        compare(["4k", "1080p", "720p"].filter(id => part(d, "qualityChip_" + id).selected), ["1080p"])
        verify(findChild(d, "acceptButton").activeFocus)

        keyClick(Qt.Key_Escape)
        mouseClick(testCase, 5, 5)
        wait(50)
        verify(d.visible)
        compare(controllerCalls(), [])

        keyClick(Qt.Key_Return)
        tryCompare(d, "visible", false)
        compare(controllerCalls(), [["setProjectSetup", 1920, 1080, 25], ["markProjectLayoutChosen"]])
    }

    function test_decideLaterChangesNothing() {
        const d = openChooser()
        click(chip(d, "tiktok"))
        click(findChild(d, "rejectButton"))
        tryCompare(d, "visible", false)
        compare(controllerCalls(), [])
        compare(EditorState.projectLayoutChosen, false)
    }

    function test_settingsMatchesTheProject_data() {
        return [
            { tag: "1920x1080", w: 1920, h: 1080, expected: ["youtube", "yt_video", "1080p"] },
            { tag: "1080x1920", w: 1080, h: 1920, expected: ["youtube", "yt_short", "1080p"] },
            { tag: "720x720", w: 720, h: 720, expected: ["instagram", "ig_post", "720p"] },
            { tag: "2160x2700", w: 2160, h: 2700, expected: ["instagram", "ig_feed", "4k"] },
            { tag: "1440x1080", w: 1440, h: 1080, expected: ["instagram", "ig_post", "1080p"] },
            { tag: "1600x900 tie", w: 1600, h: 900, expected: ["youtube", "yt_video", "1080p"] },
            { tag: "7680x4320 tie", w: 7680, h: 4320, expected: ["youtube", "yt_video", "4k"] },
            { tag: "16x16", w: 16, h: 16, expected: ["instagram", "ig_post", "720p"] },
        ]
    }

    function test_settingsMatchesTheProject(data) {
        const d = openFromSettings(data.w, data.h)
        compare(d.fromSettings, true)
        compare(choice(d), data.expected)
        compare(part(d, "introLabel").text, "Pick a platform template and quality. This updates the project video size.")
        compare(findChild(d, "rejectButton").text, "Cancel")
        compare(selectedChips(d), [data.expected[0]])
        compare(highlightedRows(d), [data.expected[1]])
    }

    function test_settingsCloseWithoutChange_data() {
        return [
            { tag: "Cancel", how: "cancel" },
            { tag: "Escape", how: "escape" },
            { tag: "press outside", how: "outside" },
        ]
    }

    function test_settingsCloseWithoutChange(data) {
        const d = openFromSettings(1280, 720)
        click(chip(d, "more"))
        click(row(d, "portrait"))
        if (data.how === "cancel")
            click(findChild(d, "rejectButton"))
        else if (data.how === "escape")
            keyClick(Qt.Key_Escape)
        else
            mouseClick(testCase, 5, 5)
        tryCompare(d, "visible", false)
        compare(controllerCalls(), [])

        // The next opening matches the project again; the earlier choice plays no part.
        d.openFromSettings()
        tryCompare(d, "opened", true)
        compare(choice(d), ["youtube", "yt_video", "720p"])
    }

    // Every template at every quality: the size Continue applies and the aspect shape in the 88 px box.
    function test_sizes_data() {
        const rows = []
        const shapes = { "16:9": [88, 49.5], "9:16": [49.5, 88], "1:1": [88, 88], "4:5": [70.4, 88] }
        const sizes = {
            "16:9": { "4k": [3840, 2160], "1080p": [1920, 1080], "720p": [1280, 720] },
            "9:16": { "4k": [2160, 3840], "1080p": [1080, 1920], "720p": [720, 1280] },
            "1:1": { "4k": [2160, 2160], "1080p": [1080, 1080], "720p": [720, 720] },
            "4:5": { "4k": [2160, 2700], "1080p": [1080, 1350], "720p": [720, 900] },
        }
        const aspects = { yt_video: "16:9", yt_short: "9:16", ig_reel: "9:16", ig_story: "9:16", ig_post: "1:1",
                          ig_feed: "4:5", fb_reel: "9:16", fb_video: "16:9", fb_story: "9:16", tiktok: "9:16",
                          snapchat: "9:16", x_video: "16:9", linkedin: "16:9", square: "1:1", landscape: "16:9",
                          portrait: "9:16" }
        for (const id in aspects) {
            for (const q of ["4k", "1080p", "720p"]) {
                const a = aspects[id]
                rows.push({ tag: id + " " + q, templateId: id, quality: q, aspect: a,
                            size: sizes[a][q], shape: shapes[a] })
            }
        }
        return rows
    }

    function test_sizes(data) {
        const d = makeDialog()
        d.templateId = data.templateId
        d.qualityId = data.quality
        compare([d.outWidth, d.outHeight], data.size)
        compare(d.aspect, data.aspect)
        fuzzyCompare(d.previewW, data.shape[0], 1e-9)
        fuzzyCompare(d.previewH, data.shape[1], 1e-9)
        compare(part(d, "sizeText").text, data.size[0] + "×" + data.size[1] + " · " + data.aspect)
    }

    function test_acceptAppliesTheChoice() {
        EditorState._untracked.projectFps = 24
        const d = openChooser()
        click(chip(d, "instagram"))
        click(row(d, "ig_feed"))
        click(part(d, "qualityChip_4k"))
        compare(choice(d), ["instagram", "ig_feed", "4k"])
        compare(part(d, "sizeText").text, "2160×2700 · 4:5")
        compare(part(d, "summaryLabel").text, "IG Feed")
        compare(part(d, "summaryIcon").glyph, Theme.icons.brandInstagram)
        click(part(d, "qualityChip_720p"))
        compare(part(d, "sizeText").text, "720×900 · 4:5")
        click(findChild(d, "acceptButton"))
        tryCompare(d, "visible", false)
        compare(controllerCalls(), [["setProjectSetup", 720, 900, 24], ["markProjectLayoutChosen"]])
    }

    function test_unknownTemplateFallsBackToYouTubeVideo() {
        const d = openChooser()
        d.templateId = "nothing"
        compare(part(d, "summaryLabel").text, "YT Video")
        compare(part(d, "sizeText").text, "1920×1080 · 16:9")
        compare(highlightedRows(d), [])
        click(findChild(d, "acceptButton"))
        tryCompare(d, "visible", false)
        compare(controllerCalls(), [["setProjectSetup", 1920, 1080, 30], ["markProjectLayoutChosen"]])
    }

    // A category's first template is chosen only when the chosen one lies elsewhere; the quality stays.
    function test_categoryChips() {
        const d = openChooser()
        click(part(d, "qualityChip_720p"))
        click(row(d, "yt_short"))
        compare(choice(d), ["youtube", "yt_short", "720p"])
        click(chip(d, "youtube"))
        compare(choice(d), ["youtube", "yt_short", "720p"])

        click(chip(d, "instagram"))
        compare(choice(d), ["instagram", "ig_reel", "720p"])
        compare(selectedChips(d), ["instagram"])
        compare(part(d, "templateFrame").height, 178)
        compare(part(d, "templateList").height, 176)
        tryCompare(d.categoryTemplates, "length", 4)
        tryVerify(() => rowIds(d).indexOf(null) < 0)
        compare(rowIds(d), ["ig_reel", "ig_story", "ig_post", "ig_feed"])
        compare(highlightedRows(d), ["ig_reel"])
        verify(!part(d, "templateList").interactive)

        click(chip(d, "youtube"))
        compare(choice(d), ["youtube", "yt_video", "720p"])

        const firsts = { facebook: ["fb_reel", 134], tiktok: ["tiktok", 46], more: ["snapchat", 220] }
        for (const id in firsts) {
            click(chip(d, id))
            compare(d.templateId, firsts[id][0], id)
            compare(part(d, "templateFrame").height, firsts[id][1], id)
        }

        // Space on a focused chip chooses it too.
        chip(d, "facebook").forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(d.activeCategory, "facebook")
        verify(d.visible)

        // Return is the dialog's, whichever chip has the focus.
        verify(chip(d, "facebook").activeFocus)
        keyClick(Qt.Key_Return)
        tryCompare(d, "visible", false)
        compare(controllerCalls(), [["setProjectSetup", 720, 1280, 30], ["markProjectLayoutChosen"]])
    }

    // Six rows in a 218 px view: the list scrolls by 46 px, a row click keeps the position, another
    // category and back shows it from the top.
    function test_moreScrolls() {
        const d = openChooser()
        click(chip(d, "more"))
        const list = part(d, "templateList")
        tryVerify(() => rowIds(d).indexOf(null) < 0)
        compare(rowIds(d), ["snapchat", "x_video", "linkedin", "square", "landscape", "portrait"])
        compare(highlightedRows(d), ["snapchat"])
        compare(list.height, 218)
        verify(list.interactive)
        const portrait = row(d, "portrait")
        verify(portrait.y - list.contentY >= list.height - 1, "portrait starts below the view")

        list.flick(0, -4000)
        tryVerify(() => !list.moving, 5000)
        compare(list.contentY - list.originY, 46)
        click(row(d, "landscape"))
        compare(d.templateId, "landscape")
        compare(list.contentY - list.originY, 46)

        click(chip(d, "tiktok"))
        click(chip(d, "more"))
        compare(list.contentY - list.originY, 0)
    }

    function test_looks() {
        const d = openChooser()
        const youtube = chip(d, "youtube")
        const bg = findChild(youtube, "chipBackground")
        compare(bg.color, Theme.panelSecondaryBg)
        compare(bg.border.color, Theme.panelSecondaryBorder)
        compare(findChild(youtube, "chipLabel").color, Theme.panelSecondaryForeground)
        compare(findChild(youtube, "chipLabel").font.weight, Font.Medium)
        mouseMove(youtube, youtube.width / 2, youtube.height / 2)
        tryVerify(() => youtube.hovered)
        compare(bg.color, Theme.panelSecondaryBg)
        mousePress(youtube, youtube.width / 2, youtube.height / 2)
        verify(youtube.down)
        compare(bg.color, Theme.panelSecondaryBg)
        mouseRelease(youtube, youtube.width / 2, youtube.height / 2)

        const facebook = chip(d, "facebook")
        const fbg = findChild(facebook, "chipBackground")
        compare(fbg.color, Theme.panelAccent)
        compare(fbg.border.color, Theme.panelBorder)
        compare(findChild(facebook, "chipLabel").font.weight, Font.Normal)
        mouseMove(facebook, facebook.width / 2, facebook.height / 2)
        tryVerify(() => facebook.hovered)
        compare(fbg.color, Theme.popoverHover)
        mousePress(facebook, facebook.width / 2, facebook.height / 2)
        compare(fbg.color, Theme.panelMuted)
        mouseRelease(facebook, facebook.width / 2, facebook.height / 2)
        click(chip(d, "youtube"))

        const video = row(d, "yt_video")
        const short_ = row(d, "yt_short")
        compare(findChild(video, "rowBackground").color, Theme.panelSecondaryBg)
        compare(findChild(video, "aspectMark").border.color, Theme.primary)
        compare(findChild(video, "rowLabel").color, Theme.panelSecondaryForeground)
        compare([findChild(video, "aspectMark").width, findChild(video, "aspectMark").height], [26, 15])
        compare([findChild(short_, "aspectMark").width, findChild(short_, "aspectMark").height], [12, 22])
        compare(findChild(short_, "rowBackground").color, Qt.rgba(0, 0, 0, 0))
        mouseMove(video, video.width / 2, video.height / 2)
        tryVerify(() => video.hovered)
        compare(findChild(video, "rowBackground").color, Theme.panelSecondaryBg)
        mouseMove(short_, short_.width / 2, short_.height / 2)
        tryVerify(() => short_.hovered)
        compare(findChild(short_, "rowBackground").color, Theme.popoverHover)
        compare(findChild(short_, "aspectMark").border.color, Theme.panelBorder)
        compare(findChild(short_, "rowLabel").color, Theme.panelForeground)
        compare(findChild(short_, "rowDetail").color, Theme.mutedForeground)
        compare(findChild(short_, "rowDetail").text, "9:16")
    }

    // The shape moves only when the aspect changes, and then gradually.
    function test_aspectShapeAnimation() {
        const d = openChooser()
        const shape = part(d, "aspectShape")
        tryCompare(shape, "width", 88)
        const widths = []
        const record = () => widths.push(shape.width)
        shape.widthChanged.connect(record)
        click(part(d, "qualityChip_4k"))
        click(part(d, "qualityChip_720p"))
        compare(part(d, "sizeText").text, "1280×720 · 16:9")
        compare(widths, [])

        // The new size is reached by the animation, never set at once.
        click(row(d, "yt_short"))
        compare([shape.width, shape.height], [88, 49.5])
        tryCompare(shape, "width", 49.5, 5000)
        tryCompare(shape, "height", 88, 5000)
        shape.widthChanged.disconnect(record)
        verify(widths.every(w => w >= 49.5 && w <= 88), widths.join(","))
        compare(part(d, "aspectText").text, "9:16")
    }

    // The frame on its own: an empty category, five rows, and an aspect the marks do not know.
    function test_templateListEdges() {
        const five = [0, 1, 2, 3, 4].map(i => ({ id: "t" + i, category: "c", label: "T" + i, detail: "16:9",
                                                  aspect: i === 0 ? "21:9" : "16:9", icon: "" }))
        const list = createTemporaryObject(listComponent, testCase, { templates: [] })
        compare(list.height, 46)
        compare(list.view.count, 0)
        list.templates = five
        compare(list.height, 220)
        const view = list.view
        verify(view.interactive)
        tryCompare(view, "count", 5)
        const mark = findChild(view.itemAtIndex(0), "aspectMark")
        compare([mark.width, mark.height], [26, 15])
        compare(view.contentHeight - view.height, 2)
        view.positionViewAtEnd()
        compare(view.contentY - view.originY, 2)

        const clicked = []
        list.templateClicked.connect((id) => clicked.push(id))
        click(view.itemAtIndex(2))
        compare(clicked, ["t2"])
        verify(!view.itemAtIndex(2).highlighted, "the owner decides the highlight")
    }

    // Chips wider than the strip: it drags sideways to the last chip and stops there; a selection
    // change does not move it.
    function test_stripScrollsOnlyWhenWider() {
        const wide = [0, 1, 2, 3, 4].map(i => ({ id: "c" + i, label: "A rather long translated label " + i,
                                                  icon: Theme.icons.grid }))
        const strip = createTemporaryObject(stripComponent, testCase, { categories: wide, activeCategory: "c0" })
        tryVerify(() => strip.contentWidth > strip.width)
        const row = findChild(strip, "categoryRow")
        let expectedWidth = 0
        for (let i = 0; i < 5; ++i)
            expectedWidth += findChild(strip, "categoryChip_c" + i).width
        compare(row.width, expectedWidth + 4 * 6)
        mousePress(strip, 230, 16)
        for (let x = 220; x >= 20; x -= 20)
            mouseMove(strip, x, 16, 10, Qt.LeftButton)
        mouseRelease(strip, 20, 16)
        tryVerify(() => !strip.moving, 5000)
        verify(strip.contentX > 100, "dragged to " + strip.contentX)
        strip.flick(-20000, 0)
        tryVerify(() => !strip.moving, 5000)
        compare(strip.contentX, strip.contentWidth - strip.width)
        const x = strip.contentX
        strip.activeCategory = "c0"
        strip.activeCategory = "c1"
        compare(strip.contentX, x)

        const narrow = createTemporaryObject(stripComponent, testCase, { width: 800, categories: wide.slice(0, 1),
                                                                          activeCategory: "c0" })
        mouseDrag(narrow, 100, 16, -300, 0)
        tryVerify(() => !narrow.moving, 5000)
        compare(narrow.contentX, 0)
    }
}
