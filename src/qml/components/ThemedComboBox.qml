pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The drop-down choice in the field chrome, with a turning chevron, a tooltip and a list of 28 px rows.
// A row whose data has `available` false is dimmed and cannot be picked with the pointer; the keys can
// still choose it, so a caller that must refuse it checks again in onActivated. Rows exist only while
// the list is open.
ComboBox {
    id: control

    property string tooltip: ""

    font.family: Theme.fontFamily
    font.pixelSize: Math.floor(Theme.fontSizeSm)
    implicitHeight: Theme.controlHeight
    leftPadding: Theme.spacingLg
    rightPadding: Theme.spacing3xl + Theme.spacingSm
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.ComboBox
    Accessible.name: displayText

    // Window and application shortcuts would take these keys before the combo box sees them: Space
    // while the keyboard gave it the focus, and the list's keys while it is open.
    Keys.onShortcutOverride: (event) => {
        if (event.modifiers !== Qt.NoModifier && event.modifiers !== Qt.KeypadModifier)
            return
        switch (event.key) {
        case Qt.Key_Space:
            event.accepted = control.popup.visible || KeyboardFocus.keepsSpace(control, event)
            break
        case Qt.Key_Escape:
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Up:
        case Qt.Key_Down:
            event.accepted = control.popup.visible
            break
        default:
            break
        }
    }
    // The release of a Space the window's shortcut took would open the list.
    Keys.onReleased: (event) => {
        if (event.key === Qt.Key_Space && !control.pressed && !control.popup.visible)
            event.accepted = true
    }

    // The open list starts at its first row, or, when the current row lies further down than the
    // list shows, with the current row in its middle: the rows above it show too, and the scroll bar
    // says there are more.
    function _placeList() {
        const list = popup.contentItem as ListView
        if (!list || !popup.visible || list.count === 0)
            return
        list.forceLayout()
        if (control.currentIndex <= 0 || list.contentHeight <= list.height + 0.5)
            list.positionViewAtBeginning()
        else
            list.positionViewAtIndex(control.currentIndex, ListView.Center)
    }

    // The widest unelided row made since the list last opened; a caller may widen the popup to it.
    property real widestRowWidth: 0
    function fitRow(rowWidth) {
        if (rowWidth > widestRowWidth)
            widestRowWidth = rowWidth
    }

    contentItem: Text {
        leftPadding: control.leftPadding
        rightPadding: control.indicator.width + control.spacing
        text: control.displayText
        font: control.font
        color: Theme.panelForeground
        opacity: control.enabled ? 1 : 0.5
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: IconGlyph {
        x: control.width - width - Theme.spacingLg
        y: control.topPadding + (control.availableHeight - height) / 2
        glyph: Theme.icons.chevronDown
        iconSize: Theme.iconSizeSm
        iconColor: Theme.mutedForeground
        opacity: control.enabled ? 1 : 0.5
        rotation: control.popup.visible ? 180 : 0

        Behavior on rotation {
            NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
        }
    }

    // Active focus beats down (pressed or open) beats hover beats rest; the fill never changes.
    background: Rectangle {
        radius: Theme.radiusSm
        color: Theme.panelAccent
        border.width: control.activeFocus || control.down ? Theme.borderWidthFocus
                    : control.hovered ? Theme.borderWidth : 0
        border.color: control.activeFocus ? Theme.focusRing : Theme.panelMuted
        opacity: control.enabled ? 1 : 0.5

        Behavior on border.width {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
        Behavior on border.color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
        Behavior on opacity {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
    }

    delegate: ItemDelegate {
        id: row

        required property var model
        required property int index

        // The row's model value (a string or a map) and its role object.
        readonly property var _value: model.modelData
        readonly property var _roles: model
        readonly property bool _available: {
            if (_value && _value.available !== undefined)
                return !!_value.available
            if (_roles && _roles.available !== undefined)
                return !!_roles.available
            return true
        }
        readonly property string _text: {
            const role = control.textRole
            if (role === "")
                return String(_value)
            if (_value && _value[role] !== undefined)
                return _value[role]
            if (_roles && _roles[role] !== undefined)
                return _roles[role]
            return String(_value)
        }

        width: control.popup.width
        height: Theme.iconButtonSize
        highlighted: control.highlightedIndex === index
        hoverEnabled: true
        enabled: _available

        contentItem: Text {
            leftPadding: Theme.spacingLg
            text: row._text
            font: control.font
            color: Theme.panelForeground
            opacity: row.enabled ? 1 : 0.4
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        background: Rectangle {
            color: row.highlighted ? Theme.panelSecondaryBg : row.hovered ? Theme.panelAccent : "transparent"

            Behavior on color {
                ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
            }
        }

        PointerArea {
            objectName: "rowPointer"
            pointing: row.enabled
        }

        onImplicitWidthChanged: control.fitRow(implicitWidth)
        Component.onCompleted: control.fitRow(implicitWidth)
    }

    popup: Popup {
        onAboutToShow: {
            ToolTips.hideAll()
            Qt.callLater(control._placeList)
        }
        y: control.height + Theme.spacingXs
        width: control.width
        implicitHeight: Math.min(240, contentItem.implicitHeight + 2)
        padding: 1

        contentItem: ListView {
            objectName: "comboList"
            clip: true
            implicitHeight: contentHeight
            // A closed combo box holds no rows.
            model: control.popup.visible ? control.delegateModel : null
            // Moving the highlight by key scrolls it into view; the wheel, a drag and the scroll bar
            // move the rows freely.
            currentIndex: control.highlightedIndex
            keyNavigationEnabled: true
            highlightMoveDuration: Theme.durationFast

            onCountChanged: {
                if (count === 0)
                    control.widestRowWidth = 0
            }

            ScrollBar.vertical: AppScrollBar {
                objectName: "comboScrollBar"
                policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }
        }

        background: Rectangle {
            radius: Theme.radiusSm
            color: Theme.panelBackground
            border.width: Theme.borderWidth
            border.color: Theme.panelBorder
        }

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.durationFast; easing.type: Theme.easing }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.durationFast; easing.type: Theme.easing }
        }
    }

    ThemedToolTip {
        text: control.tooltip
        visible: control.tooltip !== "" && !control.popup.visible && (control.hovered || control.visualFocus)
    }

    PointerArea {
        objectName: "pointerArea"
        pointing: control.enabled
    }
}
