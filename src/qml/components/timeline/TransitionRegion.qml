pragma ComponentBehavior: Bound

import QtQuick
import Ornik

// The cut after one clip of a video or shape row: the transition that joins the clip to its partner,
// drawn over its window, or nothing on a plain cut but a small marker centred on it while the pointer
// is near. The marker adds a crossfade on a plain cut and selects the transition on one that has it; so
// does a click on the transition's body away from the clips' ends, whose trim zones win within their
// reach. A transition card dropped on the region sets the kind. Hidden where the clip has no partner.
Item {
    id: region

    // The row the region sits in, whose values below the region follows.
    readonly property TrackRowBase trackRow: parent as TrackRowBase
    // Track model and time scale.
    property TimelineGeometry geometry: trackRow ? trackRow.geometry : null
    property int trackIndex: trackRow ? trackRow.trackIndex : -1
    // The row's type.
    property string trackType: trackRow ? trackRow.trackType : ""
    // From the clip model: the clip whose outgoing cut this region serves, its partner (see the clip
    // model's partnerOf) and the span of the cut between them (seconds; the clip maps themselves are
    // not taken, so that a row handed to another clip converts none).
    required property int clipIndex
    required property int partnerIndex
    required property point cutSpan
    // The clip's row is parked (see TimelineClipItem): hidden, following no zoom or scroll step.
    required property bool parked
    readonly property int leftClipIndex: clipIndex

    readonly property string dropKey: "application/x-ornik-transition"

    // Read again on every published track list, so an edit shows without re-creating the region.
    readonly property int _revision: geometry ? geometry.trackModel.revision : 0
    readonly property var transitionData: _revision >= 0 ? EditorState.transitionBetweenClips(trackIndex, leftClipIndex) : ({})
    readonly property bool hasTransition: !!transitionData && Object.keys(transitionData).length > 0
    readonly property bool transitionSelected: EditorState.selectedTransitionTrack === trackIndex
                                               && EditorState.selectedTransitionLeftClip === leftClipIndex
    readonly property bool clipsLinked: partnerIndex >= 0
    // The transition's window, else the overlap or the hotspot on a touching cut.
    readonly property real regionStart: hasTransition ? Number(transitionData.start) || 0 : cutSpan.x
    readonly property real regionEnd: hasTransition ? Number(transitionData.end) || 0 : cutSpan.y
    readonly property bool showRegion: (trackType === "video" || trackType === "shape") && clipsLinked
                                       && regionEnd > regionStart

    readonly property real _pxPerSecond: geometry && !parked ? geometry.pxPerSecond : Theme.pixelsPerSecondBase
    readonly property real _minWidth: 8
    readonly property real _glyphMinWidth: 28
    // The clip ends' trim strips (px), where the body takes no press, and the marker's side.
    readonly property real trimReach: 14
    readonly property real markerSize: 12
    // The clips' ends in the region's x: the two ends of an overlap, else the cut at the middle.
    readonly property bool _overlapping: hasTransition ? transitionData.overlapping === true
                                                       : cutSpan.y - cutSpan.x < 0.5 - 1e-6
    readonly property real _firstEdge: _overlapping ? (width - _spanWidth) / 2 : width / 2
    readonly property real _secondEdge: _overlapping ? (width + _spanWidth) / 2 : width / 2
    readonly property real _spanWidth: (regionEnd - regionStart) * _pxPerSecond
    // The pointer near the cut, and on the marker (written by the parts' handlers).
    property bool cutHovered: false
    property bool markerHovered: false
    readonly property bool markerShown: cutHovered || markerHovered

    // A transition card dropped on the cut; an empty kind is ignored.
    function dropTransitionKind(kind) {
        if (kind)
            EditorState.addTransition(trackIndex, leftClipIndex, kind, 0.5)
    }

    function _activate() {
        if (hasTransition)
            EditorState.selectTransition(trackIndex, leftClipIndex)
        else
            EditorState.addTransition(trackIndex, leftClipIndex, "crossfade", 0.5)
    }

    // Whether a point of the region lies off both clip ends' trim strips.
    function _offTheEnds(point: point): bool {
        return point.x >= 0 && point.y >= 0 && point.x < width && point.y < height
               && Math.abs(point.x - _firstEdge) >= trimReach && Math.abs(point.x - _secondEdge) >= trimReach
    }

    function _firstCharacter(text) {
        return String.fromCodePoint(text.codePointAt(0))
    }

    visible: !parked && showRegion && (!geometry || geometry.spanInView(x, width))
    // A span narrower than the least width keeps its middle.
    x: regionStart * _pxPerSecond - (width - _spanWidth) / 2
    y: Theme.clipSelectionRingWidth
    width: Math.max(_minWidth, _spanWidth)
    height: Math.max(0, (trackRow ? trackRow.height : 0) - 2 * Theme.clipSelectionRingWidth)
    z: 10

    // The region's parts, made while it shows: most cuts are never on screen.
    LazyItem {
        id: partsPart
        active: region.showRegion
        Item {
            anchors.fill: parent

            Rectangle {
                objectName: "transitionBody"
                anchors.fill: parent
                visible: region.hasTransition
                radius: Theme.radiusSm
                // As the clip bodies: unsmoothed, so that the regions of a row draw together.
                antialiasing: false
                color: Qt.rgba(Theme.transitionOverlap.r, Theme.transitionOverlap.g, Theme.transitionOverlap.b,
                               region.transitionSelected ? 0.85 : 0.65)
                border.color: Theme.transitionOverlap
                border.width: region.transitionSelected ? 2 : 1
            }

            // 45° lines rising to the right, 6 px apart.
            HatchLines {
                objectName: "transitionHatch"
                visible: region.hasTransition
                anchors.fill: parent
                anchors.margins: 1
                opacity: 0.35
                color: Theme.onMedia
                spacing: 6
            }

            Text {
                objectName: "transitionGlyph"
                anchors.centerIn: parent
                visible: region.hasTransition && region.width >= region._glyphMinWidth
                text: region.hasTransition && region.transitionData.label ? region._firstCharacter(String(region.transitionData.label))
                                                                          : "\u226B"
                color: Theme.onMedia
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeTiny)
                font.bold: true
            }

            MouseArea {
                id: transitionMouse
                objectName: "transitionMouse"
                anchors.fill: parent
                enabled: region.hasTransition
                acceptedButtons: Qt.LeftButton
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                containmentMask: QtObject {
                    function contains(point: point): bool {
                        return region._offTheEnds(point)
                    }
                }
                onClicked: region._activate()
            }

            // The tip is made at the first hover of the body or the marker; once made, it stays until
            // the region goes.
            LazyItem {
                id: tipPart
                active: transitionMouse.containsMouse || markerMouse.containsMouse || item !== null
                ThemedToolTip {
                    objectName: "transitionToolTip"
                    delay: 400
                    visible: (transitionMouse.containsMouse || markerMouse.containsMouse) && region.hasTransition
                    text: region.hasTransition ? String(region.transitionData.label || region.transitionData.kind || "") : ""
                }
            }

            // Near the cut: shows the marker; takes no press, so the trim zones beneath keep theirs.
            Item {
                objectName: "cutHoverZone"
                x: region._firstEdge - region.trimReach
                width: region._secondEdge - region._firstEdge + 2 * region.trimReach
                height: parent.height
                HoverHandler {
                    onHoveredChanged: region.cutHovered = hovered
                }
            }

            Rectangle {
                objectName: "cutMarker"
                x: (region.width - width) / 2
                y: (region.height - height) / 2
                width: region.markerSize
                height: region.markerSize
                radius: width / 2
                opacity: region.markerShown ? 1 : 0
                color: Theme.transitionOverlap
                border.width: 1
                border.color: Theme.onMedia

                Behavior on opacity {
                    NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
                }

                Text {
                    anchors.centerIn: parent
                    visible: !region.hasTransition
                    text: "+"
                    color: Theme.onMedia
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeTiny)
                    font.bold: true
                }

                MouseArea {
                    id: markerMouse
                    objectName: "cutMarkerMouse"
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onContainsMouseChanged: region.markerHovered = containsMouse
                    onClicked: region._activate()
                }
            }

            // Takes only transition cards; every other drag passes to the row beneath. Qt 6.4 carries
            // no payload for drags started inside the scene, so the kind is read here and handed on.
            DropArea {
                objectName: "transitionDrop"
                anchors.fill: parent
                keys: [region.dropKey]
                onDropped: (drop) => {
                    drop.accept(Qt.CopyAction)
                    region.dropTransitionKind(drop.getDataAsString(region.dropKey))
                }
            }
        }
    }
}
