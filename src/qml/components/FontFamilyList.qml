import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The font picker's list: families in their own face under category headers, the current family
// marked, and an optional link to the font add-ons above them. The header, section and row items reach
// the list through the attached view, typed, so they hold none of the owner's ids.
ListView {
    // The family the rows mark as current.
    property string currentFamily: ""
    property bool showInstallLink: false

    signal familyClicked(string name)
    signal installLinkClicked()

    clip: true
    currentIndex: -1
    // The current index only steers scrolling; rows mark the current family themselves.
    highlightFollowsCurrentItem: false
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: AppScrollBar {}

    header: Rectangle {
        id: link
        readonly property FontFamilyList view: ListView.view as FontFamilyList
        readonly property bool shown: view !== null && view.showInstallLink

        objectName: "installLink"
        width: view ? view.width : 0
        height: shown ? 40 : 0
        visible: shown
        color: Theme.panelSecondaryBg

        Text {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Install the font pack for curated families →")
            color: Theme.primary
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeSm)
            elide: Text.ElideRight
        }

        MouseArea {
            objectName: "installLinkMouse"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (link.view)
                    link.view.installLinkClicked()
            }
        }
    }

    section.property: "group"
    section.criteria: ViewSection.FullString
    section.delegate: Rectangle {
        required property string section
        readonly property FontFamilyList view: ListView.view as FontFamilyList

        objectName: "sectionHeader"
        width: view ? view.width : 0
        height: 24
        color: Theme.panelSecondaryBg

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: parent.section
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
        }
    }

    delegate: Rectangle {
        id: row
        required property int index
        required property string name
        required property string previewFamily
        readonly property FontFamilyList view: ListView.view as FontFamilyList

        objectName: "row_" + name
        width: view ? view.width : 0
        height: 34
        color: rowMouse.containsMouse ? Theme.panelAccent
             : view && name === view.currentFamily ? Theme.panelSecondaryBg
             : "transparent"

        Text {
            objectName: "rowLabel"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.name
            font.family: row.previewFamily
            font.pixelSize: 18
            color: Theme.panelForeground
            elide: Text.ElideRight
        }

        MouseArea {
            id: rowMouse
            objectName: "rowMouse"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (row.view)
                    row.view.familyClicked(row.name)
            }
        }
    }
}
