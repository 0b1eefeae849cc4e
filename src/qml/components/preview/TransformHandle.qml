pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ornik

// One clip's box on the transform overlay: frame, vector text of a plain text clip, and for the selected
// clip four corner grips and a rotation knob. Geometry is in canvas pixels, scaled by sx and sy.
Item {
    id: handle

    required property var modelData
    // The TransformOverlay that owns this box (its coordinates), and the state it shares with its boxes.
    property Item overlay
    property TransformOverlayState overlayState

    readonly property string clipKey: modelData.track + ":" + modelData.clip
    readonly property bool selected: EditorState.selectedTrack === modelData.track
                                     && EditorState.selectedClip === modelData.clip
    readonly property bool isText: modelData.kind === "text"
    readonly property bool editing: overlayState !== null && overlayState.editingKey === clipKey
    property bool openAsPlaceholder: false

    // A text clip's map as it is now, for its style and text; other boxes need none (a clip's map holds
    // all its keys, a long list to build on every change).
    readonly property var liveClip: {
        EditorState.tracksRevision
        return isText ? EditorState.clipAt(modelData.track, modelData.clip) : null
    }
    readonly property var liveStyle: {
        const style = liveClip ? liveClip.textStyle : undefined
        return style && Object.keys(style).length > 0 ? style : null
    }
    readonly property string liveText: liveClip && liveClip.textContent ? liveClip.textContent : ""
    readonly property bool plainStyle: liveStyle === null
                                       || ((!liveStyle.accent || liveStyle.accent.rule === "none")
                                           && (!liveStyle.wordHighlight || !liveStyle.wordHighlight.enabled)
                                           && !liveStyle.underlineEnabled
                                           && !(liveStyle.outlineWidth > 0)
                                           && !liveStyle.shadowEnabled && !liveStyle.glowEnabled)

    readonly property real canvasW: Math.max(1, modelData.canvasWidth || 0)
    readonly property real canvasH: Math.max(1, modelData.canvasHeight || 0)
    readonly property real sx: (overlay ? overlay.width : 0) / canvasW
    readonly property real sy: (overlay ? overlay.height : 0) / canvasH

    property real liveX: -1e12
    property real liveY: -1e12
    property real liveW: -1
    property real liveH: -1
    property real liveRotation: 1e9
    readonly property real layoutX: liveX > -1e11 ? liveX : modelData.x
    readonly property real layoutY: liveY > -1e11 ? liveY : modelData.y
    readonly property real layoutW: liveW >= 0 ? liveW : modelData.width
    readonly property real layoutH: liveH >= 0 ? liveH : modelData.height
    readonly property real centerX: (layoutX + layoutW * 0.5) * sx
    readonly property real centerY: (layoutY + layoutH * 0.5) * sy

    property real dragStartX: 0
    property real dragStartY: 0
    property real dragStartW: 1
    property real dragStartH: 1
    property int dragStartPixelSize: 64

    x: layoutX * sx
    y: layoutY * sy
    width: Math.max(24, layoutW * sx)
    height: Math.max(24, layoutH * sy)
    rotation: liveRotation < 1e8 ? liveRotation : modelData.rotation
    transformOrigin: Item.Center
    z: editing ? 1000 : -modelData.track
    // Asks for the keys while selected and not editing (_askForKeys), never from a text input that has
    // them: the boxes are made anew on every project change, so typing in an inspector field would
    // otherwise lose its focus to the box after the first key.
    readonly property bool _wantsKeys: selected && !editing

    function _askForKeys() {
        if (!_wantsKeys)
            focus = false
        else if (!KeyboardFocus.takesTyping(Window.activeFocusItem))
            focus = true
    }

    on_WantsKeysChanged: _askForKeys()

    // Keys that nobody holds any more (a text input was left) come back to the selected box.
    Connections {
        target: handle.Window.window
        function onActiveFocusItemChanged() {
            const window = handle.Window.window
            if (handle._wantsKeys && !handle.activeFocus && window && window.activeFocusItem === window.contentItem)
                handle.focus = true
        }
    }

    // A scene position brought into canvas pixels.
    function canvasPoint(scenePosition) {
        const p = overlay.mapFromItem(null, scenePosition.x, scenePosition.y)
        return Qt.point(p.x / Math.max(1e-9, sx), p.y / Math.max(1e-9, sy))
    }

    function beginGesture() {
        overlayState.interacting = true
        EditorState.selectClip(modelData.track, modelData.clip)
        EditorState.beginPreviewDrag()
    }

    Keys.onPressed: function(event) {
        if (!selected || editing)
            return
        const step = (event.modifiers & Qt.ShiftModifier) ? 10 : 1
        let dx = 0
        let dy = 0
        if (event.key === Qt.Key_Left) dx = -step
        else if (event.key === Qt.Key_Right) dx = step
        else if (event.key === Qt.Key_Up) dy = -step
        else if (event.key === Qt.Key_Down) dy = step
        else return
        event.accepted = true
        EditorState.beginPreviewDrag()
        EditorState.previewSetClipPosition(modelData.track, modelData.clip, modelData.x + dx, modelData.y + dy)
        EditorState.commitPreviewDrag()
    }

    // Stands in for the title's box while the composed frame leaves the title out: while it is edited,
    // or selected with a style the vector text shows in full. Other titles keep their box in the frame.
    Rectangle {
        objectName: "textBoxBackground"
        anchors.fill: parent
        visible: handle.isText && ((handle.selected && handle.plainStyle) || handle.editing)
                 && handle.liveStyle !== null && handle.liveStyle.boxEnabled === true
        color: handle.liveStyle && handle.liveStyle.boxColor !== undefined ? handle.liveStyle.boxColor : "transparent"
        radius: handle.liveStyle && handle.liveStyle.boxRadius !== undefined ? handle.liveStyle.boxRadius * handle.sy : 0
    }

    VectorText {
        id: vectorText
        objectName: "vectorText"
        anchors.fill: parent
        visible: handle.isText && handle.selected && !handle.editing && handle.plainStyle
        text: handle.liveText
        textStyle: handle.liveStyle
        styleScale: handle.sy
    }

    Rectangle {
        objectName: "handleFrame"
        anchors.fill: parent
        color: "transparent"
        border.width: handle.selected || handle.editing ? Theme.borderWidthFocus : Theme.borderWidth
        border.color: handle.selected ? Theme.primary : Theme.guideStrong
        radius: Theme.radiusXs
        Behavior on border.width { NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing } }
        Behavior on border.color { ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing } }
    }

    // The in-place editor: canvas content styled like the rendered text, so a plain Basic TextArea
    // that takes its look from the (hidden) vector text.
    Basic.TextArea {
        id: editor
        objectName: "textEditor"
        anchors.fill: parent
        visible: handle.editing
        enabled: handle.editing
        background: null
        renderType: Text.NativeRendering
        textFormat: TextEdit.PlainText
        selectByMouse: true
        topPadding: vectorText.padding
        bottomPadding: vectorText.padding
        leftPadding: vectorText.padding
        rightPadding: vectorText.padding
        color: vectorText.color
        font: vectorText.font
        wrapMode: vectorText.wrapMode === Text.NoWrap ? TextEdit.NoWrap : TextEdit.WordWrap
        horizontalAlignment: vectorText.horizontalAlignment
        verticalAlignment: vectorText.verticalAlignment

        onTextChanged: {
            if (handle.editing)
                EditorState.previewSetClipTextContent(handle.modelData.track, handle.modelData.clip, text)
        }
        onActiveFocusChanged: {
            if (!activeFocus && handle.editing)
                handle.commitEdit()
        }
        // Escape belongs to the editor while it has the focus, ahead of the window's shortcut.
        Keys.onShortcutOverride: function(event) {
            if (event.key === Qt.Key_Escape)
                event.accepted = true
        }
        Keys.onEscapePressed: function(event) {
            event.accepted = true
            handle.cancelEdit()
        }
    }

    function enterEdit() {
        if (!overlayState || editing)
            return
        const track = modelData.track
        const clip = modelData.clip
        overlayState.editingKey = clipKey
        overlayState.interacting = true
        EditorState.selectClip(track, clip)
        EditorState.beginTextEdit(track, clip)
        const info = EditorState.clipAt(track, clip)
        if (openAsPlaceholder) {
            editor.text = ""
            EditorState.previewSetClipTextContent(track, clip, "")
            openAsPlaceholder = false
        } else {
            editor.text = info && info.textContent ? info.textContent : ""
        }
        editor.forceActiveFocus()
        editor.selectAll()
    }

    function commitEdit() {
        if (!editing)
            return
        EditorState.commitTextEdit(modelData.track, modelData.clip, editor.text)
        finishEdit()
    }

    function cancelEdit() {
        if (!editing)
            return
        EditorState.cancelPreviewDrag()
        finishEdit()
    }

    function finishEdit() {
        overlayState.editingKey = ""
        EditorState.endTextEdit()
        overlayState.interacting = false
        Qt.callLater(overlayState.refreshOverlay)
    }

    // Opens the editor of a newly added text clip once this box is the one the overlay waits for.
    function claimPendingEdit() {
        if (!overlayState || !isText || editing || overlayState.pendingEditKey !== clipKey)
            return
        overlayState.pendingEditKey = ""
        openAsPlaceholder = true
        Qt.callLater(enterEdit)
    }

    Connections {
        target: handle.overlayState
        function onPendingEditKeyChanged() { handle.claimPendingEdit() }
    }

    Connections {
        target: EditorState
        enabled: handle.editing
        // Text written from elsewhere reaches the editor unless the user is typing in it.
        function onSelectedClipDataChanged() {
            if (!handle.editing || editor.activeFocus)
                return
            const info = EditorState.clipAt(handle.modelData.track, handle.modelData.clip)
            const text = info && info.textContent ? info.textContent : ""
            if (text !== editor.text)
                editor.text = text
        }
    }

    Component.onCompleted: {
        _askForKeys()
        claimPendingEdit()
    }

    TapHandler {
        enabled: !handle.editing
        // Overlapping boxes all see the press; only the topmost one takes the tap.
        onTapped: function(eventPoint) {
            const p = handle.mapToItem(handle.overlay, eventPoint.position.x, eventPoint.position.y)
            if (handle.overlayState.pressClosedEdit || handle.overlayState.topHandleAt(p.x, p.y) !== handle)
                return
            // A selecting tap rebuilds the boxes, so the second tap of a double tap lands on a new
            // handle: the overlay remembers the last tap across rebuilds.
            if (handle.isText && handle.overlayState.isSecondTap(handle.clipKey)) {
                handle.enterEdit()
                return
            }
            EditorState.selectClip(handle.modelData.track, handle.modelData.clip)
        }
    }

    DragHandler {
        id: moveDrag
        target: null
        enabled: !handle.editing
        cursorShape: active ? Qt.SizeAllCursor : Qt.ArrowCursor
        onActiveChanged: {
            if (active) {
                handle.dragStartX = handle.modelData.x
                handle.dragStartY = handle.modelData.y
                handle.liveX = handle.dragStartX
                handle.liveY = handle.dragStartY
                handle.beginGesture()
            } else {
                handle.liveX = -1e12
                handle.liveY = -1e12
                handle.overlayState.endInteraction()
            }
        }
        // The pointer's way since the press, measured on the unturned overlay: the box's own axes
        // turn with the clip and would turn the move with it.
        onCentroidChanged: {
            if (!active)
                return
            const now = handle.canvasPoint(centroid.scenePosition)
            const start = handle.canvasPoint(centroid.scenePressPosition)
            const x = handle.dragStartX + now.x - start.x
            const y = handle.dragStartY + now.y - start.y
            handle.liveX = x
            handle.liveY = y
            EditorState.previewSetClipPosition(handle.modelData.track, handle.modelData.clip, x, y)
        }
    }

    Repeater {
        model: handle.selected && !handle.editing ? 4 : 0
        delegate: Rectangle {
            id: corner
            required property int index
            readonly property int sxSign: index === 0 || index === 2 ? -1 : 1
            readonly property int sySign: index === 0 || index === 1 ? -1 : 1
            objectName: "cornerGrip" + index
            width: 12
            height: 12
            radius: 2
            color: Theme.primary
            border.width: 1
            border.color: Theme.onMedia
            x: (sxSign < 0 ? 0 : handle.width) - 6
            y: (sySign < 0 ? 0 : handle.height) - 6

            DragHandler {
                id: cornerDrag
                target: null
                cursorShape: corner.sxSign * corner.sySign < 0 ? Qt.SizeBDiagCursor : Qt.SizeFDiagCursor
                onActiveChanged: {
                    if (active) {
                        handle.dragStartX = handle.layoutX
                        handle.dragStartY = handle.layoutY
                        handle.dragStartW = handle.layoutW
                        handle.dragStartH = handle.layoutH
                        handle.dragStartPixelSize = handle.modelData.pixelSize > 0 ? handle.modelData.pixelSize : 64
                        handle.liveX = handle.dragStartX
                        handle.liveY = handle.dragStartY
                        handle.liveW = handle.dragStartW
                        handle.liveH = handle.dragStartH
                        handle.beginGesture()
                    } else {
                        handle.liveX = -1e12
                        handle.liveY = -1e12
                        handle.liveW = -1
                        handle.liveH = -1
                        handle.overlayState.endInteraction()
                    }
                }
                onCentroidChanged: {
                    if (active)
                        handle.resizeTo(corner.index, handle.canvasPoint(centroid.scenePosition))
                }
            }
        }
    }

    // One pointer move of a corner grip, `p` in canvas pixels.
    function resizeTo(index, p) {
        const right = dragStartX + dragStartW
        const bottom = dragStartY + dragStartH
        let x = dragStartX
        let y = dragStartY
        let w = dragStartW
        let h = dragStartH
        if (index === 0 || index === 2) {
            x = Math.min(p.x, right - 1)
            w = right - x
        } else {
            w = Math.max(1, p.x - dragStartX)
        }
        if (index === 0 || index === 1) {
            y = Math.min(p.y, bottom - 1)
            h = bottom - y
        } else {
            h = Math.max(1, p.y - dragStartY)
        }
        liveX = x
        liveY = y
        liveW = w
        liveH = h
        if (isText) {
            const pixelSize = Math.round(dragStartPixelSize * h / Math.max(1, dragStartH))
            EditorState.previewSetTextRect(modelData.track, modelData.clip, x, y, w, h, pixelSize)
        } else {
            EditorState.previewSetClipRect(modelData.track, modelData.clip, x, y, w, h)
        }
    }

    // One pointer move of the rotation knob, `p` in overlay coordinates.
    function rotateTo(p) {
        const degrees = Math.atan2(p.y - centerY, p.x - centerX) * 180 / Math.PI + 90
        liveRotation = degrees
        EditorState.previewSetClipRotation(modelData.track, modelData.clip, degrees)
    }

    Item {
        id: knob
        objectName: "rotationKnob"
        width: 14
        height: 14
        x: handle.width / 2 - 7
        y: -28
        visible: handle.selected && !handle.editing

        Rectangle {
            width: 1
            height: 16
            color: Theme.primary
            x: (knob.width - width) / 2
            y: knob.height
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.primary
            border.width: 1
            border.color: Theme.onMedia
        }

        DragHandler {
            id: rotateDrag
            target: null
            enabled: knob.visible
            cursorShape: Qt.CrossCursor
            onActiveChanged: {
                if (active) {
                    handle.liveRotation = handle.modelData.rotation
                    handle.beginGesture()
                } else {
                    handle.liveRotation = 1e9
                    handle.overlayState.endInteraction()
                }
            }
            onCentroidChanged: {
                if (active) {
                    const s = centroid.scenePosition
                    handle.rotateTo(handle.overlay.mapFromItem(null, s.x, s.y))
                }
            }
        }
    }
}
