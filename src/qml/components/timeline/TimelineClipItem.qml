pragma ComponentBehavior: Bound

import QtQuick
import Ornik

// One clip on its track row: the body in the track type's colour with its selection ring and
// effect-drop highlight, fade ramps, the filmstrip or the waveform slice, the name band or the title
// column; and its pointer handling: selection, context menu, the move drag (as the leader of the
// panel's follow state), trim zones with the trim cursor, and fade dots. Everything is bound to its
// row of the track's clip model (clipData, what it draws of the clip as a clipShown, clipIndex and
// selected); every edit is one EditorState call. Times in seconds, x in the row's pixels.
Item {
    id: clipItem

    // The row the item sits in, whose values below the item follows.
    readonly property TrackRowBase trackRow: parent as TrackRowBase
    // Time scale, view and lookups; the drop and follow state of the drags.
    property TimelineGeometry geometry: trackRow ? trackRow.geometry : null
    property TimelineDragState dragState: trackRow ? trackRow.dragState : null
    // The column of track rows, the coordinate space of track lookups during a move.
    property Item timelineColumn: trackRow ? trackRow.timelineColumn : null
    property int trackIndex: trackRow ? trackRow.trackIndex : -1
    // The row's type and waveform switch.
    property string trackType: trackRow ? trackRow.trackType : ""
    property bool showWaveform: trackRow ? trackRow.showWaveform : false
    // From the clip model: the clip's index in its track and what the item draws of it (a clipShown).
    required property int clipIndex
    required property var clipData
    // A row the model keeps for a clip off the view during a zoom: hidden (the row's strip draws the
    // clip), it follows no zoom or scroll step until the zoom rests and the row goes or comes back.
    required property bool parked
    // Whether the clip is in the controller's selection, from the model, which announces it only to the
    // rows whose clips changed state.
    required property bool selected
    readonly property var clipEffects: clipData && clipData.effects ? clipData.effects : []
    readonly property bool effectDropTarget: dragState !== null && dragState.effectDropTrackIndex === trackIndex
                                             && dragState.effectDropClipIndex === clipIndex
    readonly property bool timelineFadeHandles: trackType !== "text" && trackType !== "subtitle"
    readonly property bool showTrimHandles: selected
    readonly property real minDurationSeconds: Math.max(Theme.clipMinDurationSeconds, Theme.clipMinWidth / _pxPerSecond)
    readonly property real headerBandHeight: Math.min(clipEffects.length > 0 ? Theme.clipHeaderBandHeight * 1.6
                                                                             : Theme.clipHeaderBandHeight,
                                                      Math.max(0, height * 0.5))
    readonly property bool moveFollowFollower: dragState !== null && dragState.moveFollowActive && selected
                                               && !(dragState.moveLeaderTrack === trackIndex
                                                    && dragState.moveLeaderClip === clipIndex)
    readonly property real followOffsetX: moveFollowFollower ? dragState.moveFollowDeltaX : 0

    // -1 / 1 while the left / right trim zone holds the pointer, else 0; drives the trim cursor.
    readonly property int trimCursorSide: leftTrimHandle.zone.containsMouse ? -1 : (rightTrimHandle.zone.containsMouse ? 1 : 0)
    readonly property int trimCursorHeight: Math.round(height)
    // Selection, context menu and move drag; a press handed on from the row's strip goes here.
    readonly property alias pressArea: clipMouse
    // The fade dots, made while the clip is selected; null otherwise.
    readonly property ClipFadeDot fadeInDot: fadeInPart.item as ClipFadeDot
    readonly property ClipFadeDot fadeOutDot: fadeOutPart.item as ClipFadeDot
    readonly property bool _fadeDotPressed: (fadeInDot !== null && fadeInDot.zone.pressed)
                                            || (fadeOutDot !== null && fadeOutDot.zone.pressed)
    readonly property bool _fadeDotHovered: (fadeInDot !== null && fadeInDot.zone.containsMouse)
                                            || (fadeOutDot !== null && fadeOutDot.zone.containsMouse)

    readonly property real _ring: Theme.clipSelectionRingWidth
    readonly property real _pxPerSecond: !parked && geometry && geometry.pxPerSecond > 0 ? geometry.pxPerSecond
                                                                                      : Theme.pixelsPerSecondBase
    // The visible window of the time axis for the pictures; a parked clip's is a pixel at 0.
    readonly property real _viewX: !parked && geometry ? geometry.viewX : 0
    readonly property real _viewW: geometry ? (parked ? 1 : geometry.viewW) : 0
    // Whether the item meets the visible part of the time axis: the trim bars and fade dots of a selected
    // clip are made only there (and kept while pressed), so Select all makes them for the clips in view.
    readonly property bool partsInView: !parked && (!geometry || (x + width >= _viewX && x <= _viewX + _viewW))
    readonly property real _start: clipData && clipData.start ? clipData.start : 0
    readonly property real _duration: clipData && clipData.duration ? clipData.duration : 0
    readonly property real _fadeIn: clipData && clipData.fadeIn ? clipData.fadeIn : 0
    readonly property real _fadeOut: clipData && clipData.fadeOut ? clipData.fadeOut : 0
    // The body's place and width on the row from the clip's times.
    readonly property real _bodyX: _start * _pxPerSecond + _ring + followOffsetX
    readonly property real _bodyWidth: Math.max(Theme.clipMinWidth, _duration * _pxPerSecond - 2 * _ring)
    // 1 video, 2 image, 0 anything else.
    readonly property int _kindCode: {
        const kind = clipData ? clipData.kind : ""
        return kind === "video" ? 1 : (kind === "image" ? 2 : 0)
    }
    // The waveform's file, read from clipData only while it shows and held as a script value; the
    // filmstrip takes clipData itself. A string property would make a new string for the script
    // engine at each write and read, and a scroll that hands rows to other clips would set off the
    // engine's collections (a pause of a frame or more) every few steps.
    readonly property var _path: _waveformShown && clipData ? (clipData.path || "") : ""
    readonly property bool _bandShown: trackType === "video" || trackType === "audio" || trackType === "shape"
    readonly property bool _titleShown: trackType === "text" || trackType === "subtitle"
    readonly property bool _waveformShown: trackType === "audio" || (trackType === "video" && showWaveform)
    readonly property bool _picturesTrack: trackType === "video" || trackType === "shape"
    readonly property bool _filmstripShown: !showWaveform && (_picturesTrack || _kindCode === 2) && !!clipData
                                            && clipData.hasFilmstrip === true
    readonly property string _effectsText: clipEffects.map(effect => effect && effect.label ? String(effect.label)
                                                                                          : qsTr("Effect")).join(" · ")
    readonly property string _titleText: {
        if (!_titleShown || !clipData)
            return ""
        const name = String(clipData.name || "")
        if (trackType === "subtitle")
            return name !== "" ? name : qsTr("Subtitles")
        const content = String(clipData.textContent || "")
        return content !== "" ? content : name
    }

    // Off screen (with the 24 px its handles reach past the body) the item hides, so that it costs the
    // frame nothing; it stays shown while one of its handlers holds the pointer, which a hidden item
    // would lose. Judged from where the model puts the body, which a move drag leaves behind.
    readonly property bool _onScreen: !parked && (!geometry || geometry.spanInView(_bodyX - 24, _bodyWidth + 48))
    visible: _onScreen || clipMouse.pressed || leftTrimHandle.zone.pressed || rightTrimHandle.zone.pressed
             || _fadeDotPressed

    y: _ring
    width: _bodyWidth
    height: Math.max(0, (trackRow ? trackRow.height : 0) - 2 * _ring)

    // The move drag places the item freely; from its end on the model does again.
    Binding {
        target: clipItem
        property: "x"
        when: !clipMouse.drag.active || clipItem.gestureStopped
        value: clipItem._bodyX
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: clipItem
        property: "y"
        when: !clipMouse.drag.active || clipItem.gestureStopped
        value: clipItem._ring
        restoreMode: Binding.RestoreNone
    }

    // Set by cancelGesture until the press ends: the areas holding the pointer let its further way and
    // its release go by.
    property bool gestureStopped: false

    // Stops the move, trim or fade drag in progress as a cancel of the pointer does: a move lands
    // nowhere and the item goes back to its clip; a trim or fade drag puts the clip back.
    function cancelGesture() {
        if (gestureStopped)
            return
        gestureStopped = true
        if (clipMouse.pressed)
            clipMouse.endMove()
        else
            EditorState.cancelPreviewDrag()
    }

    // The item holds the pointer for a gesture (true), or the press has ended (false).
    function holdGesture(held: bool) {
        if (!held)
            gestureStopped = false
        if (!dragState)
            return
        if (held)
            dragState.gestureItem = clipItem
        else if (dragState.gestureItem === clipItem)
            dragState.gestureItem = null
    }

    function openContextMenu() {
        contextMenuPart.active = true
        const menu = contextMenuPart.item as ClipContextMenu
        menu.popup()
    }

    function applyTrimCursor() {
        EditorState.setTimelineTrimCursor(trimCursorSide, trimCursorHeight)
    }

    // Track under the item's centre, in the column of rows; -1 over a gap or outside every row.
    function _trackUnderCentre() {
        if (!geometry || !timelineColumn)
            return -1
        const centre = mapToItem(timelineColumn, width / 2, height / 2)
        return geometry.trackIndexAtY(centre.y)
    }

    // Whether a point of clipMouse takes a press: inside it, and off the end strips of the clips drawn
    // beneath this one.
    function _bodyHolds(point: point): bool {
        if (point.x < 0 || point.y < 0 || point.x >= clipMouse.width || point.y >= clipMouse.height)
            return false
        if (!geometry || clipIndex <= 0 || clipMouse.drag.active)
            return true
        const model = geometry.trackModel.clipModel(trackIndex)
        const seconds = (x + clipMouse.x + point.x) / _pxPerSecond
        return !model || !model.endBeneath(clipIndex, seconds, clipMouse.anchors.leftMargin / _pxPerSecond)
    }

    // Followers and landing outline from the item's current position, only while this clip moves.
    function updateMovePreview() {
        if (!clipMouse.moving || !dragState)
            return
        dragState.updateMoveFollow(x - clipMouse.moveOriginX)
        const desiredStart = Math.max(0, (x - _ring) / _pxPerSecond)
        const target = _trackUnderCentre()
        dragState.showLandingPreview(target >= 0 ? target : trackIndex, desiredStart, _duration)
    }

    // Only a move asks for the preview, not every zoom or scroll step that moves the item.
    Connections {
        target: clipItem
        enabled: clipMouse.moving
        function onXChanged() { clipItem.updateMovePreview() }
        function onYChanged() { clipItem.updateMovePreview() }
    }
    onTrimCursorSideChanged: applyTrimCursor()
    onTrimCursorHeightChanged: {
        if (trimCursorSide !== 0)
            applyTrimCursor()
    }
    Component.onDestruction: {
        if (trimCursorSide !== 0)
            EditorState.setTimelineTrimCursor(0, 0)
    }

    Rectangle {
        id: clipBackground
        objectName: "clipBackground"
        anchors.fill: parent
        radius: Theme.radiusSm
        // Unsmoothed, the body is one opaque shape that the renderer draws with the row's others;
        // smoothed, it would be drawn translucent, clip by clip, which costs a software renderer a
        // tenth of the frame or more.
        antialiasing: false
        // Everything inside stays within the body, except texts too tall for their place; a clip
        // would keep the clip's pictures, band and names from being drawn together with the other
        // clips', so the body clips only then.
        clip: (_band !== null && _band.implicitHeight > _band.height) || (_title !== null && _title.implicitHeight > height)
        readonly property Item _band: bandPart.item as Item
        readonly property Item _title: titlePart.item as Item

        readonly property color baseColor: clipItem.geometry
                                           ? clipItem.geometry.clipColor(clipItem.trackType === "shape" ? "graphic" : clipItem.trackType)
                                           : Theme.clipVideoPlaceholder
        color: clipMouse.containsMouse ? Qt.lighter(baseColor, 1.15) : baseColor
        border.width: clipItem.effectDropTarget ? Theme.borderWidthFocus : (clipItem.selected ? Theme.clipSelectionRingWidth : 0)
        border.color: clipItem.effectDropTarget ? Theme.clipEffect : Theme.primary

        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
        Behavior on border.width {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }

        // The body's parts exist only while the clip shows them: a row of a few hundred clips makes
        // and drops items at every zoom and scroll step, and each part it need not make is saved
        // there.
        LazyItem {
            active: clipItem._filmstripShown
            ClipFilmstrip {
                objectName: "clipFilmstrip"
                anchors.fill: parent
                anchors.topMargin: clipItem._bandShown ? clipItem.headerBandHeight : 0
                clip: clipItem.clipData
                frameCount: clipItem._kindCode === 2 ? 1 : 8
                worldX: clipItem.x
                viewX: clipItem._viewX
                viewW: clipItem._viewW
            }
        }

        LazyItem {
            id: titlePart
            active: clipItem._titleShown
            Column {
                objectName: "titleColumn"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Math.min(Theme.spacingLg, parent.width / 4)
                anchors.rightMargin: Math.min(Theme.spacingLg, parent.width / 4)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1

                Text {
                    objectName: "titleText"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    text: clipItem._titleText
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    color: Theme.onMedia
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.floor(Theme.fontSizeXs)
                }
                // Made while the clip has effects.
                LazyItem {
                    active: clipItem.clipEffects.length > 0
                    Text {
                        objectName: "titleEffectsText"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        text: clipItem._effectsText
                        textFormat: Text.PlainText
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        color: Theme.panelSecondaryForeground
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.floor(Theme.fontSizeTiny)
                    }
                }
            }
        }

        // The on-screen slice of the waveform.
        LazyItem {
            active: clipItem._waveformShown
            ClipWaveform {
                objectName: "waveformHost"
                anchors.fill: parent
                anchors.topMargin: clipItem.headerBandHeight
                shown: true
                path: clipItem._path
                inPoint: clipItem.clipData && clipItem.clipData.inPoint ? clipItem.clipData.inPoint : 0
                outPoint: clipItem.clipData && clipItem.clipData.outPoint ? clipItem.clipData.outPoint : 0
                clipX: clipItem.x
                viewX: clipItem._viewX
                viewW: clipItem._viewW
            }
        }

        LazyItem {
            id: bandPart
            active: clipItem._bandShown
            Rectangle {
                objectName: "headerBand"
                anchors.left: parent.left
                anchors.right: parent.right
                height: clipItem.headerBandHeight
                // What its texts need.
                implicitHeight: bandTexts.implicitHeight
                // The scrim over the body, as one opaque colour so that the bands of a row are drawn
                // together; over a selection ring or drop outline it stays a scrim that lets them show.
                color: clipBackground.border.width > 0 ? Theme.scrimColor : Qt.tint(clipBackground.color, Theme.scrimColor)
                z: 1

                Column {
                    id: bandTexts
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1

                    Text {
                        objectName: "nameText"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        text: clipItem.clipData ? String(clipItem.clipData.name || "") : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        color: Theme.onMedia
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.floor(Theme.fontSizeTiny)
                    }
                    // Made while the clip has effects.
                    LazyItem {
                        active: clipItem.clipEffects.length > 0
                        Text {
                            objectName: "effectsText"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            text: clipItem._effectsText
                            textFormat: Text.PlainText
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            color: Theme.panelSecondaryForeground
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.floor(Theme.fontSizeTiny)
                        }
                    }
                }
            }
        }

        // Fade ramps: each exactly as wide as its fade.
        LazyItem {
            active: clipItem._fadeIn > 0
            ClipFadeRamp {
                objectName: "fadeInCanvas"
                z: 2
                x: 0
                width: Math.min(parent.width, clipItem._fadeIn * clipItem._pxPerSecond)
                height: parent.height
                fadeIn: true
            }
        }
        LazyItem {
            active: clipItem._fadeOut > 0
            ClipFadeRamp {
                objectName: "fadeOutCanvas"
                z: 2
                x: parent.width - width
                width: Math.min(parent.width, clipItem._fadeOut * clipItem._pxPerSecond)
                height: parent.height
                fadeIn: false
            }
        }

        LazyItem {
            active: clipItem.effectDropTarget
            Rectangle {
                objectName: "effectDropTint"
                anchors.fill: parent
                z: 4
                color: Qt.rgba(Theme.clipEffect.r, Theme.clipEffect.g, Theme.clipEffect.b, 0.28)
            }
        }
    }

    // Selection, context menu and the move drag; the 14 px end strips belong to the trim zones.
    MouseArea {
        id: clipMouse
        objectName: "clipMouse"
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        z: 2
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        enabled: !leftTrimHandle.zone.pressed && !rightTrimHandle.zone.pressed && !clipItem._fadeDotPressed
        cursorShape: drag.active ? Qt.ClosedHandCursor
                                 : (leftTrimHandle.zone.containsMouse || rightTrimHandle.zone.containsMouse
                                    || clipItem._fadeDotHovered) ? Qt.BlankCursor : Qt.OpenHandCursor

        property int originTrack: clipItem.trackIndex
        property int originClip: clipItem.clipIndex
        property real moveOriginX: 0
        property bool didDrag: false
        property bool moving: false

        // Where this clip covers the end strip of a clip beneath it (an overlap), that end keeps its trim.
        containmentMask: QtObject {
            function contains(point: point): bool {
                return clipItem._bodyHolds(point)
            }
        }

        drag.target: clipItem.gestureStopped ? null : clipItem
        drag.threshold: 8
        drag.minimumX: Theme.clipSelectionRingWidth
        drag.minimumY: -Math.max(clipItem.trackRow ? clipItem.trackRow.height : 0,
                                 clipItem.geometry ? clipItem.geometry.totalTracksHeight() : 0)
        drag.maximumY: Math.max(2 * (clipItem.trackRow ? clipItem.trackRow.height : 0),
                                clipItem.geometry ? clipItem.geometry.totalTracksHeight() : 0)

        onPressed: (mouse) => {
            originTrack = clipItem.trackIndex
            originClip = clipItem.clipIndex
            moveOriginX = clipItem._start * clipItem._pxPerSecond + clipItem._ring
            didDrag = false
            moving = false
            if (mouse.button === Qt.RightButton) {
                if (!clipItem.selected)
                    EditorState.selectClip(clipItem.trackIndex, clipItem.clipIndex)
                clipItem.openContextMenu()
                return
            }
            clipItem.holdGesture(true)
            if (mouse.modifiers & Qt.ShiftModifier)
                EditorState.addToSelection(clipItem.trackIndex, clipItem.clipIndex)
            else
                EditorState.selectClip(clipItem.trackIndex, clipItem.clipIndex)
        }

        onPositionChanged: (mouse) => {
            if (!drag.active || !clipItem.dragState || clipItem.gestureStopped)
                return
            didDrag = true
            if (!moving) {
                moving = true
                clipItem.dragState.beginMoveFollow(originTrack, originClip)
            }
            clipItem.dragState.updateMoveFollow(clipItem.x - moveOriginX)
        }

        // The move's followers and outline go; no controller call.
        function endMove() {
            didDrag = false
            moving = false
            if (!clipItem.dragState)
                return
            clipItem.dragState.clearMoveFollow()
            clipItem.dragState.clearLandingPreview()
        }

        onReleased: (mouse) => {
            const stopped = clipItem.gestureStopped
            clipItem.holdGesture(false)
            if (stopped)
                return
            const moved = drag.active || didDrag
            didDrag = false
            moving = false
            if (!clipItem.dragState)
                return
            clipItem.dragState.clearMoveFollow()
            clipItem.dragState.clearLandingPreview()
            if (!moved)
                return
            const newStart = (clipItem.x - clipItem._ring) / clipItem._pxPerSecond
            const target = clipItem._trackUnderCentre()
            clipItem.y = clipItem._ring
            if (target >= 0 && target !== originTrack)
                EditorState.moveClipToTrack(originTrack, originClip, target, newStart)
            else
                EditorState.moveClip(originTrack, originClip, newStart)
        }

        onCanceled: {
            clipItem.holdGesture(false)
            endMove()
        }

        // The context menu, made at the first right press: a menu per clip item would cost every
        // item its entries.
        LazyItem {
            id: contextMenuPart
            active: false
            ClipContextMenu {
                objectName: "clipContextMenu"
                trackType: clipItem.trackType
                linked: clipItem.clipData !== undefined && clipItem.clipData.linked === true
            }
        }
    }

    ClipTrimHandle {
        id: leftTrimHandle
        objectName: "leftTrimHandle"
        zoneName: "leftTrimMouse"
        clipItem: clipItem
        body: clipBackground
        leftEnd: true
        anchors.left: clipBackground.left
    }
    ClipTrimHandle {
        id: rightTrimHandle
        objectName: "rightTrimHandle"
        zoneName: "rightTrimMouse"
        clipItem: clipItem
        body: clipBackground
        leftEnd: false
        anchors.right: clipBackground.right
    }

    // Parts that most clips do not show are made only while they show; Select all makes those of the
    // clips in view after the frame that shows the selection.
    LazyItem {
        id: fadeInPart
        deferInBulk: true
        active: clipItem.timelineFadeHandles && clipItem.selected && (clipItem.partsInView || clipItem._fadeDotPressed)
        ClipFadeDot {
            objectName: "fadeInHandle"
            zoneName: "fadeInMouse"
            owner: clipItem
            fadeIn: true
        }
    }
    LazyItem {
        id: fadeOutPart
        deferInBulk: true
        active: clipItem.timelineFadeHandles && clipItem.selected && (clipItem.partsInView || clipItem._fadeDotPressed)
        ClipFadeDot {
            objectName: "fadeOutHandle"
            zoneName: "fadeOutMouse"
            owner: clipItem
            fadeIn: false
        }
    }
}
