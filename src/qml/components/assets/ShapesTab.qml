pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The library's shapes page: the built-in shapes one category at a time behind a bar of category
// chips. A card adds its shape at the playhead or drags it to a track. The catalog is built in and
// read once, when the page is made.
Item {
    id: root

    property var _categories: []
    property var _shapes: []
    // {id, label} rows in catalog order.
    readonly property var categories: _categories
    // {id, label, category, kind} rows in catalog order.
    readonly property var allShapes: _shapes
    // Written by the chips only.
    property int pageIndex: 0
    readonly property string currentCategoryId: pageIndex >= 0 && pageIndex < categories.length
                                                ? String(categories[pageIndex].id) : ""
    readonly property var _pageShapes: {
        const category = currentCategoryId
        return allShapes.filter(row => String(row.category) === category)
    }

    Component.onCompleted: {
        _categories = EditorState.builtinShapeCategories() || []
        _shapes = EditorState.builtinShapes() || []
    }

    Flow {
        id: shapePageBar
        objectName: "shapePageBar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.pagePadding
        spacing: Theme.spacingMd

        Repeater {
            model: root.categories

            ThemedChip {
                required property var modelData
                required property int index
                objectName: "shapeChip_" + modelData.id
                text: modelData.label !== undefined ? String(modelData.label) : ""
                variant: "secondary"
                selected: index === root.pageIndex
                onClicked: root.pageIndex = index
            }
        }
    }

    Flickable {
        id: shapeScroller
        objectName: "shapeScroller"
        anchors.top: shapePageBar.bottom
        anchors.topMargin: Theme.pagePadding
        anchors.left: parent.left
        anchors.leftMargin: Theme.pagePadding
        anchors.right: parent.right
        anchors.rightMargin: Theme.pagePadding
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: shapeGrid.height + Theme.spacing3xl
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: AppScrollBar {}

        Grid {
            id: shapeGrid
            objectName: "shapeGrid"
            width: Math.max(0, shapeScroller.width - Theme.pagePadding)
            columns: Math.max(1, Math.floor((width + Theme.assetCardGap) / (Theme.assetCardWidth + Theme.assetCardGap)))
            columnSpacing: Theme.assetCardGap
            rowSpacing: Theme.assetCardGap

            Repeater {
                objectName: "shapeCards"
                model: root._pageShapes

                ShapeCard {}
            }
        }
    }
}
