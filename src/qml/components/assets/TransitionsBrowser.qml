pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The library's transitions page: the installed transitions as preview cards, one category at a time
// behind a strip of category chips, each card a drag source for the timeline's cuts. It edits
// nothing: the timeline takes the drop and the controller adds the transition. The catalog is read when
// the page is made and again when the add-on manager reports that the transitions changed.
Item {
    id: root

    property var _categories: []
    property var _kinds: []
    // {id, label} rows in catalog order; the first is the category shown at first.
    readonly property var categories: _categories
    // The catalog rows: kind, label, category, previewStripPath, previewFrames.
    readonly property var kinds: _kinds
    // Set by the chips; at first the first category.
    property string activeCategory: ""

    function _openAddonManager() {
        HostWindow.call(root, "openAddonManager", [])
    }

    // A category that is still listed stays active after a re-read.
    function _readLists() {
        _categories = EditorState.transitionCategories() || []
        _kinds = EditorState.transitionKinds() || []
        if (!_categories.some(row => String(row.id) === activeCategory))
            activeCategory = _categories.length > 0 ? String(_categories[0].id) : ""
    }

    Component.onCompleted: _readLists()

    Connections {
        target: Addons

        function onKindChanged(kind) {
            if (kind === "transitions")
                root._readLists()
        }
    }

    Column {
        anchors.fill: parent
        spacing: 0

        Text {
            id: transitionTip
            objectName: "transitionTip"
            width: parent.width
            leftPadding: Theme.pagePadding
            rightPadding: Theme.pagePadding
            topPadding: Theme.spacingLg
            bottomPadding: Theme.spacingSm
            text: qsTr("Drag onto where two clips overlap. They fade into each other by default.")
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }

        // The chips scroll sideways: a fade at an edge shows that more chips lie beyond it, and a
        // vertical wheel turns into a sideways scroll.
        Item {
            objectName: "transitionCategoryStrip"
            width: parent.width
            height: 34

            Flickable {
                id: transitionCategoryFlick
                objectName: "transitionCategoryFlick"
                anchors.fill: parent
                clip: true
                contentWidth: transitionCategoryRow.width + Theme.spacing3xl
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds

                Row {
                    id: transitionCategoryRow
                    objectName: "transitionCategoryRow"
                    x: Theme.pagePadding
                    height: transitionCategoryFlick.height
                    spacing: Theme.spacingMd

                    Repeater {
                        model: root.categories

                        ThemedChip {
                            required property var modelData
                            objectName: "transitionChip_" + modelData.id
                            text: modelData.label || ""
                            variant: "secondary"
                            selected: String(modelData.id) === root.activeCategory
                            onClicked: root.activeCategory = String(modelData.id)
                        }
                    }
                }
            }

            MouseArea {
                objectName: "transitionCategoryWheel"
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: (wheel) => {
                    const flick = transitionCategoryFlick
                    const dy = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.pixelDelta.y
                    const dx = wheel.angleDelta.x !== 0 ? wheel.angleDelta.x : wheel.pixelDelta.x
                    const delta = Math.abs(dx) > Math.abs(dy) ? dx : dy
                    const room = Math.max(0, flick.contentWidth - flick.width)
                    if (delta === 0 || room === 0) {
                        wheel.accepted = false
                        return
                    }
                    flick.contentX = Math.max(0, Math.min(room, flick.contentX - delta / 2))
                }
            }

            Rectangle {
                objectName: "transitionCategoryFadeLeft"
                anchors.left: parent.left
                width: Theme.spacing3xl
                height: parent.height
                visible: transitionCategoryFlick.contentX > 0.5
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.panelBackground }
                    GradientStop { position: 1; color: "transparent" }
                }
            }

            Rectangle {
                objectName: "transitionCategoryFadeRight"
                anchors.right: parent.right
                width: Theme.spacing3xl
                height: parent.height
                visible: transitionCategoryFlick.contentX + transitionCategoryFlick.width
                         < transitionCategoryRow.x + transitionCategoryRow.width - 0.5
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: Theme.panelBackground }
                }
            }
        }

        Item {
            id: body
            objectName: "transitionBody"
            width: parent.width
            height: Math.max(0, root.height - transitionTip.height - transitionCategoryFlick.height)

            EmptyState {
                objectName: "transitionsEmpty"
                anchors.centerIn: parent
                width: Math.min(body.width - Theme.spacing3xl, 260)
                visible: root.categories.length === 0
                glyph: Theme.icons.blend
                title: qsTr("No transitions available")
                // The way to Extras only where the build can download.
                hint: Addons.downloadsAvailable ? qsTr("Install a transitions pack to add more.")
                                                : qsTr("Transition packs add transitions here.")
                actionText: Addons.downloadsAvailable ? qsTr("Get extras") : ""
                onActionTriggered: root._openAddonManager()
            }

            Flickable {
                id: cardScroller
                objectName: "transitionScroller"
                anchors.fill: parent
                visible: root.categories.length > 0
                clip: true
                contentWidth: width
                contentHeight: transitionGrid.height + Theme.spacing3xl
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds

                ScrollBar.vertical: AppScrollBar {}

                // Hidden cards take no cell, so the shown category fills the grid from the top left.
                Grid {
                    id: transitionGrid
                    objectName: "transitionGrid"
                    x: Theme.pagePadding
                    y: Theme.pagePadding
                    width: cardScroller.width - 2 * Theme.pagePadding
                    columns: Math.max(1, Math.floor((width + Theme.assetCardGap) / (Theme.assetCardWidth + Theme.assetCardGap)))
                    columnSpacing: Theme.assetCardGap
                    rowSpacing: Theme.assetCardGap

                    Repeater {
                        objectName: "transitionCards"
                        model: root.kinds

                        TransitionCard {
                            activeCategory: root.activeCategory
                        }
                    }
                }
            }
        }
    }
}
