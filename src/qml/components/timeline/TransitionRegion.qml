import QtQuick
import Ornik

// The cut after one clip of a video or shape row: the transition that joins the clip to its partner,
// or a half-second hotspot on a plain cut. A click selects the transition or adds a crossfade; a
// transition card dropped on it sets the kind. Hidden where the clip has no partner.
Item {
    id: region

    // The TimelinePanel: tracks and time scale.
    property var panel: null
    property int trackIndex: -1
    required property int index
    // The clip whose outgoing cut this region serves.
    readonly property int leftClipIndex: index

    readonly property string dropKey: "application/x-ornik-transition"

    readonly property var _track: panel && panel.tracks ? panel.tracks[trackIndex] : undefined
    readonly property var _clips: _track && _track.clips ? _track.clips : []
    readonly property var leftClip: _clips[leftClipIndex]
    readonly property string trackType: _track ? (_track.type || "") : ""
    // Read again on every published track list, so an edit shows without re-creating the region.
    readonly property var transitionData: {
        EditorState.tracks
        return EditorState.transitionBetweenClips(trackIndex, leftClipIndex)
    }
    readonly property bool hasTransition: !!transitionData && Object.keys(transitionData).length > 0
    readonly property bool transitionSelected: EditorState.selectedTransitionTrack === trackIndex
                                               && EditorState.selectedTransitionLeftClip === leftClipIndex
    readonly property int partnerIndex: _partnerOf(leftClipIndex)
    readonly property var rightClip: partnerIndex >= 0 ? _clips[partnerIndex] : null
    readonly property bool clipsLinked: partnerIndex >= 0
    readonly property var _span: _spanOf()
    readonly property real regionStart: _span[0]
    readonly property real regionEnd: _span[1]
    readonly property bool showRegion: (trackType === "video" || trackType === "shape") && clipsLinked
                                       && regionEnd > regionStart

    readonly property real _pxPerSecond: panel ? panel.pxPerSecond : Theme.pixelsPerSecondBase
    readonly property real _hotspotHalfSeconds: 0.25
    readonly property real _minWidth: 8
    readonly property real _glyphMinWidth: 28
    // The controller's pairing rule, in its whole microseconds: a partner may start this long after
    // the clip's end.
    readonly property real _maxGapUs: 1000

    function _us(seconds) {
        return Math.round(seconds * 1e6)
    }

    // The clip that starts earliest at or after the clip's start and at most 1 ms after its end;
    // the lowest index among equal starts. -1 when none.
    function _partnerOf(clipIndex) {
        const left = _clips[clipIndex]
        if (!left)
            return -1
        const leftStartUs = _us(left.start)
        const leftEndUs = leftStartUs + _us(left.duration)
        let best = -1
        let bestStartUs = 0
        for (let i = 0; i < _clips.length; ++i) {
            if (i === clipIndex)
                continue
            const startUs = _us(_clips[i].start)
            if (startUs < leftStartUs || startUs - leftEndUs > _maxGapUs)
                continue
            if (best < 0 || startUs < bestStartUs) {
                best = i
                bestStartUs = startUs
            }
        }
        return best
    }

    // [start, end] in seconds: the transition's window, the overlap, or the hotspot on a touching cut.
    function _spanOf() {
        if (hasTransition)
            return [Number(transitionData.start) || 0, Number(transitionData.end) || 0]
        if (!rightClip)
            return [0, 0]
        const leftEnd = leftClip.start + leftClip.duration
        if (rightClip.start < leftEnd)
            return [rightClip.start, leftEnd]
        return [leftEnd - _hotspotHalfSeconds, leftEnd + _hotspotHalfSeconds]
    }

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

    visible: showRegion
    x: regionStart * _pxPerSecond
    y: Theme.clipSelectionRingWidth
    width: Math.max(_minWidth, (regionEnd - regionStart) * _pxPerSecond)
    height: Math.max(0, (parent ? parent.height : 0) - 2 * Theme.clipSelectionRingWidth)
    z: 10

    Rectangle {
        id: body
        objectName: "transitionBody"
        anchors.fill: parent
        radius: Theme.radiusSm
        color: Qt.rgba(Theme.transitionOverlap.r, Theme.transitionOverlap.g, Theme.transitionOverlap.b,
                       region.transitionSelected ? 0.85 : (region.hasTransition ? 0.65 : 0.35))
        border.color: Theme.transitionOverlap
        border.width: region.transitionSelected ? 2 : 1
    }

    // 45° lines rising to the right, 6 px apart; painted again only when the size changes.
    Canvas {
        id: hatch
        objectName: "transitionHatch"
        anchors.fill: parent
        anchors.margins: 1
        opacity: 0.35
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.clearRect(0, 0, width, height)
            ctx.strokeStyle = Theme.onMedia
            ctx.lineWidth = 1
            ctx.beginPath()
            for (let x = -height; x < width; x += 6) {
                ctx.moveTo(x, height)
                ctx.lineTo(x + height, 0)
            }
            ctx.stroke()
        }
    }

    Text {
        id: glyph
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
    }

    ThemedToolTip {
        id: tip
        objectName: "transitionToolTip"
        visible: transitionMouse.containsMouse && region.hasTransition
        delay: 400
        text: region.hasTransition ? String(region.transitionData.label || region.transitionData.kind || "") : ""
    }

    // Takes only transition cards; every other drag passes to the row beneath. Qt 6.4 carries no
    // payload for drags started inside the scene, so the kind is read here and handed on.
    DropArea {
        id: transitionDrop
        objectName: "transitionDrop"
        anchors.fill: parent
        keys: [region.dropKey]
        onDropped: (drop) => {
            drop.accept(Qt.CopyAction)
            region.dropTransitionKind(drop.getDataAsString(region.dropKey))
        }
    }
}
