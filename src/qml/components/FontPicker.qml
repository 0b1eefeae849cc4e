import QtQuick
import QtQuick.Controls.Basic
import Ornik

// Chooses a font family: a trigger drawn in the current family's face that drops a list of families,
// each in its own face, under category headers. The list holds the font catalog's families, or, while
// the catalog is empty, the font database's families under "System fonts" below a link to the font
// add-ons. The picker never sets `family`: the host binds it to the stored value and stores what
// `familyPicked` carries; the arrow keys step from the current `family`.
Item {
    id: root

    property string family: ""
    readonly property string displayFamily: family !== "" ? family : "Select a font"
    // Whether the last rebuild found the catalog empty and listed the font database instead.
    property bool usingSystemFonts: false

    signal familyPicked(string family)

    implicitWidth: 200
    implicitHeight: 30

    // Fills the list from the catalog, or from the font database when the catalog has no rows.
    function rebuild() {
        familyModel.clear()
        const catalog = EditorState.fontCatalog() || []
        for (const row of catalog)
            familyModel.append({ name: String(row.family), previewFamily: String(row.qtFamily),
                                 group: String(row.categoryLabel) })
        usingSystemFonts = familyModel.count === 0
        if (!usingSystemFonts)
            return
        for (const name of Qt.fontFamilies())
            familyModel.append({ name: name, previewFamily: name, group: "System fonts" })
    }

    // Row of the first family named exactly `name`, or -1.
    function indexOfFamily(name) {
        for (let i = 0; i < familyModel.count; ++i) {
            if (familyModel.get(i).name === name)
                return i
        }
        return -1
    }

    // Picks the family `delta` rows away from the current one (from either end when there is none).
    function changeFontDelta(delta) {
        const count = familyModel.count
        if (count === 0)
            return
        const current = indexOfFamily(family)
        const next = current < 0 ? (delta > 0 ? 0 : count - 1)
                                 : Math.max(0, Math.min(count - 1, current + delta))
        if (next === current)
            return
        familyPicked(familyModel.get(next).name)
        list.currentIndex = next
        list.positionViewAtIndex(next, ListView.Contain)
    }

    function _openAddonManager() {
        HostWindow.call(root, "openAddonManager", ["fonts"])
    }

    function _isCloseKey(key) {
        return key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Escape
    }

    Component.onCompleted: rebuild()

    Connections {
        target: Addons
        function onKindChanged(kind) {
            if (kind === "fonts")
                root.rebuild()
        }
    }

    // Window and application shortcuts (Escape among them) would take the closing keys first.
    Keys.onShortcutOverride: (event) => {
        if (popup.visible && _isCloseKey(event.key))
            event.accepted = true
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            event.accepted = true
            changeFontDelta(event.key === Qt.Key_Up ? -1 : 1)
        } else if (_isCloseKey(event.key)) {
            event.accepted = popup.visible
            if (popup.visible)
                popup.close()
        } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            // The focus moves on and takes the list with it: no list stays open that no key closes.
            popup.close()
        }
    }

    Rectangle {
        id: trigger
        objectName: "trigger"
        anchors.fill: parent
        radius: Theme.radiusSm
        color: Theme.panelAccent
        border.width: popup.visible || root.activeFocus ? 1 : 0
        border.color: root.activeFocus ? Theme.primary : Theme.panelSecondaryBorder

        Text {
            objectName: "triggerLabel"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.right: chevron.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: root.displayFamily
            font.family: root.family !== "" ? root.family : Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeSm)
            color: Theme.panelForeground
            elide: Text.ElideRight
        }

        IconGlyph {
            id: chevron
            objectName: "chevron"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            glyph: Theme.icons.chevronDown
            iconSize: 12
            iconColor: Theme.mutedForeground
        }

        MouseArea {
            objectName: "triggerMouse"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                root.forceActiveFocus()
                if (popup.visible)
                    popup.close()
                else
                    popup.open()
            }
        }
    }

    ListModel {
        id: familyModel
        objectName: "familyModel"
    }

    Popup {
        id: popup
        objectName: "popup"
        x: 0
        y: root.height + 2
        width: root.width
        implicitHeight: 320
        padding: 1
        // A press on the trigger (the parent) leaves the list to the trigger's click, which closes it;
        // closing on that press as well would let the click open it again at once.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        // The current family opens centred; an unknown one leaves the list where it was.
        onOpened: {
            const index = root.indexOfFamily(root.family)
            list.currentIndex = index
            if (index >= 0)
                list.positionViewAtIndex(index, ListView.Center)
        }

        background: Rectangle {
            radius: Theme.radiusSm
            color: Theme.panelBackground
            border.width: 1
            border.color: Theme.panelBorder
        }

        // A child of the popup's content item rather than its deferred contentItem, so it may hold an id.
        FontFamilyList {
            id: list
            objectName: "list"
            anchors.fill: parent
            model: familyModel
            currentFamily: root.family
            showInstallLink: root.usingSystemFonts
            onFamilyClicked: (name) => {
                root.forceActiveFocus()
                root.familyPicked(name)
                popup.close()
            }
            onInstallLinkClicked: {
                popup.close()
                root._openAddonManager()
            }
        }
    }
}
