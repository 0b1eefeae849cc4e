import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Ornik

// The library's settings page: the project's video size and canvas crop, the preview guides, the
// background fill and, where the build has a release feed, the update check. It stores nothing: every
// control shows what the controller or the update checker reports and hands each change back to them.
Item {
    id: root

    Flickable {
        id: scroller
        objectName: "settingsScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: settingsColumn.height + Theme.spacing3xl
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: settingsColumn
            objectName: "settingsColumn"

            readonly property int canvasW: EditorState.canvasSize.width
            readonly property int canvasH: EditorState.canvasSize.height
            readonly property var canvasPresets: [
                { label: qsTr("Custom"), w: 0, h: 0 },
                { label: "1920×1080 (16:9)", w: 1920, h: 1080 },
                { label: "3840×2160 (4K)", w: 3840, h: 2160 },
                { label: "1080×1920 (9:16)", w: 1080, h: 1920 },
                { label: "1080×1080 (1:1)", w: 1080, h: 1080 },
                { label: "1440×1080 (4:3)", w: 1440, h: 1080 }
            ]
            readonly property var guideRows: [
                { id: "thirds", label: qsTr("Rule of thirds") },
                { id: "crosshair", label: qsTr("Center cross") },
                { id: "safe", label: qsTr("Safe margins") }
            ]
            readonly property var backgroundKinds: [
                { id: "color", label: qsTr("Solid color") },
                { id: "blur", label: qsTr("Blur") }
            ]
            readonly property bool cropMode: EditorState.canvasCropMode
            readonly property var background: EditorState.background
            readonly property string backgroundKind: background && background.kind ? String(background.kind) : ""
            readonly property string backgroundColor: background && background.color ? String(background.color) : "#ff000000"

            // The first size row that matches exactly, row 0 ("Custom") when none does.
            function presetIndexFor(w, h) {
                for (let i = 1; i < canvasPresets.length; ++i) {
                    if (canvasPresets[i].w === w && canvasPresets[i].h === h)
                        return i
                }
                return 0
            }

            x: Theme.pagePadding
            width: root.width - 2 * Theme.pagePadding
            spacing: Theme.spacingLg
            topPadding: Theme.pagePadding

            ThemedLabel {
                width: settingsColumn.width
                text: qsTr("Video size")
            }

            ThemedButton {
                objectName: "layoutButton"
                width: settingsColumn.width
                variant: "secondary"
                glyph: Theme.icons.ratio
                text: qsTr("Choose layout…")
                tooltip: qsTr("Pick a platform template (YouTube, Instagram, TikTok, …) and quality")
                enabled: !settingsColumn.cropMode
                onClicked: {
                    const win = Window.window
                    if (win && typeof win.openLayoutChooser === "function")
                        win.openLayoutChooser()
                }
            }

            ThemedComboBox {
                objectName: "presetCombo"
                width: settingsColumn.width
                model: settingsColumn.canvasPresets
                textRole: "label"
                tooltip: qsTr("Change the video size. Clips keep their current size and position.")
                enabled: !settingsColumn.cropMode
                currentIndex: settingsColumn.presetIndexFor(settingsColumn.canvasW, settingsColumn.canvasH)
                onActivated: (index) => {
                    const preset = settingsColumn.canvasPresets[index]
                    if (preset && preset.w > 0)
                        EditorState.setProjectResolution(preset.w, preset.h)
                }
            }

            Row {
                id: sizeRow
                width: settingsColumn.width
                spacing: 8

                Column {
                    width: (sizeRow.width - sizeRow.spacing) / 2
                    spacing: Theme.spacingSm

                    ThemedLabel {
                        width: parent.width
                        text: qsTr("Width")
                    }
                    ThemedNumberField {
                        id: widthField
                        objectName: "widthField"
                        width: parent.width
                        from: 16
                        to: 7680
                        step: 2
                        unit: "px"
                        enabled: !settingsColumn.cropMode
                        onEdited: (value) => EditorState.setProjectResolution(Math.floor(value + 0.5), settingsColumn.canvasH)
                    }
                    // A commit writes the field's value; this brings the live size back after it.
                    Binding {
                        target: widthField
                        property: "value"
                        value: settingsColumn.canvasW
                    }
                }

                Column {
                    width: (sizeRow.width - sizeRow.spacing) / 2
                    spacing: Theme.spacingSm

                    ThemedLabel {
                        width: parent.width
                        text: qsTr("Height")
                    }
                    ThemedNumberField {
                        id: heightField
                        objectName: "heightField"
                        width: parent.width
                        from: 16
                        to: 4320
                        step: 2
                        unit: "px"
                        enabled: !settingsColumn.cropMode
                        onEdited: (value) => EditorState.setProjectResolution(settingsColumn.canvasW, Math.floor(value + 0.5))
                    }
                    Binding {
                        target: heightField
                        property: "value"
                        value: settingsColumn.canvasH
                    }
                }
            }

            ThemedButton {
                objectName: "cropButton"
                width: settingsColumn.width
                glyph: Theme.icons.crop
                tooltip: qsTr("Drag the preview edges to change what’s included")
                variant: settingsColumn.cropMode ? "primary" : "secondary"
                text: settingsColumn.cropMode ? qsTr("Cancel crop") : qsTr("Crop video size")
                onClicked: EditorState.canvasCropMode = !EditorState.canvasCropMode
            }

            ThemedLabel {
                width: settingsColumn.width
                opacity: 0.7
                text: qsTr("Changing size doesn’t shrink your clips — anything outside the new edges is cut off.")
            }

            ThemedLabel {
                width: settingsColumn.width
                topPadding: Theme.spacingMd
                text: qsTr("Preview guides")
            }

            Row {
                spacing: 8

                ThemedCheckBox {
                    objectName: "guidesCheck"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Enabled")
                    tooltip: qsTr("Show alignment guides over the preview")
                    checked: EditorState.guidesEnabled
                    onToggled: EditorState.guidesEnabled = checked
                }

                ThemedComboBox {
                    objectName: "guideCombo"
                    anchors.verticalCenter: parent.verticalCenter
                    model: settingsColumn.guideRows
                    textRole: "label"
                    valueRole: "id"
                    tooltip: qsTr("Which guide to show")
                    enabled: EditorState.guidesEnabled
                    currentIndex: Math.max(0, settingsColumn.guideRows.findIndex(row => row.id === EditorState.guideType))
                    onActivated: (index) => EditorState.guideType = settingsColumn.guideRows[index].id
                }
            }

            ThemedLabel {
                width: settingsColumn.width
                topPadding: Theme.spacingMd
                text: qsTr("Background")
            }

            ThemedComboBox {
                id: bgKindCombo
                objectName: "bgKindCombo"
                model: settingsColumn.backgroundKinds
                textRole: "label"
                valueRole: "id"
                tooltip: qsTr("Fill behind clips that don’t cover the whole screen")
                currentIndex: Math.max(0, settingsColumn.backgroundKinds.findIndex(row => row.id === settingsColumn.backgroundKind))
                onActivated: (index) => EditorState.setBackground({ kind: settingsColumn.backgroundKinds[index].id })
            }

            Row {
                objectName: "colorRow"
                spacing: Theme.spacingMd
                visible: settingsColumn.backgroundKind === "color"

                Rectangle {
                    id: swatch
                    objectName: "colorSwatch"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.spacing3xl
                    height: Theme.spacing3xl
                    radius: Theme.radiusSm
                    color: settingsColumn.backgroundColor
                    border.width: swatchMouse.containsMouse ? Theme.borderWidthFocus : Theme.borderWidth
                    border.color: swatchMouse.containsMouse ? Theme.primary : Theme.panelBorder

                    Behavior on border.color {
                        ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
                    }

                    MouseArea {
                        id: swatchMouse
                        objectName: "colorSwatchMouse"
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            canvasColorDialog.selectedColor = settingsColumn.backgroundColor
                            canvasColorDialog.open()
                        }
                    }

                    ThemedToolTip {
                        text: qsTr("Choose background colour")
                        visible: swatchMouse.containsMouse
                    }
                }

                ThemedTextField {
                    id: canvasHexField
                    objectName: "canvasHexField"

                    readonly property bool valid: /^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/.test(text)

                    width: 92
                    // Typing keeps the binding, and every change of the background (the kind included)
                    // evaluates it again: a refused text stays until then.
                    text: {
                        const background = EditorState.background
                        return background && background.color ? String(background.color) : "#ff000000"
                    }
                    errorText: text === "" || valid ? "" : qsTr("Enter a color like #FF0000")
                    onEditingFinished: {
                        if (valid)
                            EditorState.setBackground({ kind: "color", color: text })
                    }
                }
            }

            Column {
                objectName: "blurBlock"
                width: settingsColumn.width
                spacing: 4
                visible: settingsColumn.backgroundKind === "blur"

                ThemedLabel {
                    width: parent.width
                    text: qsTr("Blur strength")
                }

                ThemedSlider {
                    id: blurSlider
                    objectName: "blurSlider"
                    width: parent.width
                    from: 1
                    to: 100
                    stepSize: 1
                    valueFormatter: (v) => String(Math.round(v))
                    value: {
                        const strength = settingsColumn.background ? Number(settingsColumn.background.blurStrength) : 0
                        return strength > 0 ? strength : 20
                    }
                    onPressedChanged: {
                        if (!pressed)
                            EditorState.setBackground({ kind: "blur", blurStrength: value })
                    }
                }
            }

            ThemedLabel {
                objectName: "updatesCaption"
                width: settingsColumn.width
                topPadding: Theme.spacingMd
                visible: Updates.supported
                text: qsTr("Updates")
            }

            ThemedSwitch {
                objectName: "updateSwitch"
                visible: Updates.supported
                text: qsTr("Check on startup")
                tooltip: qsTr("Ask GitHub once a day whether a newer Ornik has been released")
                checked: Updates.enabled
                onToggled: Updates.enabled = checked
            }

            Row {
                id: checkRow
                objectName: "checkRow"
                width: settingsColumn.width
                spacing: 6
                visible: Updates.supported

                ThemedButton {
                    id: checkNowButton
                    objectName: "checkNowButton"
                    anchors.verticalCenter: parent.verticalCenter
                    variant: "secondary"
                    glyph: Theme.icons.refresh
                    text: Updates.checking ? qsTr("Checking…") : qsTr("Check now")
                    enabled: !Updates.checking
                    onClicked: Updates.checkNow()
                }

                ThemedLabel {
                    objectName: "updateStatus"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, checkRow.width - checkNowButton.width - checkRow.spacing)
                    text: Updates.status !== "" ? Updates.status : qsTr("Ornik %1").arg(Updates.currentVersion)
                }
            }
        }
    }

    ColorDialog {
        id: canvasColorDialog
        objectName: "canvasColorDialog"

        // "#" and two lower-case hex digits for each of alpha, red, green and blue.
        function colorToHex(c) {
            const pair = (channel) => {
                const digits = Math.round(channel * 255).toString(16)
                return digits.length < 2 ? "0" + digits : digits
            }
            return "#" + pair(c.a) + pair(c.r) + pair(c.g) + pair(c.b)
        }

        title: qsTr("Choose background colour")
        onAccepted: EditorState.setBackground({ kind: "color", color: colorToHex(selectedColor) })
    }
}
