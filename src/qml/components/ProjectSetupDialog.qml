import QtQuick
import Ornik

// Asks for the video size and frame rate when the first video or picture is added to a project whose
// layout is not chosen yet. It opens on the clip's own size and rate; Create applies them as one edit,
// marks the layout chosen and only then runs the add it was opened for. Cancel drops the add.
ThemedDialog {
    id: control

    property int assetIndex: -1
    // The add to run after Create, at most once; dropped on cancel.
    property var pendingRunner: null
    // Whole numbers: a fraction given to them is cut toward zero.
    property int outWidth: 1920
    property int outHeight: 1080
    property int outFps: 30
    property string aspectMode: "source"
    property string sourceName: ""
    // The largest project the controller makes; the fields stop there, so no size is cut silently.
    readonly property int maxWidth: 7680
    readonly property int maxHeight: 4320

    readonly property var aspectPresets: [
        { id: "source", label: qsTr("Match clip") },
        { id: "16:9", label: "16:9" },
        { id: "9:16", label: "9:16" },
        { id: "4:3", label: "4:3" },
        { id: "1:1", label: "1:1" },
        { id: "custom", label: qsTr("Custom") },
    ]

    function openForAsset(index, runner) {
        assetIndex = index
        pendingRunner = runner
        const s = EditorState.suggestedProjectSetupForAsset(index) || {}
        outWidth = s.width || 1920
        outHeight = s.height || 1080
        _fitSize()
        outFps = Math.min(240, s.fps || 30)
        aspectMode = s.aspect || "source"
        sourceName = s.name || ""
        open()
    }

    // A size past the largest project (a 6000 × 8000 photo) scaled down whole, keeping its aspect.
    function _fitSize() {
        const scale = Math.min(1, maxWidth / outWidth, maxHeight / outHeight)
        if (scale < 1) {
            outWidth = Math.max(16, Math.floor(outWidth * scale + 1e-9))
            outHeight = Math.max(16, Math.floor(outHeight * scale + 1e-9))
        }
    }

    // Nearest whole number, halves up.
    function _round(x) {
        return Math.floor(x + 0.5)
    }

    // The width is the anchor: a ratio preset moves the height, and the width only where the height
    // would pass the largest project height (a 9:16 frame is at most 2430 wide).
    function applyAspectPreset(mode) {
        aspectMode = mode
        const ratios = { "16:9": 9 / 16, "9:16": 16 / 9, "4:3": 3 / 4, "1:1": 1 }
        if (mode === "source") {
            const s = EditorState.suggestedProjectSetupForAsset(assetIndex) || {}
            outWidth = s.width || outWidth
            outHeight = s.height || outHeight
            _fitSize()
        } else if (ratios[mode] !== undefined) {
            const ratio = ratios[mode]
            if (outWidth * ratio > maxHeight)
                outWidth = Math.floor(maxHeight / ratio + 1e-9)
            outHeight = Math.max(16, _round(outWidth * ratio))
        }
    }

    title: qsTr("Set up your video")
    acceptText: qsTr("Create")
    preferredWidth: Theme.dialogWidthMd

    onAccepted: {
        EditorState.setProjectSetup(outWidth, outHeight, outFps)
        EditorState.markProjectLayoutChosen()
        const runner = pendingRunner
        pendingRunner = null
        if (typeof runner === "function")
            runner()
    }
    onRejected: pendingRunner = null

    // The reset button beside the summary, set by the button once made: the deferred content holds no ids.
    property Item _resetButton: null

    contentItem: Column {
        width: control.availableWidth > 0 ? control.availableWidth : 400
        spacing: 12

        ThemedLabel {
            objectName: "introLabel"
            width: parent.width
            size: "sm"
            // Clip names come from files: never read as markup.
            textFormat: Text.PlainText
            text: control.sourceName !== ""
                  ? qsTr("First clip “%1”. Choose the video size before it is placed.").arg(control.sourceName)
                  : qsTr("Choose the video size before adding your first clip.")
        }

        ThemedLabel {
            text: qsTr("Aspect ratio")
        }

        AspectPresetChips {
            objectName: "aspectChips"
            width: parent.width
            presets: control.aspectPresets
            selectedId: control.aspectMode
            onChosen: (presetId) => control.applyAspectPreset(presetId)
        }

        Row {
            width: parent.width
            spacing: Theme.spacingLg

            CaptionedNumberField {
                objectName: "widthField"
                width: (parent.width - Theme.spacingLg) / 2
                caption: qsTr("Width")
                from: 16
                to: control.maxWidth
                step: 2
                unit: "px"
                shownValue: control.outWidth
                onEdited: (value) => {
                    control.outWidth = value
                    if (control.aspectMode !== "custom" && control.aspectMode !== "source")
                        control.applyAspectPreset(control.aspectMode)
                    else
                        control.aspectMode = "custom"
                }
            }

            CaptionedNumberField {
                objectName: "heightField"
                width: (parent.width - Theme.spacingLg) / 2
                caption: qsTr("Height")
                from: 16
                to: control.maxHeight
                step: 2
                unit: "px"
                shownValue: control.outHeight
                onEdited: (value) => {
                    control.outHeight = value
                    control.aspectMode = "custom"
                }
            }
        }

        CaptionedNumberField {
            objectName: "fpsField"
            width: parent.width / 2 - Theme.spacingSm
            caption: qsTr("Frames per second")
            from: 1
            to: 240
            unit: "fps"
            shownValue: control.outFps
            onEdited: (value) => control.outFps = value
        }

        Row {
            width: parent.width
            spacing: Theme.spacingLg

            ThemedLabel {
                objectName: "summaryLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - Theme.spacingLg - (control._resetButton ? control._resetButton.width : 0)
                size: "sm"
                tone: "default"
                font.family: Theme.monoFontFamily
                text: qsTr("Video: %1×%2, %3 frames per second").arg(control.outWidth).arg(control.outHeight)
                                                                  .arg(control.outFps)
            }

            ThemedButton {
                objectName: "resetButton"
                anchors.verticalCenter: parent.verticalCenter
                variant: "ghost"
                text: qsTr("Reset")
                glyph: Theme.icons.reset
                tooltip: qsTr("Restore the size suggested by your first clip")
                onClicked: control.applyAspectPreset("source")
                Component.onCompleted: control._resetButton = this
            }
        }
    }
}
