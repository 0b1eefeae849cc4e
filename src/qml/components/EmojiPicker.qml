pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The emoji picker: a non-modal popup over the installed emoji font's emoji, searched by name and
// keyword or browsed one group at a time. A tap adds the emoji at the playhead and closes the picker.
// Without an emoji font it offers the add-on manager instead. The catalog is read at the first opening
// and again after the emoji font changed, never from a binding.
Popup {
    id: picker

    signal addonManagerRequested()

    // Rows {emoji, glyphs, name, keywords, group} as last read, name and keywords lower-cased once per read.
    property var allEmoji: []
    property var groups: []
    property string fontFamily: ""
    readonly property bool available: fontFamily !== ""
    property string activeGroup: ""
    readonly property string query: searchField.text.trim().toLowerCase()
    readonly property var visibleEmoji: {
        const needle = query
        if (needle !== "")
            return allEmoji.filter(row => row.name.indexOf(needle) >= 0 || row.keywords.indexOf(needle) >= 0)
        const group = activeGroup
        return allEmoji.filter(row => row.group === group)
    }
    property bool loaded: false

    function reload() {
        loaded = true
        const rows = EditorState.emojiCatalog() || []
        allEmoji = rows.map(row => ({
            emoji: String(row.emoji),
            glyphs: String(row.glyphs || row.emoji),
            name: String(row.name).toLowerCase(),
            keywords: String(row.keywords).toLowerCase(),
            group: String(row.group)
        }))
        groups = EditorState.emojiGroups() || []
        fontFamily = EditorState.emojiFontFamily() || ""
        activeGroup = groups.length > 0 ? String(groups[0]) : ""
    }

    function _pick(row) {
        EditorState.addEmojiClip(row.emoji, row.name, -1)
        close()
    }

    width: 340
    height: 420
    padding: Theme.pagePadding
    modal: false
    focus: true

    onAboutToShow: {
        ToolTips.hideAll()
        if (!loaded)
            reload()
    }
    onOpened: {
        searchField.clear()
        searchField.forceActiveFocus()
    }

    Connections {
        target: Addons
        function onKindChanged(kind) {
            if (kind !== "emoji-font")
                return
            picker.loaded = false
            if (picker.visible)
                picker.reload()
        }
    }

    background: Rectangle {
        radius: Theme.radiusSm
        color: Theme.panelBackground
        border.width: Theme.borderWidth
        border.color: Theme.panelBorder
    }

    // A child of the popup's content item rather than its deferred contentItem, so the parts may hold ids.
    Item {
        objectName: "emojiContent"
        anchors.fill: parent

        EmptyState {
            objectName: "emojiEmptyState"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            visible: !picker.available
            compact: true
            title: qsTr("No emoji pack installed")
            hint: qsTr("Install the sticker pack to use emoji.")
            actionText: qsTr("Get extras")
            actionVariant: "primary"
            onActionTriggered: {
                picker.close()
                picker.addonManagerRequested()
            }
        }

        ThemedTextField {
            id: searchField
            objectName: "emojiSearch"
            anchors.top: parent.top
            width: parent.width
            visible: picker.available
            placeholderText: qsTr("Search")
            font.family: Theme.fontFamily
            Keys.onEscapePressed: (event) => {
                event.accepted = true
                picker.close()
            }
        }

        Flickable {
            id: groupBar
            objectName: "emojiGroupBar"
            anchors.top: searchField.bottom
            anchors.topMargin: Theme.spacingMd
            width: parent.width
            height: Theme.controlHeightSm
            visible: picker.available && picker.query === ""
            clip: true
            contentWidth: groupRow.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds

            Row {
                id: groupRow
                spacing: Theme.spacingSm

                Repeater {
                    model: picker.groups

                    ThemedChip {
                        required property var modelData
                        objectName: "emojiGroup_" + modelData
                        text: String(modelData)
                        variant: "secondary"
                        selected: String(modelData) === picker.activeGroup
                        onClicked: picker.activeGroup = String(modelData)
                    }
                }
            }
        }

        GridView {
            id: emojiGrid
            objectName: "emojiGrid"
            anchors.top: groupBar.bottom
            anchors.topMargin: Theme.spacingMd
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: picker.available
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // As many 40 px columns as fit (at least one), widened to share the width in whole pixels.
            readonly property int cellSide: Math.floor(width / Math.max(1, Math.floor(width / 40)))
            cellWidth: cellSide
            cellHeight: cellSide
            model: picker.visibleEmoji

            ScrollBar.vertical: AppScrollBar {}

            delegate: Item {
                id: cell

                required property var modelData
                required property int index

                objectName: "emojiCell_" + index
                width: emojiGrid.cellSide
                height: emojiGrid.cellSide

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 2
                    radius: Theme.radiusSm
                    color: cellMouse.containsMouse ? Theme.popoverHover : "transparent"
                }

                Text {
                    objectName: "emojiGlyph"
                    anchors.centerIn: parent
                    text: cell.modelData.glyphs
                    font.family: picker.fontFamily
                    font.pixelSize: Math.round(0.6 * emojiGrid.cellSide)
                    textFormat: Text.PlainText
                }

                ThemedToolTip {
                    visible: cellMouse.containsMouse
                    text: cell.modelData.name
                }

                MouseArea {
                    id: cellMouse
                    objectName: "emojiMouse"
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton
                    cursorShape: Qt.PointingHandCursor
                    onClicked: picker._pick(cell.modelData)
                }
            }
        }

        Text {
            objectName: "emojiNoMatch"
            anchors.top: emojiGrid.top
            width: parent.width
            visible: picker.available && picker.visibleEmoji.length === 0
            text: qsTr("No emoji match “%1”.").arg(searchField.text)
            textFormat: Text.PlainText
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeSm)
            elide: Text.ElideRight
        }
    }
}
