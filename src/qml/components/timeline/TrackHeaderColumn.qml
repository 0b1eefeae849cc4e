pragma ComponentBehavior: Bound

import QtQuick
import Ornik

// The column of track headers left of the track rows, scrolled with them: per track a reorder grip, the
// name, the toggles its type has, the type icon, a context menu and a wheel that resizes the row. Header
// i spans its row and the gap below it, so its controls sit on the row's centre. Every change goes to
// the controller; the column keeps only the reorder drag and the pending deletion.
Item {
    id: root

    // The controller's track maps, as the panel mirrors them; index 0 is the top row.
    property var tracks: []
    // The panel's tracks by rows, when the column sits beside its rows: the headers then read each
    // track's display values there instead of keeping a second model of the same tracks.
    property TimelineTrackModel trackModel: null
    // Vertical scroll of the track area, in content pixels.
    property real contentY: 0
    // Source and live target of the reorder drag; -1 while none runs.
    property int draggingTrackFrom: -1
    property int draggingTrackTo: -1
    // Track whose deletion awaits confirmation; -1 while none.
    property int pendingDeleteTrack: -1

    // The tracks' display values by rows. Indexing `tracks` converts a whole track with all its clips
    // to script values, and every header and row position would do that for each track on each edit.
    TimelineTrackModel {
        id: ownRows
        // Fed only while the column has no panel's rows to read.
        tracks: root.trackModel ? [] : root.tracks
        // The clip models hold only the clips at 0 s: the headers read the tracks' own values.
        clipWindow: Qt.point(0, 0)
    }
    readonly property TimelineTrackModel _rows: trackModel ? trackModel : ownRows

    readonly property int _trackCount: _rows.count

    // The display values of track `index` (type, muted, hidden, showWaveform, heightScale, clipCount),
    // read again on every new track list.
    function trackValues(index) {
        return _rows.revision >= 0 ? _rows.trackAt(index) : ({})
    }

    clip: true

    // Base row heights by type; any other type gets the text height. Must equal the panel's.
    readonly property var _baseHeights: ({
        video: Theme.trackHeightVideo,
        audio: Theme.trackHeightAudio,
        shape: Theme.trackHeightShape,
        subtitle: Theme.trackHeightSubtitle,
    })
    readonly property var _typeIcons: ({
        video: Theme.icons.video,
        audio: Theme.icons.music,
        text: Theme.icons.type,
        subtitle: Theme.icons.messageSquare,
        shape: Theme.icons.shapes,
    })
    readonly property var _typeLabels: ({
        video: qsTr("Video"),
        audio: qsTr("Audio"),
        text: qsTr("Text"),
        subtitle: qsTr("Subtitle"),
        shape: qsTr("Shape"),
    })

    function _known(table, type) {
        return typeof type === "string" && Object.keys(table).indexOf(type) >= 0
    }

    function trackBaseHeight(type) {
        return _known(_baseHeights, type) ? _baseHeights[type] : Theme.trackHeightText
    }

    // Whole-pixel row height, never below 20; an index outside the list gives the video height.
    function trackHeight(index) {
        if (index < 0 || index >= _trackCount)
            return Theme.trackHeightVideo
        const track = trackValues(index)
        const scale = track.heightScale > 0 ? track.heightScale : 1
        return Math.round(Math.max(20, trackBaseHeight(track.type) * scale))
    }

    // Top of row `index` in the unscrolled stack of rows.
    function trackRowTop(index) {
        let top = 0
        for (let i = 0; i < Math.min(index, _trackCount); ++i)
            top += trackHeight(i) + Theme.trackGap
        return top
    }

    function trackTypeIcon(type) {
        return _known(_typeIcons, type) ? _typeIcons[type] : Theme.icons.video
    }

    function trackTypeLabel(type) {
        return _known(_typeLabels, type) ? _typeLabels[type] : qsTr("Video")
    }

    // Target of a reorder drag at `y` of the unscrolled stack: the target changes at row midpoints;
    // above the first row 0, below the last the last index; -1 without tracks.
    function trackMoveTargetAtY(y) {
        if (_trackCount === 0)
            return -1
        let top = 0
        for (let i = 0; i < _trackCount; ++i) {
            const height = trackHeight(i)
            if (y < top + height / 2)
                return i
            top += height + Theme.trackGap
        }
        return _trackCount - 1
    }

    function clearTrackDrag() {
        draggingTrackFrom = -1
        draggingTrackTo = -1
    }

    function _clipCountOf(index) {
        if (index < 0 || index >= _trackCount)
            return 0
        return trackValues(index).clipCount || 0
    }

    // What a pending deletion was confirmed against: the track count, the track's type and clip ids.
    function _deletionTarget(index) {
        const track = tracks[index] || {}
        return { count: _trackCount, type: track.type, clipIds: (track.clips || []).map(clip => clip.id) }
    }

    function _sameDeletionTarget(a, b) {
        return a.count === b.count && a.type === b.type && a.clipIds.length === b.clipIds.length
            && a.clipIds.every((id, i) => id === b.clipIds[i])
    }

    // A list that changed under the open dialog (a job inserting a track, say) may have moved another
    // track to the pending index: the question no longer holds, so it is withdrawn.
    onTracksChanged: {
        if (confirmDeleteTrack._target !== null
                && !_sameDeletionTarget(confirmDeleteTrack._target, _deletionTarget(pendingDeleteTrack)))
            confirmDeleteTrack.reject()
    }

    Repeater {
        id: headerRepeater
        model: root._trackCount

        delegate: Item {
            id: trackLabelRow

            required property int index
            readonly property var track: root.trackValues(index)
            readonly property string trackType: typeof track.type === "string" ? track.type : ""
            readonly property bool trackMuted: track.muted === true
            readonly property bool trackHidden: track.hidden === true
            readonly property bool trackWaveform: track.showWaveform === true
            readonly property real trackRowHeight: root.trackHeight(index)
            readonly property bool isLastRow: index === root._trackCount - 1
            // Controls centre on the track row, not on the row plus the gap below it.
            readonly property real controlsCentreOffset: isLastRow ? 0 : -Theme.trackGap / 2

            objectName: "trackLabelRow_" + index
            y: root.trackRowTop(index) - root.contentY
            width: Theme.trackLabelsWidth
            height: trackRowHeight + (isLastRow ? 0 : Theme.trackGap)
            opacity: root.draggingTrackFrom === index ? 0.45 : 1

            Rectangle {
                objectName: "rightBorder"
                x: parent.width - width
                width: 1
                height: trackLabelRow.trackRowHeight
                color: Theme.panelBorder
            }

            IconGlyph {
                id: grip
                objectName: "grip"
                x: Theme.spacingLg
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: trackLabelRow.controlsCentreOffset
                glyph: Theme.icons.gripVertical
                iconSize: Theme.iconSizeMd
                iconColor: trackDragMouse.containsMouse || root.draggingTrackFrom === trackLabelRow.index
                           ? Theme.panelForeground : Theme.mutedForeground

                MouseArea {
                    id: trackDragMouse
                    objectName: "trackDragMouse"
                    anchors.fill: parent
                    anchors.margins: -4
                    acceptedButtons: Qt.LeftButton
                    hoverEnabled: true
                    preventStealing: true
                    cursorShape: Qt.SizeAllCursor

                    onPressed: {
                        root.draggingTrackFrom = trackLabelRow.index
                        root.draggingTrackTo = trackLabelRow.index
                    }
                    onPositionChanged: (mouse) => {
                        if (root.draggingTrackFrom < 0)
                            return
                        const inColumn = mapToItem(root, mouse.x, mouse.y)
                        root.draggingTrackTo = root.trackMoveTargetAtY(inColumn.y + root.contentY)
                    }
                    onReleased: {
                        const from = root.draggingTrackFrom
                        const to = root.draggingTrackTo
                        root.clearTrackDrag()
                        if (from >= 0 && to >= 0 && from !== to)
                            EditorState.moveTrack(from, to)
                    }
                    onCanceled: root.clearTrackDrag()
                }

                ThemedToolTip {
                    objectName: "gripToolTip"
                    visible: trackDragMouse.containsMouse && root.draggingTrackFrom < 0
                    text: qsTr("Drag to reorder track")
                }
            }

            Row {
                objectName: "controls"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: trackLabelRow.controlsCentreOffset
                spacing: Theme.spacingLg

                TrackHeaderToggle {
                    objectName: "muteToggle"
                    visible: trackLabelRow.trackType === "video" || trackLabelRow.trackType === "audio"
                    on: trackLabelRow.trackMuted
                    glyphOff: Theme.icons.volumeHigh
                    glyphOn: Theme.icons.volumeOff
                    activeColor: Theme.destructive
                    tooltipOff: qsTr("Mute track")
                    tooltipOn: qsTr("Unmute track")
                    onClicked: EditorState.setTrackMuted(trackLabelRow.index, !trackLabelRow.trackMuted)
                }

                TrackHeaderToggle {
                    objectName: "hideToggle"
                    visible: trackLabelRow.trackType === "video" || trackLabelRow.trackType === "text"
                             || trackLabelRow.trackType === "subtitle" || trackLabelRow.trackType === "shape"
                    on: trackLabelRow.trackHidden
                    glyphOff: Theme.icons.eye
                    glyphOn: Theme.icons.eyeOff
                    activeColor: Theme.destructive
                    tooltipOff: qsTr("Hide track")
                    tooltipOn: qsTr("Show track")
                    onClicked: EditorState.setTrackHidden(trackLabelRow.index, !trackLabelRow.trackHidden)
                }

                TrackHeaderToggle {
                    objectName: "waveformToggle"
                    visible: trackLabelRow.trackType === "video"
                    on: trackLabelRow.trackWaveform
                    glyphOff: Theme.icons.film
                    glyphOn: Theme.icons.audioLines
                    activeColor: Theme.primary
                    tooltipOff: qsTr("Show waveform")
                    tooltipOn: qsTr("Show thumbnails")
                    onClicked: EditorState.setTrackShowWaveform(trackLabelRow.index, !trackLabelRow.trackWaveform)
                }

                IconGlyph {
                    objectName: "typeIcon"
                    glyph: root.trackTypeIcon(trackLabelRow.trackType)
                    iconSize: Theme.iconSizeBase
                    iconColor: Theme.mutedForeground

                    HoverHandler {
                        id: typeIconHover
                    }

                    ThemedToolTip {
                        objectName: "typeToolTip"
                        visible: typeIconHover.hovered
                        text: root.trackTypeLabel(trackLabelRow.trackType)
                    }
                }
            }

            Text {
                objectName: "trackName"
                x: Theme.spacing3xl + Theme.spacingSm
                y: Theme.spacingMd
                width: parent.width - x - Theme.spacingLg
                visible: trackLabelRow.trackRowHeight >= 40
                text: root.trackTypeLabel(trackLabelRow.trackType) + " " + (trackLabelRow.index + 1)
                color: Theme.mutedForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeTiny)
                elide: Text.ElideRight
            }

            MouseArea {
                objectName: "contextMenuArea"
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                onPressed: trackContextMenu.popup()
            }

            // Resizes this row only; Ctrl and Shift wheels go on to what lies beneath.
            MouseArea {
                objectName: "wheelArea"
                anchors.fill: parent
                z: 40
                acceptedButtons: Qt.NoButton
                onWheel: (wheel) => {
                    if (wheel.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)) {
                        wheel.accepted = false
                        return
                    }
                    const dy = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.pixelDelta.y
                    if (dy !== 0)
                        EditorState.nudgeTrackHeightScale(trackLabelRow.index, dy > 0 ? 1 : -1)
                }
            }

            // Entry icons show the state an entry leads to; the header's glyphs the current one. The
            // entries are made when the menu first opens: a header that is never right-clicked makes
            // none, which keeps a project with many tracks quick to take in. They are made under the
            // menu's list, an item (a menu itself is none), and the menu takes them from there.
            ThemedContextMenu {
                id: trackContextMenu
                objectName: "trackContextMenu"

                onAboutToShow: {
                    if (count > 0)
                        return
                    for (const entry of [muteEntry, hideEntry, waveformEntry, menuSeparator, resetHeightEntry,
                                         menuSeparator, deleteEntry])
                        addItem(entry.createObject(trackContextMenu.contentItem))
                }
            }

            Component {
                id: muteEntry
                ThemedMenuItem {
                    objectName: "muteEntry"
                    text: trackLabelRow.trackMuted ? qsTr("Unmute track") : qsTr("Mute track")
                    icon.name: trackLabelRow.trackMuted ? Theme.icons.volumeHigh : Theme.icons.volumeOff
                    onTriggered: EditorState.setTrackMuted(trackLabelRow.index, !trackLabelRow.trackMuted)
                }
            }
            Component {
                id: hideEntry
                ThemedMenuItem {
                    objectName: "hideEntry"
                    text: trackLabelRow.trackHidden ? qsTr("Show track") : qsTr("Hide track")
                    icon.name: trackLabelRow.trackHidden ? Theme.icons.eye : Theme.icons.eyeOff
                    onTriggered: EditorState.setTrackHidden(trackLabelRow.index, !trackLabelRow.trackHidden)
                }
            }
            Component {
                id: waveformEntry
                ThemedMenuItem {
                    objectName: "waveformEntry"
                    visible: trackLabelRow.trackType === "video"
                    text: trackLabelRow.trackWaveform ? qsTr("Show thumbnails") : qsTr("Show waveform")
                    icon.name: trackLabelRow.trackWaveform ? Theme.icons.film : Theme.icons.audioLines
                    onTriggered: EditorState.setTrackShowWaveform(trackLabelRow.index, !trackLabelRow.trackWaveform)
                }
            }
            Component {
                id: menuSeparator
                ThemedMenuSeparator {}
            }
            Component {
                id: resetHeightEntry
                ThemedMenuItem {
                    objectName: "resetHeightEntry"
                    text: qsTr("Reset row height")
                    icon.name: Theme.icons.minimize
                    enabled: (trackLabelRow.track.heightScale > 0 ? trackLabelRow.track.heightScale : 1) !== 1
                    onTriggered: EditorState.setTrackHeightScale(trackLabelRow.index, 1)
                }
            }
            Component {
                id: deleteEntry
                ThemedMenuItem {
                    objectName: "deleteEntry"
                    text: qsTr("Delete track")
                    icon.name: Theme.icons.trash
                    onTriggered: {
                        root.pendingDeleteTrack = trackLabelRow.index
                        confirmDeleteTrack.open()
                    }
                }
            }
        }
    }

    // Marks where the dragged track will land: the target row's bottom edge moving down, its top edge
    // moving up.
    Rectangle {
        objectName: "insertionLine"
        z: 10
        visible: root.draggingTrackFrom >= 0 && root.draggingTrackTo >= 0 && root.draggingTrackFrom !== root.draggingTrackTo
        x: 4
        y: root.draggingTrackFrom < root.draggingTrackTo
           ? root.trackRowTop(root.draggingTrackTo) + root.trackHeight(root.draggingTrackTo) - 1 - root.contentY
           : root.trackRowTop(root.draggingTrackTo) - root.contentY
        width: root.width - 8
        height: 2
        radius: 1
        color: Theme.primary
    }

    ThemedDialog {
        id: confirmDeleteTrack
        objectName: "confirmDeleteTrack"

        readonly property int clipCount: root._clipCountOf(root.pendingDeleteTrack)
        // The deletion target as it stood when the dialog opened; null while closed.
        property var _target: null

        title: qsTr("Delete this track?")
        acceptText: qsTr("Delete track")
        acceptVariant: "destructive"
        preferredWidth: Theme.dialogWidthSm
        acceptOnReturn: false

        contentItem: ThemedLabel {
            objectName: "deleteMessage"
            size: "sm"
            text: confirmDeleteTrack.clipCount > 0
                  ? qsTr("This removes the track and its %n clip(s). You can undo afterwards.", "", confirmDeleteTrack.clipCount)
                  : qsTr("This removes the empty track. You can undo afterwards.")
        }

        onAboutToShow: _target = root.pendingDeleteTrack >= 0 ? root._deletionTarget(root.pendingDeleteTrack) : null
        // The pending index is cleared before the controller's call, whose new track list would
        // otherwise be checked against it.
        onAccepted: {
            const index = root.pendingDeleteTrack
            _target = null
            root.pendingDeleteTrack = -1
            if (index >= 0)
                EditorState.removeTrack(index)
        }
        onRejected: {
            _target = null
            root.pendingDeleteTrack = -1
        }
    }
}
