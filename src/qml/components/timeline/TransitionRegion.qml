pragma ComponentBehavior: Bound

import QtQuick
import Ornik

// The cut after one clip of a video or shape row: the transition that joins the clip to its partner,
// or a half-second hotspot on a plain cut. A click selects the transition or adds a crossfade; a
// transition card dropped on it sets the kind. Hidden where the clip has no partner.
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

    function _firstCharacter(text) {
        return String.fromCodePoint(text.codePointAt(0))
    }

    visible: !parked && showRegion && (!geometry || geometry.spanInView(x, width))
    x: regionStart * _pxPerSecond
    y: Theme.clipSelectionRingWidth
    width: Math.max(_minWidth, (regionEnd - regionStart) * _pxPerSecond)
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
                radius: Theme.radiusSm
                // As the clip bodies: unsmoothed, so that the regions of a row draw together.
                antialiasing: false
                color: Qt.rgba(Theme.transitionOverlap.r, Theme.transitionOverlap.g, Theme.transitionOverlap.b,
                               region.transitionSelected ? 0.85 : (region.hasTransition ? 0.65 : 0.35))
                border.color: Theme.transitionOverlap
                border.width: region.transitionSelected ? 2 : 1
            }

            // 45° lines rising to the right, 6 px apart.
            HatchLines {
                objectName: "transitionHatch"
                anchors.fill: parent
                anchors.margins: 1
                opacity: 0.35
                color: Theme.onMedia
                spacing: 6
            }

            Text {
                objectName: "transitionGlyph"
                anchors.centerIn: parent
                visible: region.width >= region._glyphMinWidth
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
                acceptedButtons: Qt.LeftButton
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: region._activate()
                // The tip is made at the first hover; once made, it stays until the region goes.
                onContainsMouseChanged: {
                    if (containsMouse)
                        tipPart.active = true
                }

                LazyItem {
                    id: tipPart
                    active: false
                    ThemedToolTip {
                        objectName: "transitionToolTip"
                        delay: 400
                        visible: transitionMouse.containsMouse && region.hasTransition
                        text: region.hasTransition ? String(region.transitionData.label || region.transitionData.kind || "") : ""
                    }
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
