import QtQuick
import Ornik

// The subtitle editor's panel docked at the bottom: the selected cue's text and times, deleting it, and
// adding a cue at the playhead. Every commit goes through the cue operations of the editor's cueState.
Rectangle {
    id: editorPanel

    required property SubtitleEditorState cueState

    readonly property alias cueText: cueText
    readonly property alias startField: startField
    readonly property alias endField: endField

    // An edit belongs to the cue that was selected when its field took the focus: each field keeps that
    // cue (its index and its values as the edit's commits left them), and a commit goes to it even when
    // another cue has been selected since. Without a field's own edit, the selected cue takes it.
    function beginEdit(field) {
        const cue = cueState.selectedCue
        field.editedCue = cue ? { index: cueState.selectedCueIndex, start: cue.start, end: cue.end, text: cue.text }
                              : null
    }

    // Index of the field's edited cue in the current list: the cue with its values (times within a
    // microsecond, the unit they are stored in), nearest its old place; else, while the selection has
    // not moved, the selected cue; else -1.
    function editedCueIndex(field) {
        const edited = field.editedCue
        if (!edited)
            return cueState.selectedCueIndex
        let found = -1
        cueState.cues.forEach((cue, i) => {
            const same = Math.abs(cue.start - edited.start) < 1e-6 && Math.abs(cue.end - edited.end) < 1e-6
                         && cue.text === edited.text
            if (same && (found < 0 || Math.abs(i - edited.index) < Math.abs(found - edited.index)))
                found = i
        })
        if (found < 0 && cueState.selectedCueIndex === edited.index)
            found = edited.index
        return found
    }

    // A commit from a field that has lost the focus ends its edit: the next one follows the selection.
    function commitPatch(field, patch) {
        const index = editedCueIndex(field)
        if (!field.activeFocus)
            field.editedCue = null
        if (index < 0 || index >= cueState.cues.length)
            return
        if (field.activeFocus) {
            const cue = cueState.cues[index]
            field.editedCue = { index: index, start: cue.start, end: cue.end, text: cue.text }
            for (const key in patch)
                field.editedCue[key] = patch[key]
        }
        cueState.updateCue(index, patch)
    }

    // A time (on the timeline) that is no number, lies before the clip, or puts the end at or before the
    // start, is refused like "abc".
    function commitTime(field, key) {
        const typed = cueState.parseCueTime(field.text)
        if (isNaN(typed))
            return
        const v = cueState.localTime(typed)
        if (v < 0)
            return
        const index = editedCueIndex(field)
        const cue = index >= 0 && index < cueState.cues.length ? cueState.cues[index] : null
        if (cue && (key === "end" ? v <= cue.start : v >= cue.end))
            return
        const patch = {}
        patch[key] = v
        commitPatch(field, patch)
    }

    function commitText() {
        commitPatch(cueText, { text: cueText.text })
    }

    height: panelCol.implicitHeight + 24
    color: Theme.panelBackground

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.panelBorder
    }

    Column {
        id: panelCol
        objectName: "panelCol"
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8

        Column {
            id: cueEditor
            objectName: "cueEditor"
            width: parent.width
            spacing: 8
            visible: editorPanel.cueState.selectedCue !== null

            Row {
                width: parent.width
                spacing: 6

                ThemedTextArea {
                    id: cueText
                    objectName: "cueText"
                    width: parent.width - 46
                    height: 56
                    placeholderText: qsTr("Type subtitle…")
                    property var editedCue: null
                    onActiveFocusChanged: {
                        if (activeFocus)
                            editorPanel.beginEdit(cueText)
                    }
                    onEditingFinished: editorPanel.commitText()
                }

                Rectangle {
                    id: applyButton
                    objectName: "applyButton"

                    readonly property bool dirty: editorPanel.cueState.selectedCue !== null
                                                  && cueText.text !== editorPanel.cueState.selectedCue.text

                    width: 40
                    height: 56
                    radius: Theme.radiusSm
                    color: applyMouse.containsMouse ? Qt.lighter(Theme.primary, 1.08) : Theme.primary
                    opacity: dirty || applyMouse.containsMouse ? 1 : 0.5

                    IconGlyph {
                        anchors.centerIn: parent
                        glyph: Theme.icons.check
                        iconSize: Theme.iconSizeBase
                        iconColor: Theme.primaryForeground
                    }

                    MouseArea {
                        id: applyMouse
                        objectName: "applyMouse"
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: editorPanel.commitText()
                    }

                    ThemedToolTip {
                        text: qsTr("Apply text to this subtitle")
                        visible: applyMouse.containsMouse
                    }
                }
            }

            Row {
                width: parent.width
                spacing: 8

                Column {
                    width: (parent.width - 8) / 2
                    spacing: 4

                    Text {
                        text: qsTr("Start")
                        color: Theme.mutedForeground
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.floor(Theme.fontSizeXs)
                    }

                    Row {
                        width: parent.width
                        spacing: 4

                        ThemedTextField {
                            id: startField
                            objectName: "startField"
                            width: parent.width - 4 - startPh.width
                            property var editedCue: null
                            onActiveFocusChanged: {
                                if (activeFocus)
                                    editorPanel.beginEdit(startField)
                            }
                            onEditingFinished: editorPanel.commitTime(startField, "start")
                        }

                        IconButton {
                            id: startPh
                            objectName: "startPh"
                            anchors.verticalCenter: parent.verticalCenter
                            variant: "ghost"
                            glyph: Theme.icons.setStart
                            tooltip: qsTr("Set start to current time")
                            enabled: editorPanel.cueState.localPlayhead >= 0
                            onClicked: editorPanel.cueState.setCueEdgeToPlayhead(editorPanel.cueState.selectedCueIndex, "start")
                        }
                    }
                }

                Column {
                    width: (parent.width - 8) / 2
                    spacing: 4

                    Text {
                        text: qsTr("End")
                        color: Theme.mutedForeground
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.floor(Theme.fontSizeXs)
                    }

                    Row {
                        width: parent.width
                        spacing: 4

                        ThemedTextField {
                            id: endField
                            objectName: "endField"
                            width: parent.width - 4 - endPh.width
                            property var editedCue: null
                            onActiveFocusChanged: {
                                if (activeFocus)
                                    editorPanel.beginEdit(endField)
                            }
                            onEditingFinished: editorPanel.commitTime(endField, "end")
                        }

                        IconButton {
                            id: endPh
                            objectName: "endPh"
                            anchors.verticalCenter: parent.verticalCenter
                            variant: "ghost"
                            glyph: Theme.icons.setEnd
                            tooltip: qsTr("Set end to current time")
                            enabled: editorPanel.cueState.localPlayhead >= 0
                            onClicked: editorPanel.cueState.setCueEdgeToPlayhead(editorPanel.cueState.selectedCueIndex, "end")
                        }
                    }
                }
            }

            ThemedButton {
                objectName: "deleteCaptionButton"
                text: qsTr("Delete caption")
                variant: "destructive"
                glyph: Theme.icons.trash
                onClicked: {
                    if (editorPanel.cueState.selectedCueIndex >= 0)
                        editorPanel.cueState.removeCue(editorPanel.cueState.selectedCueIndex)
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.panelBorder
                opacity: 0.6
            }
        }

        Text {
            objectName: "positionLine"
            width: parent.width
            elide: Text.ElideRight
            text: editorPanel.cueState.localPlayhead >= 0
                  ? qsTr("At %1").arg(editorPanel.cueState.formatCueTime(editorPanel.cueState.timelineTime(editorPanel.cueState.localPlayhead)))
                  : qsTr("Move to a time inside this clip to add a subtitle")
            color: Theme.mutedForeground
            font.family: Theme.monoFontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
        }

        ThemedButton {
            objectName: "addAtPlayheadButton"
            width: parent.width
            text: qsTr("Add subtitle at current time")
            variant: "primary"
            glyph: Theme.icons.plus
            enabled: editorPanel.cueState.localPlayhead >= 0
            onClicked: editorPanel.cueState.addCueAtPlayhead()
        }
    }
}
