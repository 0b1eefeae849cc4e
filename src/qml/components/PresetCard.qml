import QtQuick
import Ornik

// One preset of a preset browser: a square tile with the preset's thumbnail, a "+" button in its
// corner and the name below. A tap on the tile or a click on "+" asks for the preset to be applied
// (the owner decides whether a clip is selected); dragging the tile starts a platform drag carrying
// the preset id under `dragKey`, copy only, for a timeline clip to take. The card itself never moves.
// Without a thumbnail the tile shows the name (`iconFallback` false) or an icon (`iconFallback` true,
// also when the picture fails; nothing while it loads).
Column {
    id: card

    // One row of the browser's catalog: id, label, category, thumbnailPath, compositorOnly, icon.
    required property var modelData
    property string activeCategory: ""
    property string dragKey: ""
    // Whether "+" is enabled: a clip is selected.
    property bool canApply: false
    property bool iconFallback: false
    property color restFill: Theme.panelAccent
    property color hoverFill: Theme.panelSecondaryBg
    // Whether a compositor-only row shows the "Built-in" badge.
    property bool badgeCompositorOnly: false

    signal applyRequested(string presetId)

    readonly property string presetId: modelData && modelData.id !== undefined ? String(modelData.id) : ""
    readonly property string label: modelData && modelData.label !== undefined ? String(modelData.label) : presetId
    readonly property string thumb: modelData && modelData.thumbnailPath ? String(modelData.thumbnailPath) : ""
    readonly property string iconGlyph: modelData && modelData.icon ? String(modelData.icon) : "audio-lines"
    readonly property bool inActiveCategory: !!modelData && String(modelData.category) === activeCategory
    readonly property bool dragging: presetDrag.active
    readonly property bool hovered: cardHover.hovered

    objectName: "presetCard_" + presetId
    visible: inActiveCategory
    width: inActiveCategory ? Theme.assetCardWidth : 0
    spacing: 4
    opacity: dragging ? 0.85 : 1

    // The platform drag runs its own event loop until the drop: it starts on the turn after the
    // handler takes the press past the drag threshold and ends by itself with the drop or the cancel.
    function _startPlatformDrag() {
        if (presetDrag.active && !Drag.active)
            Drag.active = true
    }

    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.CopyAction
    Drag.keys: [dragKey]
    Drag.mimeData: {
        const data = {}
        data[dragKey] = presetId
        return data
    }
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: Theme.assetCardWidth / 2

    Rectangle {
        id: tile
        objectName: "presetTile"
        width: Theme.assetCardWidth
        height: Theme.assetCardWidth
        radius: Theme.radiusSm
        clip: true
        color: card.hovered ? card.hoverFill : card.restFill
        border.width: card.dragging ? 1 : 0
        border.color: Theme.primary

        Image {
            id: presetThumb
            objectName: "presetThumb"
            anchors.fill: parent
            source: card.thumb !== "" ? EditorState.imageUrl(card.thumb) : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            smooth: true
            visible: card.thumb !== "" && (!card.iconFallback || status === Image.Ready)
        }

        Text {
            objectName: "fallbackName"
            anchors.centerIn: parent
            width: parent.width - 12
            visible: !card.iconFallback && card.thumb === ""
            text: card.label
            color: Theme.mutedForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeCard)
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }

        IconGlyph {
            objectName: "fallbackIcon"
            anchors.centerIn: parent
            visible: card.iconFallback && (card.thumb === "" || presetThumb.status === Image.Error)
            glyph: card.iconGlyph
            iconSize: 28
            iconColor: Theme.mutedForeground
        }

        HoverHandler {
            id: cardHover
            objectName: "cardHover"
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            objectName: "presetTap"
            acceptedButtons: Qt.LeftButton
            enabled: !card.dragging
            onTapped: card.applyRequested(card.presetId)
        }

        DragHandler {
            id: presetDrag
            objectName: "presetDrag"
            target: null
            acceptedButtons: Qt.LeftButton
            onActiveChanged: {
                if (active)
                    Qt.callLater(card._startPlatformDrag)
            }
        }

        IconButton {
            objectName: "applyButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 3
            glyph: Theme.icons.plus
            variant: "ghost"
            buttonSize: 18
            iconSize: 12
            tooltip: qsTr("Apply to selected clip")
            enabled: card.canApply
            onClicked: card.applyRequested(card.presetId)
        }
    }

    Text {
        objectName: "presetName"
        width: Theme.assetCardWidth
        text: card.label
        color: Theme.panelForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeCard)
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    Text {
        objectName: "builtInBadge"
        width: Theme.assetCardWidth
        visible: card.badgeCompositorOnly && !!card.modelData && card.modelData.compositorOnly === true
        text: qsTr("Built-in")
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs - 1)
        horizontalAlignment: Text.AlignHCenter
    }
}
