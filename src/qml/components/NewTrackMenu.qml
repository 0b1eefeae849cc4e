pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The drop-down list that adds one empty track of the chosen type. Its opener places it (x and y
// relative to the item it is declared in) and calls open(). The arrow keys move the highlight,
// Return or Enter adds the highlighted type, a click adds the clicked one, Escape closes.
Popup {
    id: root

    // A tooltip shown before opening would stay over the popup.
    onAboutToShow: ToolTips.hideAll()

    property int highlightIndex: 0
    readonly property var trackTypes: [
        { type: "video", label: qsTr("Video"), icon: Theme.icons.film },
        { type: "audio", label: qsTr("Audio"), icon: Theme.icons.music },
        { type: "text", label: qsTr("Text"), icon: Theme.icons.type },
        { type: "subtitle", label: qsTr("Subtitle"), icon: Theme.icons.messageSquare },
        { type: "shape", label: qsTr("Shape"), icon: Theme.icons.shapes },
    ]

    function _add(type) {
        EditorState.addTrack(type)
        close()
    }

    // Adds the highlighted type and closes; a highlight outside the list does nothing.
    function addHighlighted() {
        if (highlightIndex >= 0 && highlightIndex < trackTypes.length)
            _add(trackTypes[highlightIndex].type)
    }

    width: 180
    // Kept inside the window: an opener near its bottom or right edge gets the menu moved in.
    margins: Theme.spacingLg
    padding: Theme.spacingMd
    modal: true
    dim: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // A modal popup without active focus ignores its keys: the list takes the focus at once.
    onOpened: {
        highlightIndex = 0
        contentItem.forceActiveFocus()
    }

    background: Rectangle {
        color: Theme.panelBackground
        border.width: Theme.borderWidth
        border.color: Theme.panelBorder
        radius: Theme.radiusMd
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.durationFast; easing.type: Theme.easing }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.durationFast; easing.type: Theme.easing }
    }

    contentItem: Column {
        objectName: "trackTypeList"
        spacing: 2

        // The menu's keys are its own while it is open: window shortcuts on them stay silent.
        Keys.onShortcutOverride: (event) => {
            const keys = [Qt.Key_Up, Qt.Key_Down, Qt.Key_Return, Qt.Key_Enter, Qt.Key_Escape]
            if (keys.indexOf(event.key) >= 0)
                event.accepted = true
        }
        Keys.onUpPressed: (event) => {
            root.highlightIndex = (root.highlightIndex - 1 + root.trackTypes.length) % root.trackTypes.length
            event.accepted = true
        }
        Keys.onDownPressed: (event) => {
            root.highlightIndex = (root.highlightIndex + 1) % root.trackTypes.length
            event.accepted = true
        }
        Keys.onReturnPressed: (event) => {
            root.addHighlighted()
            event.accepted = true
        }
        Keys.onEnterPressed: (event) => {
            root.addHighlighted()
            event.accepted = true
        }
        Keys.onEscapePressed: (event) => {
            root.close()
            event.accepted = true
        }

        Text {
            objectName: "menuTitle"
            width: parent.width
            leftPadding: Theme.spacingLg
            rightPadding: Theme.spacingLg
            topPadding: Theme.spacingSm
            bottomPadding: Theme.spacingMd
            text: qsTr("New track")
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
            font.weight: Font.Medium
        }

        Rectangle {
            objectName: "menuRule"
            width: parent.width
            height: 1
            color: Theme.panelBorder
            opacity: 0.5
        }

        Repeater {
            model: root.trackTypes

            delegate: NewTrackMenuRow {
                width: root.contentItem.width
                highlighted: index === root.highlightIndex
                onPointerEntered: root.highlightIndex = index
                onChosen: root._add(modelData.type)
            }
        }
    }
}
