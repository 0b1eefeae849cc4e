import QtQuick
import Ornik

// A full-width row that folds a section in and out: a chevron turning to point down while `open`, and
// its caption. A click anywhere on the row, Space while Tab gave it the focus, or the assistive press,
// emits `toggled`; the owner flips `open`.
Item {
    id: row

    property bool open: false
    property string text: ""

    signal toggled()

    implicitHeight: content.implicitHeight
    // Reached by Tab only: the click leaves the focus where it was.
    activeFocusOnTab: true

    // Space folds the section while the row has the focus, ahead of the window's play key.
    Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Space && event.modifiers === Qt.NoModifier
    Keys.onSpacePressed: (event) => {
        event.accepted = true
        row.toggled()
    }

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: open
    Accessible.onPressAction: toggled()

    Row {
        id: content
        spacing: Theme.spacingSm

        IconGlyph {
            objectName: "chevron"
            anchors.verticalCenter: parent.verticalCenter
            glyph: Theme.icons.chevronRight
            iconSize: Theme.iconSizeSm
            iconColor: Theme.mutedForeground
            rotation: row.open ? 90 : 0

            Behavior on rotation {
                NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
            }
        }

        ThemedLabel {
            objectName: "caption"
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
        }
    }

    FocusRing {
        objectName: "focusRing"
        anchors.margins: -Theme.spacingXs
        radius: Theme.radiusSm
        visible: row.activeFocus
    }

    MouseArea {
        objectName: "rowMouse"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.toggled()
    }
}
