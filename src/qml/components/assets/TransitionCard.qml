import QtQuick
import Ornik

// One transition of the transitions page: a square face showing one cell of the preview strip (the
// strip image moves behind the clipped face, nothing is cut out), the label below, and a drag that
// carries the transition's kind under "application/x-ornik-transition" for a cut on the timeline.
// Hovering plays the strip's cells in a loop; at rest the cell near 45 % shows.
Column {
    id: card

    // One row of EditorState.transitionKinds().
    required property var modelData
    property string activeCategory: ""

    readonly property string kind: modelData && modelData.kind ? String(modelData.kind) : ""
    readonly property string label: modelData && modelData.label ? String(modelData.label) : kind
    readonly property string strip: modelData && modelData.previewStripPath ? String(modelData.previewStripPath) : ""
    // A missing or zero cell count counts as one cell.
    readonly property int frameCount: {
        const frames = Math.floor(Number(modelData ? modelData.previewFrames : 0))
        return frames >= 1 ? frames : 1
    }
    // Position through the strip, 0 to 1.
    property real scrub: _restScrub
    // The nearest cell, halves rounding up.
    readonly property int frameIndex: Math.max(0, Math.min(frameCount - 1, Math.floor(scrub * (frameCount - 1) + 0.5)))
    readonly property bool hovered: transitionHover.hovered
    readonly property bool dragging: transitionDrag.active
    readonly property real _restScrub: 0.45
    readonly property string _dragKey: "application/x-ornik-transition"

    readonly property bool inActiveCategory: !!modelData && String(modelData.category) === activeCategory

    objectName: "transitionCard_" + kind
    visible: inActiveCategory
    width: inActiveCategory ? Theme.assetCardWidth : 0
    spacing: 4
    opacity: dragging ? 0.85 : 1

    // The platform drag runs its own event loop until the drop: it starts on the turn after the
    // handler takes the press past the drag threshold, once the card shows that it is dragged.
    // It ends by itself with the drop or the cancel.
    function _startPlatformDrag() {
        if (transitionDrag.active && !Drag.active)
            Drag.active = true
    }

    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.CopyAction
    Drag.keys: [_dragKey]
    Drag.mimeData: {
        const data = {}
        data[_dragKey] = kind
        return data
    }
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: Theme.assetCardWidth / 2

    Rectangle {
        id: face
        objectName: "transitionFace"
        width: Theme.assetCardWidth
        height: Theme.assetCardWidth
        radius: Theme.radiusSm
        clip: true
        color: card.hovered ? Theme.panelSecondaryBg : Theme.panelAccent
        border.width: card.dragging ? Theme.borderWidth : 0
        border.color: Theme.transitionOverlap

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
        Behavior on border.width {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        SkeletonBox {
            objectName: "transitionSkeleton"
            anchors.fill: parent
            visible: card.strip !== "" && transitionStrip.status === Image.Loading
        }

        // frameCount squares as high as the face, whatever the file's own proportions.
        Image {
            id: transitionStrip
            objectName: "transitionStrip"
            x: -card.frameIndex * face.height
            width: face.height * card.frameCount
            height: face.height
            source: card.strip !== "" ? EditorState.imageUrl(card.strip) : ""
            asynchronous: true
            smooth: true
            fillMode: Image.Stretch
            visible: card.strip !== "" && status === Image.Ready
        }

        IconGlyph {
            objectName: "transitionGlyph"
            anchors.centerIn: parent
            visible: card.strip === "" || transitionStrip.status === Image.Error
            glyph: Theme.icons.blend
            iconSize: Theme.iconSizeXl
            iconColor: Theme.transitionOverlap
        }

        HoverHandler {
            id: transitionHover
            cursorShape: Qt.PointingHandCursor
            onHoveredChanged: card._hoverChanged()
        }

        DragHandler {
            id: transitionDrag
            objectName: "transitionDrag"
            target: null
            acceptedButtons: Qt.LeftButton
            onActiveChanged: {
                if (active)
                    Qt.callLater(card._startPlatformDrag)
            }
        }

        ThemedToolTip {
            objectName: "transitionToolTip"
            visible: transitionHover.hovered
            text: qsTr("%1 — drag onto an overlap between two clips").arg(card.label)
        }
    }

    Text {
        objectName: "transitionLabel"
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

    // Each hover starts a pass from the first cell; leaving shows the resting cell at once.
    function _hoverChanged() {
        if (transitionHover.hovered && frameCount > 1) {
            scrubAnimation.stop()
            scrub = 0
            scrubAnimation.start()
        } else if (!transitionHover.hovered) {
            scrubAnimation.stop()
            scrub = _restScrub
        }
    }

    NumberAnimation {
        id: scrubAnimation
        target: card
        property: "scrub"
        from: 0
        to: 1
        duration: 1400
        easing.type: Easing.Linear
        loops: Animation.Infinite
    }
}
