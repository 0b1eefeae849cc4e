// Root of the start-up test's child process: checks what start-up published to QML, then exits 0 when
// everything holds, 1 when something failed (each failure is logged), 2 when an image did not load.
// Qt.application.arguments[1] is the path of a PNG file in a temporary folder.
import QtQuick
import QtQuick.Window
import Ornik

Window {
    id: root
    width: 320
    height: 240
    visible: true

    property var failures: []
    property int ticks: 0

    function expect(condition, what) {
        if (!condition)
            failures.push(what)
    }

    Image { id: card; source: "image://textstyle/title"; asynchronous: true; cache: false }
    Image { id: icon; source: AppController.imageUrl(":/app/ornik.png"); cache: false }
    Image { id: qrcIcon; source: AppController.imageUrl("qrc:/app/ornik.png"); cache: false }
    Image { id: file; source: AppController.imageUrl(Qt.application.arguments[1]); cache: false }
    PreviewItem { id: preview; width: 64; height: 36 }

    readonly property var images: [card, icon, qrcIcon, file]

    Component.onCompleted: {
        EditorState.guideType = " safe "
        expect(AppController.guideType === "safe", "guideType through AppController: " + AppController.guideType)
        expect(EditorState === AppController, "EditorState and AppController are two objects")
        expect(AssetLibrary.count === 0, "AssetLibrary is not published")
        expect(EditorState.playback !== null, "no playback engine")
        expect(preview.textureId === 0, "PreviewItem is not the preview element")
    }

    Timer {
        interval: 50
        repeat: true
        running: true
        onTriggered: {
            ++root.ticks
            if (root.images.some(i => i.status === Image.Loading) && root.ticks < 400)
                return
            const pending = root.images.filter(i => i.status !== Image.Ready)
            for (const image of pending)
                console.log("not ready:", image.source, image.status)
            expect(card.sourceSize.width === 240 && card.sourceSize.height === 108,
                   "text style card " + card.sourceSize)
            expect(icon.sourceSize.width > 0, "icon size " + icon.sourceSize)
            for (const failure of root.failures)
                console.log("failed:", failure)
            Qt.exit(pending.length > 0 ? 2 : (root.failures.length > 0 ? 1 : 0))
        }
    }
}
