pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The framed list of the active category's templates. The frame fits up to four rows and stops at
// 220 px; only then does the list scroll. A new `templates` array rebuilds the rows from the top; the
// row whose id equals `templateId` is highlighted, and a click reports its id.
Rectangle {
    id: frame

    // Rows of { id, category, label, detail, aspect, icon }, in list order.
    property var templates: []
    property string templateId: ""
    readonly property alias view: templateList

    signal templateClicked(string templateId)

    objectName: "templateFrame"
    height: Math.min(220, Math.max(44, 44 * (templates ? templates.length : 0)) + 2)
    radius: Theme.radiusSm
    color: Theme.appBackground
    border.width: Theme.borderWidth
    border.color: Theme.panelBorder
    clip: true

    ListView {
        id: templateList
        objectName: "templateList"
        anchors.fill: parent
        anchors.margins: 1
        clip: true
        model: frame.templates
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        spacing: 0

        ScrollBar.vertical: AppScrollBar {
            objectName: "templateScrollBar"
        }

        delegate: LayoutTemplateRow {
            width: ListView.view.width
            highlighted: modelData.id === frame.templateId
            onClicked: frame.templateClicked(modelData.id)
        }
    }
}
