pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The media browser: the rows of AssetLibrary as a grid of cards or a list of rows, both built at once
// and one shown, with the rows whose kind assetVisibleFn refuses left out. Clicks ask the host to add
// the asset; the import itself is the host's.
Item {
    id: root

    property bool gridMode: true
    property bool importing: false
    property var assetVisibleFn: function (kind) { return true }
    // How grid cards drag (Drag.Automatic: the platform drag); tests take Drag.Internal.
    property int _dragType: Drag.Automatic

    readonly property int gridColumns: Math.max(1, Math.floor((grid.width + Theme.assetCardGap)
                                                              / (Theme.assetCardWidth + Theme.assetCardGap)))

    signal addRequested(int assetIndex)
    signal importRequested()

    function _shows(kind) {
        return typeof root.assetVisibleFn === "function" ? root.assetVisibleFn(kind) === true : true
    }

    MediaEmptyState {
        objectName: "emptyState"
        width: root.width
        height: root.height
        visible: AssetLibrary.count === 0 && !root.importing
        onActionTriggered: root.importRequested()
    }

    Flickable {
        id: view
        objectName: "assetView"
        anchors.fill: parent
        visible: AssetLibrary.count > 0
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: (root.gridMode ? grid.height : list.height) + Theme.spacing3xl

        ScrollBar.vertical: AppScrollBar {}

        Grid {
            id: grid
            objectName: "assetGrid"
            x: Theme.pagePadding
            y: Theme.pagePadding
            width: view.width - 2 * Theme.pagePadding
            visible: root.gridMode
            columns: root.gridColumns
            columnSpacing: Theme.assetCardGap
            rowSpacing: Theme.assetCardGap

            Repeater {
                objectName: "cardRepeater"
                model: AssetLibrary

                MediaAssetCard {
                    visible: root._shows(kind)
                    dragType: root._dragType
                    onTapped: root.addRequested(assetIndex)
                }
            }
        }

        Column {
            id: list
            objectName: "assetList"
            x: Theme.pagePadding
            y: Theme.pagePadding
            width: view.width - 2 * Theme.pagePadding
            visible: !root.gridMode
            spacing: Theme.spacingMd

            Repeater {
                objectName: "rowRepeater"
                model: AssetLibrary

                MediaAssetRow {
                    width: list.width
                    visible: root._shows(kind)
                    onClicked: root.addRequested(assetIndex)
                }
            }
        }
    }
}
