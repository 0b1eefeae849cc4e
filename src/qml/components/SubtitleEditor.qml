pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// Body of the properties panel's "subtitles" tab: the cues of the subtitle clip `clip` (its data map,
// null while nothing is selected) as a list that follows the playhead, a header with SRT import and
// export, and an edit panel for the selected cue. Every edit sends a whole new cue list to the
// controller, one undo step each; the cue being edited is the controller's selectedSubtitleCue, shared
// with the timeline's cue lane. Times are seconds from the clip's start.
Item {
    id: root

    property var clip: null
    property var formatSeconds: function (seconds) { return Number(seconds || 0).toFixed(2) }

    // The cues and their edits, shared with the header, the lines and the edit panel.
    readonly property SubtitleEditorState cueState: SubtitleEditorState {
        clip: root.clip
    }

    function syncEditor() {
        // Read from the sources: this runs from change handlers, before selectedCue is re-evaluated.
        const index = EditorState.selectedSubtitleCue
        const cues = cueState.cues
        const cue = index >= 0 && index < cues.length ? cues[index] : null
        if (!cueText.activeFocus)
            cueText.text = cue ? cue.text : ""
        if (!startField.activeFocus)
            startField.text = cue ? cueState.formatCueTime(cueState.timelineTime(cue.start)) : ""
        if (!endField.activeFocus)
            endField.text = cue ? cueState.formatCueTime(cueState.timelineTime(cue.end)) : ""
    }

    function resetSelectionForClip() {
        Qt.callLater(() => { EditorState.selectedSubtitleCue = root.cueState.activeCueIndex })
    }

    Connections {
        target: root.cueState
        function onTrackIndexChanged() { root.resetSelectionForClip() }
        function onClipIndexChanged() { root.resetSelectionForClip() }
        function onActiveCueIndexChanged() {
            if (EditorState.playing)
                EditorState.selectedSubtitleCue = root.cueState.activeCueIndex
        }
        function onCuesChanged() {
            if (EditorState.selectedSubtitleCue >= root.cueState.cues.length)
                EditorState.selectedSubtitleCue = root.cueState.cues.length - 1
            root.syncEditor()
        }
        function onSelectedCueIndexChanged() { root.syncEditor() }
    }

    Connections {
        target: EditorState
        function onPlayingChanged() {
            if (EditorState.playing)
                EditorState.selectedSubtitleCue = root.cueState.activeCueIndex
        }
    }

    Component.onCompleted: {
        EditorState.selectedSubtitleCue = cueState.activeCueIndex
        syncEditor()
    }

    SubtitleEditorHeader {
        id: header
        objectName: "header"
        cueState: root.cueState
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 12
    }

    ListView {
        id: listView
        objectName: "cueList"
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.bottom: editorPanel.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        clip: true
        spacing: 2
        model: root.cueState.cues
        currentIndex: root.cueState.activeCueIndex
        highlight: Item {}
        highlightFollowsCurrentItem: true
        highlightRangeMode: ListView.ApplyRange
        preferredHighlightBegin: height * 0.4
        preferredHighlightEnd: height * 0.6
        highlightMoveDuration: 320
        highlightMoveVelocity: -1
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        delegate: SubtitleCueLine {
            cueState: root.cueState
        }

        Column {
            objectName: "emptyState"
            anchors.centerIn: parent
            width: Math.min(220, listView.width - 24)
            spacing: 10
            visible: root.cueState.cues.length === 0

            IconGlyph {
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: Theme.icons.messageSquare
                iconSize: 24
                iconColor: Theme.mutedForeground
            }

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("No subtitles yet. Move to a time inside this clip and add one below.")
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeXs)
                color: Theme.mutedForeground
            }
        }
    }

    SubtitleCueEditPanel {
        id: editorPanel
        objectName: "editorPanel"
        cueState: root.cueState
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    // The panel's edit fields, written by syncEditor.
    readonly property Item cueText: editorPanel.cueText
    readonly property Item startField: editorPanel.startField
    readonly property Item endField: editorPanel.endField
}
