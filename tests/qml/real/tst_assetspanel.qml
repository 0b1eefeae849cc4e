import QtQuick
import QtTest
import Ornik
import OrnikTest

// The library panel on the real controller and asset library: generated video and audio imported
// through importUrlsReporting, a still dropped as a desktop file drop; each import's toast once the
// library has read the files, the cards once the files are probed (thumbnail, badge, icons), sorting,
// a file already in the library, one import mixing a new, a known and a broken file, and a card click
// that adds the clip to the timeline. The grid and list views are grabbed for a look.
TestCase {
    id: testCase
    name: "AssetsPanelReal"
    when: windowShown
    visible: true
    width: 460
    height: 420

    readonly property int desktopDark: 2
    property url videoUrl
    property url audioUrl
    property url imageUrl

    AssetsPanel {
        id: panel
        anchors.fill: parent
    }

    ToastHost {}

    function part(name) {
        const item = findChild(panel, name)
        verify(item, name)
        return item
    }

    function inner(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function card(row) { return part("cardRepeater").itemAt(row) }
    // On a busy machine a repeater's new items can be drawn before their positioner has placed them;
    // stacked items would all take one tap.
    function placed(repeaterName) {
        const repeater = part(repeaterName)
        const seen = {}
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (!item || !item.visible || item.width === 0)
                continue
            const key = item.x + "," + item.y
            if (seen[key])
                return false
            seen[key] = true
        }
        return true
    }

    function newestToast() {
        const count = Toasts.model.count
        return count > 0 ? [Toasts.model.get(count - 1).severity, Toasts.model.get(count - 1).message] : []
    }

    function rowOf(name) {
        for (let row = 0; row < AssetLibrary.count; ++row) {
            if (AssetLibrary.assetAt(row).name === name)
                return row
        }
        return -1
    }

    function initTestCase() {
        TestEnvironment.setDesktopScheme(desktopDark)
        Theme._userOverride = false
        EditorState.newProject()
        videoUrl = RealMode.makeMedia("qml-library-clip.mp4", ["-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2",
                                                                 "-c:v", "mpeg4", "-q:v", "5"])
        audioUrl = RealMode.makeMedia("qml-library-tone.wav", ["-f", "lavfi", "-i", "sine=frequency=440:duration=3"])
        imageUrl = RealMode.makeMedia("qml-library-still.png", ["-f", "lavfi", "-i", "color=c=teal:s=320x240", "-frames:v", "1"])
        verify(videoUrl.toString() !== "" && audioUrl.toString() !== "" && imageUrl.toString() !== "")
    }

    function test_1_importThroughThePanel() {
        verify(part("emptyState").visible)
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("library-panel-empty-real.png"))

        Toasts.clear()
        panel.importUrlsReporting([videoUrl, audioUrl])
        compare(AssetLibrary.count, 2)
        tryCompare(Toasts.model, "count", 1, 20000)
        compare(newestToast(), ["success", "Imported 2 file(s)."])
        compare(part("cardRepeater").count, 2)
        verify(!part("emptyState").visible)

        tryVerify(() => AssetLibrary.assetAt(0).durationSeconds > 1.9 && AssetLibrary.assetAt(1).durationSeconds > 2.9,
                  20000, "both files are probed")
        const video = card(0)
        compare(video.kind, "video")
        tryVerify(() => video.thumbnailPath !== "", 20000, "the video gets a thumbnail")
        tryCompare(inner(video, "thumbnail"), "status", Image.Ready, 10000)
        tryCompare(inner(video, "thumbnail"), "opacity", 1, 5000)
        verify(!inner(video, "fallbackIcon").visible)
        compare(inner(video, "durationLabel").text, "00:02")

        const audio = card(1)
        compare(audio.kind, "audio")
        compare(audio.thumbnailPath, "")
        verify(inner(audio, "fallbackIcon").visible)
        compare(inner(audio, "fallbackIcon").glyph, Theme.icons.music)
        compare(inner(audio, "durationLabel").text, "00:03")
    }

    function test_2_dropOfAFileAndAFolder() {
        const folder = RealMode.temporaryPath("")
        const urls = { "text/uri-list": imageUrl.toString() + "\r\n" + "file://" + folder + "\r\n" }
        TestEnvironment.sendExternalDrag(part("tab_media"), "enter", 4, 4, urls)
        tryCompare(part("dropFeedback"), "opacity", 1, 5000)
        Toasts.clear()
        verify(TestEnvironment.sendExternalDrag(part("body_media"), "drop", 100, 100, urls))
        compare(AssetLibrary.count, 3)
        tryCompare(Toasts.model, "count", 1, 20000)
        compare(newestToast(), ["warning", "Imported 1 of 2 files. 1 could not be read."])
        const still = card(2)
        compare(still.kind, "image")
        tryCompare(inner(still, "thumbnail"), "status", Image.Ready, 20000)
        verify(!inner(still, "durationBadge").visible)
        tryCompare(part("dropFeedback"), "visible", false, 5000)
    }

    function test_3_aFileAlreadyInTheLibrary() {
        Toasts.clear()
        panel.importUrlsReporting([videoUrl])
        compare(AssetLibrary.count, 3)
        tryCompare(Toasts.model, "count", 1, 20000)
        compare(newestToast(), ["info", "Already in the library."])
        compare(AssetLibrary.count, 3)
    }

    function test_4_screenshotsAndSort() {
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("library-panel-grid-real.png"))
        mouseClick(part("sortButton"))
        compare(["audio", "image", "video"], [0, 1, 2].map(row => AssetLibrary.assetAt(row).kind))
        compare(card(0).kind, "audio")
        mouseClick(part("sortButton"))
        compare([0, 1, 2].map(row => AssetLibrary.assetAt(row).name),
                ["qml-library-clip.mp4", "qml-library-still.png", "qml-library-tone.wav"])

        mouseClick(part("listViewButton"))
        const rows = part("rowRepeater")
        tryCompare(inner(rows.itemAt(0), "thumbnail"), "status", Image.Ready, 10000)
        tryCompare(inner(rows.itemAt(1), "thumbnail"), "status", Image.Ready, 10000)
        compare(inner(rows.itemAt(2), "detailText").text, "audio · 00:03")
        waitForRendering(panel)
        grabImage(testCase).save(TestEnvironment.artifactPath("library-panel-list-real.png"))
        mouseClick(part("gridViewButton"))
    }

    function test_5_cardClickAddsTheClip() {
        const row = rowOf("qml-library-clip.mp4")
        verify(row >= 0)
        const clipsBefore = EditorState.tracks.reduce((sum, track) => sum + track.clips.length, 0)
        tryVerify(() => placed("cardRepeater"), 5000)
        mouseClick(card(row), 30, 20)
        const clips = []
        for (const track of EditorState.tracks)
            for (const clip of track.clips)
                clips.push(clip)
        compare(clips.length, clipsBefore + 1)
        const added = clips.find(clip => clip.name === "qml-library-clip.mp4")
        verify(added)
        compare(added.kind, "video")
        fuzzyCompare(added.duration, 2, 0.05)
        verify(EditorState.selectedClip >= 0)
    }

    // A broken file gets a row at first and loses it once read; the toast waits for that and names it
    // with its reason, while the known file counts as imported and stays one row.
    function test_6_newKnownAndBrokenInOneImport() {
        const fresh = RealMode.makeMedia("qml-library-fresh.wav", ["-f", "lavfi", "-i", "sine=frequency=220:duration=1"])
        const broken = RealMode.writeTemporaryText("qml-library-broken.mp4", "")
        verify(fresh.toString() !== "" && broken.toString() !== "")
        Toasts.clear()
        panel.importUrlsReporting([fresh, videoUrl, broken])
        compare(AssetLibrary.count, 5)
        tryCompare(Toasts.model, "count", 1, 20000)
        compare(newestToast(), ["warning", "Imported 2 of 3 files. Not imported: qml-library-broken.mp4: the file is empty."])
        compare(AssetLibrary.count, 4)
        verify(rowOf("qml-library-fresh.wav") >= 0)
        compare(rowOf("qml-library-broken.mp4"), -1)
        compare([0, 1, 2, 3].filter(row => AssetLibrary.assetAt(row).name === "qml-library-clip.mp4").length, 1)
    }

    // A file manager drops a file whose name is Latin-1 ("café.mp4" as bytes, percent-encoded in the
    // URL): Qt cannot name it, and the toast says why instead of blaming the format.
    function test_7_dropOfANameThatIsNoUtf8() {
        const urls = { "text/uri-list": "file://" + RealMode.temporaryPath("") + "/caf%E9.mp4\r\n" }
        const before = AssetLibrary.count
        TestEnvironment.sendExternalDrag(part("tab_media"), "enter", 4, 4, urls)
        Toasts.clear()
        verify(TestEnvironment.sendExternalDrag(part("body_media"), "drop", 100, 100, urls))
        tryCompare(Toasts.model, "count", 1, 20000)
        compare(newestToast(), ["error", "Not imported: caf\ufffd.mp4: its name is not UTF-8 text, so it cannot be opened; rename the file to import it."])
        compare(AssetLibrary.count, before)
    }
}
