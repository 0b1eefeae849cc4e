pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The scrolling track area: a view over the time axis and the rows, with the pinned band of ruler and
// bookmarks at the top of the visible part, the playhead, the track rows with the new-track preview,
// and the layers over them: marquee, cut tools, snap guide, the panel-wide library drop, the empty
// state and the wheel areas that hand every wheel event to the navigation rules. Content x = seconds x
// pxPerSecond; the rows start below the pinned band.
Flickable {
    id: flick

    property TimelineGeometry geometry: null
    property TimelineDragState dragState: null
    property TimelineNavigation navigation: null
    // The panel's tool: "" selects, "split", "trimStart" and "trimEnd" cut.
    property string tool: ""
    // The layers whose state the panel shows to its hosts.
    readonly property TimelineCutOverlay cutLayer: cutOverlay
    readonly property TimelineMarqueeArea marqueeLayer: marqueeArea

    // The pinned band of ruler and bookmark lane above the rows.
    readonly property real headerHeight: Theme.timelineRulerHeight + Theme.timelineBookmarkRowHeight

    contentWidth: Math.max(width, (EditorState.durationSeconds + 5) * flick.geometry.pxPerSecond)
    contentHeight: Math.max(height, headerHeight + flick.geometry.totalTracksHeight() + Theme.trackGap)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    ScrollBar.horizontal: AppScrollBar {
        objectName: "horizontalScrollBar"
        policy: ScrollBar.AlwaysOn
    }
    ScrollBar.vertical: AppScrollBar {
        objectName: "verticalScrollBar"
    }

    Item {
        id: timelineContent
        objectName: "timelineContent"
        width: flick.contentWidth
        height: flick.contentHeight

        // Hands every wheel event over the pinned band to the wheel rule.
        MouseArea {
            id: rulerWheelArea
            objectName: "rulerWheelArea"
            z: 1
            x: 0
            y: flick.contentY
            width: timelineContent.width
            height: flick.headerHeight
            acceptedButtons: Qt.NoButton
            onWheel: (wheel) => flick.navigation.handleWheel(wheel)
        }

        // The rows; its y 0 is the top of the first row (track-column y).
        Column {
            id: trackColumn
            objectName: "trackColumn"
            z: 1
            y: flick.headerHeight
            width: timelineContent.width
            spacing: Theme.trackGap

            // Where a library drop would create a new track; takes the first slot,
            // so the rows move down while it shows.
            Rectangle {
                id: newTrackLandingPreview
                objectName: "newTrackLandingPreview"
                visible: flick.dragState.dropCreatesNewTrack
                x: flick.dragState.dropStartSeconds * flick.geometry.pxPerSecond
                width: flick.dragState.dropDurationSeconds * flick.geometry.pxPerSecond
                // The controller is asked only while the preview shows.
                height: flick.dragState.dropCreatesNewTrack
                        ? flick.geometry.trackBaseHeight(EditorState.trackTypeForAsset(EditorState.draggingAssetIndex))
                        : 0
                z: 5
                radius: Theme.radiusSm
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
                border.width: 2
                border.color: Theme.primary
            }

            Repeater {
                id: trackRows
                objectName: "trackRows"
                model: flick.geometry.trackModel.count
                delegate: TrackRow {
                    objectName: "trackRow"
                    width: trackColumn.width
                    geometry: flick.geometry
                    dragState: flick.dragState
                    timelineColumn: trackColumn
                }
            }
        }

        // The pinned band: ruler over the bookmark lane, all of it one scrub target.
        TimelineSeekStrip {
            id: seekStrip
            objectName: "seekStrip"
            z: 2
            x: 0
            y: flick.contentY
            width: timelineContent.width
            height: flick.headerHeight
            geometry: flick.geometry
            view: flick
            headDragging: playhead.headDragging
        }

        TimelinePlayhead {
            id: playhead
            objectName: "playhead"
            z: 3
            y: 0
            height: flick.headerHeight + flick.geometry.totalTracksHeight()
            geometry: flick.geometry
        }

        // Presses on empty track space and below the rows start a marquee.
        TimelineMarqueeArea {
            id: marqueeArea
            objectName: "marqueeArea"
            z: 0
            x: 0
            y: flick.headerHeight
            width: timelineContent.width
            height: Math.max(flick.geometry.totalTracksHeight() + Theme.trackGap, flick.height - flick.headerHeight)
            enabled: flick.tool === ""
            geometry: flick.geometry
        }

        Rectangle {
            id: marqueeBox
            objectName: "marqueeBox"
            z: 8
            visible: marqueeArea.marqueeActive && (marqueeArea.marqueeWidth > 2 || marqueeArea.marqueeHeight > 2)
            x: marqueeArea.marqueeLeft
            y: flick.headerHeight + marqueeArea.marqueeTop
            width: marqueeArea.marqueeWidth
            height: marqueeArea.marqueeHeight
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
            border.width: Theme.borderWidth
            border.color: Theme.primary
        }

        TimelineCutOverlay {
            id: cutOverlay
            objectName: "cutOverlay"
            z: 20
            x: 0
            y: flick.headerHeight
            width: timelineContent.width
            height: flick.geometry.totalTracksHeight()
            visible: flick.tool !== ""
            enabled: visible
            geometry: flick.geometry
            tool: flick.tool
        }

        // The placeholder of a project without tracks, kept centred in the visible area.
        EmptyState {
            id: emptyTimeline
            objectName: "emptyTimeline"
            z: 4
            visible: flick.geometry.trackModel.count === 0
            width: Math.min(flick.width - Theme.spacing3xl, 320)
            x: flick.contentX + (flick.width - width) / 2
            y: flick.contentY + flick.headerHeight + Math.max(0, (flick.height - flick.headerHeight - height) / 2)
            glyph: Theme.icons.layers
            title: qsTr("Your timeline is empty")
            hint: qsTr("Drag media here from the library, or add an empty track to start.")
            actionText: qsTr("New track")
            actionVariant: "primary"
            onActionTriggered: newTrackMenuFromEmpty.open()

            NewTrackMenu {
                id: newTrackMenuFromEmpty
                objectName: "newTrackMenuFromEmpty"
                x: 0
                y: emptyTimeline.height
            }
        }

        // Takes library drags everywhere over the band and the rows while enabled.
        TimelineAssetDrop {
            id: timelineAssetDrop
            objectName: "timelineAssetDrop"
            width: timelineContent.width
            geometry: flick.geometry
            dragState: flick.dragState
        }

        Rectangle {
            id: snapGuide
            objectName: "snapGuide"
            z: 6
            x: flick.dragState.snapGuideSeconds * flick.geometry.pxPerSecond
            y: flick.headerHeight
            width: Theme.borderWidth
            height: flick.geometry.totalTracksHeight()
            color: Theme.snapGuide
            opacity: flick.dragState.snapGuideSeconds >= 0 ? 1 : 0
            visible: opacity > 0

            Behavior on opacity {
                NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
            }

            Rectangle {
                objectName: "snapLabelBox"
                x: (snapGuide.width - width) / 2
                width: snapLabel.implicitWidth + Theme.spacingLg
                height: snapLabel.implicitHeight + Theme.spacingSm
                radius: Theme.radiusXs
                color: Theme.snapGuide

                Text {
                    id: snapLabel
                    objectName: "snapLabel"
                    anchors.centerIn: parent
                    text: flick.geometry.formatTime(flick.dragState.snapGuideSeconds)
                    color: Theme.overlayColor
                    font.family: Theme.monoFontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeTiny)
                }
            }
        }

        // Hands wheel events over the rows to the wheel rule; takes no button, so
        // presses, hovers and drags reach the items beneath.
        MouseArea {
            id: trackWheelArea
            objectName: "trackWheelArea"
            z: 150
            x: 0
            y: flick.headerHeight - flick.dragState.assetDropTopSlop
            width: timelineContent.width
            height: Math.max(flick.geometry.totalTracksHeight() + flick.dragState.assetDropTopSlop, Theme.trackHeightVideo)
            acceptedButtons: Qt.NoButton
            onWheel: (wheel) => flick.navigation.handleWheel(wheel)
        }

        // The same below the rows, down to the bottom of the view.
        MouseArea {
            objectName: "belowTracksWheelArea"
            z: 150
            x: 0
            y: trackWheelArea.y + trackWheelArea.height
            width: timelineContent.width
            height: Math.max(0, timelineContent.height - y)
            acceptedButtons: Qt.NoButton
            onWheel: (wheel) => flick.navigation.handleWheel(wheel)
        }
    }
}
