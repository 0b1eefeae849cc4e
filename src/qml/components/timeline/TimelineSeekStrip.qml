pragma ComponentBehavior: Bound

import QtQuick
import Ornik

// The pinned band above the rows: the ruler over the bookmark lane, all of it one scrub target. Only
// the ticks near the viewport exist. The parent places it at the top of the visible area.
Item {
    id: root

    property TimelineGeometry geometry: null
    // The scroll view whose content the strip spans; its visible window picks the ticks.
    property Flickable view: null
    // While the playhead's head is dragged, the scrub tooltip stays hidden.
    property bool headDragging: false

    Rectangle {
        anchors.fill: parent
        color: Theme.panelBackground
    }

    Rectangle {
        objectName: "seekStripBottomLine"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.panelBorder
    }

    // Only the ticks near the viewport show: from one step left of it to about two steps beyond it,
    // never past the first step at or after the content's end. The tick items are slots for as many
    // ticks as the narrowest step fits in the view; a zoom or scroll moves and relabels them, so none
    // is made or destroyed unless the view's width changes.
    Item {
        id: ruler
        objectName: "ruler"
        z: 0
        width: parent.width
        height: Theme.timelineRulerHeight

        readonly property real tickStepPx: root.geometry.tickStepSeconds * root.geometry.pxPerSecond
        readonly property int tickIndexMax: Math.max(0, Math.ceil(root.view.contentWidth / Math.max(1, tickStepPx)))
        readonly property int firstVisibleTick: Math.max(0, Math.floor(root.view.contentX / Math.max(1, tickStepPx)) - 1)
        readonly property int visibleTickCount: Math.min(tickIndexMax - firstVisibleTick + 1,
                                                         Math.ceil(root.view.width / Math.max(1, tickStepPx)) + 3)
        // Changes only with the view's width; past the last step (an hour) ticks can lie closer than
        // minTickStepPx.
        readonly property int tickSlots: Math.max(visibleTickCount,
                                                  Math.ceil(root.view.width / root.geometry.minTickStepPx) + 3)

        Repeater {
            id: rulerTicks
            objectName: "rulerTicks"
            model: ruler.tickSlots
            delegate: Item {
                id: tick
                required property int index
                readonly property real tickSeconds: (ruler.firstVisibleTick + index) * root.geometry.tickStepSeconds

                readonly property bool shown: index < ruler.visibleTickCount

                objectName: "rulerTick"
                visible: shown
                x: tickSeconds * root.geometry.pxPerSecond
                width: ruler.tickStepPx
                height: Theme.timelineRulerHeight

                Rectangle {
                    objectName: "tickMark"
                    y: 18
                    width: 1
                    height: 8
                    color: Qt.rgba(Theme.mutedForeground.r, Theme.mutedForeground.g,
                                   Theme.mutedForeground.b, 0.28)
                }

                // Right of the playhead's head when the playhead stands on this tick.
                Text {
                    objectName: "tickLabel"
                    x: Theme.playheadHandleSize / 2 + Theme.spacingSm
                    y: 4
                    text: tick.shown ? root.geometry.formatTick(tick.tickSeconds) : ""
                    color: Theme.mutedForeground
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeTick)
                }
            }
        }
    }

    // Press or drag anywhere in the strip to seek; the pointer is kept until release.
    MouseArea {
        id: rulerScrub
        objectName: "rulerScrub"
        z: 1
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.PointingHandCursor

        // x in strip pixels; left of the origin counts as 0.
        function scrubTo(x) {
            EditorState.playheadSeconds = EditorState.snapTime(Math.max(0, x) / root.geometry.pxPerSecond)
        }

        onPressed: (mouse) => scrubTo(mouse.x)
        onPositionChanged: (mouse) => {
            if (pressed)
                scrubTo(mouse.x)
        }

        ThemedToolTip {
            objectName: "rulerScrubToolTip"
            text: qsTr("Click or drag to seek")
            visible: rulerScrub.containsMouse && !rulerScrub.pressed && !root.headDragging
        }
    }

    Item {
        id: bookmarkRow
        objectName: "bookmarkRow"
        z: 2
        y: Theme.timelineRulerHeight
        width: parent.width
        height: Theme.timelineBookmarkRowHeight

        // Later markers lie on top, so they take the click where markers overlap.
        Repeater {
            id: bookmarkMarkers
            objectName: "bookmarkMarkers"
            model: EditorState.bookmarks
            delegate: Rectangle {
                id: bookmarkDot
                required property int index
                required property var modelData

                objectName: "bookmarkDot"
                x: modelData.seconds * root.geometry.pxPerSecond - 4
                y: 5
                width: 8
                height: 8
                radius: 4
                color: Theme.primary

                MouseArea {
                    id: bookmarkMouse
                    objectName: "bookmarkMouse"
                    anchors.fill: parent
                    anchors.margins: -6
                    acceptedButtons: Qt.LeftButton
                    hoverEnabled: true
                    preventStealing: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: EditorState.goToBookmark(bookmarkDot.index)
                }

                ThemedToolTip {
                    objectName: "bookmarkToolTip"
                    text: bookmarkDot.modelData.label + " @ " + root.geometry.formatTime(bookmarkDot.modelData.seconds)
                    visible: bookmarkMouse.containsMouse
                }
            }
        }
    }
}
