import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The divider between groups of menu entries: a 1 px line with 2 px of clear space on every side.
MenuSeparator {
    padding: Theme.spacingXs
    topPadding: Theme.spacingXs
    bottomPadding: Theme.spacingXs

    contentItem: Rectangle {
        implicitHeight: Theme.borderWidth
        color: Theme.panelBorder
    }
}
