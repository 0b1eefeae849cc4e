import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The "more" button at the end of a toolbar's row and the menu it opens, for a row whose trailing
// controls do not all fit. The owner gives the widths of its movable controls, left to right (each with
// the separator that leads it), the row's spacing (`rowSpacing`) and the width they may take; `shownCount` is how many
// of them, from the left, the row keeps. The owner shows those and places copies of the others in the
// menu (the button's children, laid out in a row); a copy that acts closes the menu. The button shows
// only while a control is moved.
IconButton {
    id: more

    property var itemWidths: []
    property real rowSpacing: 0
    property real widthForItems: 0
    // The menu hangs below the button, or above it for a toolbar along the bottom of its panel.
    property bool opensUpward: false

    readonly property alias menu: overflowMenu
    default property alias menuContent: overflowMenu.contentData

    // All of them when they fit; else as many as fit beside the button.
    readonly property int shownCount: {
        const widths = itemWidths
        let used = 0
        for (let i = 0; i < widths.length; ++i)
            used += widths[i] + (i > 0 ? rowSpacing : 0)
        if (used <= widthForItems)
            return widths.length
        let shown = 0
        let row = 0
        while (shown < widths.length) {
            const next = row + (shown > 0 ? rowSpacing : 0) + widths[shown]
            if (next + rowSpacing + buttonSize > widthForItems)
                break
            row = next
            ++shown
        }
        return shown
    }

    objectName: "overflowButton"
    visible: shownCount < itemWidths.length
    variant: "text"
    glyph: Theme.icons.ellipsis
    // No tip over the menu it opened.
    tooltip: overflowMenu.visible ? "" : qsTr("More controls")
    active: overflowMenu.visible
    onClicked: overflowMenu.visible ? overflowMenu.close() : overflowMenu.open()
    // A control that moves back into the row leaves the menu with nothing to offer.
    onVisibleChanged: if (!visible) overflowMenu.close()

    Popup {
        id: overflowMenu
        objectName: "overflowMenu"

        x: more.width - width
        y: more.opensUpward ? -height - Theme.spacingSm : more.height + Theme.spacingSm
        margins: Theme.spacingSm
        padding: Theme.spacingSm
        focus: true
        // A press on the button closes the menu through the button's own click.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        onAboutToShow: ToolTips.hideAll()

        contentItem: Row {
            spacing: more.rowSpacing
        }

        background: Rectangle {
            color: Theme.panelBackground
            border.width: Theme.borderWidth
            border.color: Theme.panelBorder
            radius: Theme.radiusSm
        }

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.durationFast; easing.type: Theme.easing }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.durationFast; easing.type: Theme.easing }
        }
    }
}
