import QtQuick
import Ornik

// The timeline toolbar's left group: playback, the time readout, the tools, the clip actions, bookmark
// and undo. Given less width than its items take, it clips them and moves the trailing movable controls
// into the overflow menu at its end. It keeps no state: each control shows what EditorState, the
// geometry or the current tool holds and makes one call of EditorState or one tool request.
Row {
    id: controls

    // The time format of the readout.
    property TimelineGeometry geometry: null
    // The panel's current tool; a control asks for another through toolRequested.
    property string tool: ""
    signal toolRequested(string tool)

    // The cut tools toggle: their own value when another tool is current, Select when they are.
    function _toggleTool(tool) {
        toolRequested(controls.tool === tool ? "" : tool)
    }

    // Whether the movable control at that place (0 Select to 14 Redo) is in the row; the trailing ones
    // that do not fit are in the overflow menu instead.
    function _inRow(place) {
        return place < overflow.shownCount
    }

    spacing: Theme.spacingXs
    clip: true

    // The movable controls, each declared once for the row and for the overflow menu.
    // A button of one tool mode; a click asks for the mode, or for Select when the mode is current.
    component ToolModeButton: TimelineToolbarButton {
        property string mode: ""
        property string currentTool: ""
        signal modeClicked(string mode)
        active: currentTool === mode
        onClicked: modeClicked(mode)
    }

    component SelectToolButton: ToolModeButton {
        glyph: Theme.icons.mousePointer
        tooltip: qsTr("Select — normal editing (V)")
        mode: ""
    }

    component CutToolButton: ToolModeButton {
        glyph: Theme.icons.scissors
        tooltip: qsTr("Cut mode — click a clip to split it (B)")
        mode: "split"
    }

    component TrimStartToolButton: ToolModeButton {
        glyph: Theme.icons.chevronsLeft
        tooltip: qsTr("Trim start — click a clip to drop everything left of the cut")
        mode: "trimStart"
    }

    component TrimEndToolButton: ToolModeButton {
        glyph: Theme.icons.chevronsRight
        tooltip: qsTr("Trim end — click a clip to drop everything right of the cut")
        mode: "trimEnd"
    }

    component SeparateAudioButton: TimelineToolbarButton {
        glyph: Theme.icons.audioLines
        tooltip: qsTr("Separate audio from video")
        enabled: EditorState.separateAudioAvailable
        onClicked: EditorState.separateAudioFromSelection()
    }

    component UnlinkButton: TimelineToolbarButton {
        glyph: Theme.icons.unlink
        tooltip: qsTr("Unlink video and audio")
        enabled: EditorState.unlinkAvailable
        onClicked: EditorState.unlinkSelectedClips()
    }

    component MergeButton: TimelineToolbarButton {
        glyph: Theme.icons.linkTwo
        tooltip: qsTr("Merge adjacent clips")
        enabled: EditorState.mergeAvailable
        onClicked: EditorState.mergeSelectedClips()
    }

    component CopyButton: TimelineToolbarButton {
        glyph: Theme.icons.copy
        tooltip: qsTr("Copy selection")
        onClicked: EditorState.copySelection()
    }

    component PasteButton: TimelineToolbarButton {
        glyph: Theme.icons.clipboardPaste
        tooltip: qsTr("Paste at current time")
        onClicked: EditorState.pasteAtPlayhead()
    }

    component DuplicateButton: TimelineToolbarButton {
        glyph: Theme.icons.copyPlus
        tooltip: qsTr("Duplicate clip")
        onClicked: EditorState.duplicateSelectedClip()
    }

    component FreezeFrameButton: TimelineToolbarButton {
        glyph: Theme.icons.snowflake
        tooltip: qsTr("Freeze frame at current time")
        onClicked: EditorState.freezeFrameAtPlayhead()
    }

    component DeleteButton: TimelineToolbarButton {
        glyph: Theme.icons.trash
        tooltip: qsTr("Delete clip")
        onClicked: EditorState.deleteSelectedClip()
    }

    component BookmarkButton: TimelineToolbarButton {
        glyph: Theme.icons.bookmark
        tooltip: qsTr("Add bookmark at current time")
        // The label is project data, not a translated text.
        onClicked: {
            const seconds = EditorState.playheadSeconds
            EditorState.addBookmark(seconds, "Mark " + Math.round(seconds))
        }
    }

    component UndoButton: TimelineToolbarButton {
        glyph: Theme.icons.undo
        tooltip: qsTr("Undo")
        enabled: EditorState.undoAvailable
        onClicked: EditorState.undo()
    }

    component RedoButton: TimelineToolbarButton {
        glyph: Theme.icons.redo
        tooltip: qsTr("Redo")
        enabled: EditorState.redoAvailable
        onClicked: EditorState.redo()
    }

    TimelineToolbarButton {
        id: playButton
        objectName: "playButton"
        glyph: EditorState.playing ? Theme.icons.pause : Theme.icons.play
        tooltip: EditorState.playing ? qsTr("Pause") : qsTr("Play")
        onClicked: EditorState.togglePlayback()
    }

    Text {
        id: timeReadout
        objectName: "timeReadout"
        anchors.verticalCenter: parent.verticalCenter
        text: controls.geometry ? controls.geometry.formatTime(EditorState.playheadSeconds) + " / "
                                  + controls.geometry.formatTime(EditorState.durationSeconds)
                                : ""
        color: Theme.mutedForeground
        font.family: Theme.monoFontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
    }

    TimelineToolbarSeparator {
        id: readoutSeparator
    }

    SelectToolButton {
        id: selectToolButton
        objectName: "selectToolButton"
        currentTool: controls.tool
        onModeClicked: (mode) => controls._toggleTool(mode)
        visible: controls._inRow(0)
    }

    CutToolButton {
        id: cutToolButton
        objectName: "cutToolButton"
        currentTool: controls.tool
        onModeClicked: (mode) => controls._toggleTool(mode)
        visible: controls._inRow(1)
    }

    TrimStartToolButton {
        id: trimStartToolButton
        objectName: "trimStartToolButton"
        currentTool: controls.tool
        onModeClicked: (mode) => controls._toggleTool(mode)
        visible: controls._inRow(2)
    }

    TrimEndToolButton {
        id: trimEndToolButton
        objectName: "trimEndToolButton"
        currentTool: controls.tool
        onModeClicked: (mode) => controls._toggleTool(mode)
        visible: controls._inRow(3)
    }

    SeparateAudioButton {
        id: separateAudioButton
        objectName: "separateAudioButton"
        visible: controls._inRow(4)
    }

    UnlinkButton {
        id: unlinkButton
        objectName: "unlinkButton"
        visible: controls._inRow(5)
    }

    MergeButton {
        id: mergeButton
        objectName: "mergeButton"
        visible: controls._inRow(6)
    }

    CopyButton {
        id: copyButton
        objectName: "copyButton"
        visible: controls._inRow(7)
    }

    PasteButton {
        id: pasteButton
        objectName: "pasteButton"
        visible: controls._inRow(8)
    }

    DuplicateButton {
        id: duplicateButton
        objectName: "duplicateButton"
        visible: controls._inRow(9)
    }

    FreezeFrameButton {
        id: freezeFrameButton
        objectName: "freezeFrameButton"
        visible: controls._inRow(10)
    }

    DeleteButton {
        id: deleteButton
        objectName: "deleteButton"
        visible: controls._inRow(11)
    }

    TimelineToolbarSeparator {
        id: bookmarkSeparator
        visible: controls._inRow(12)
    }

    BookmarkButton {
        id: bookmarkButton
        objectName: "bookmarkButton"
        visible: controls._inRow(12)
    }

    UndoButton {
        id: undoButton
        objectName: "undoButton"
        visible: controls._inRow(13)
    }

    RedoButton {
        id: redoButton
        objectName: "redoButton"
        visible: controls._inRow(14)
    }

    ToolbarOverflow {
        id: overflow
        anchors.verticalCenter: parent.verticalCenter
        rowSpacing: controls.spacing
        itemWidths: [selectToolButton.width, cutToolButton.width, trimStartToolButton.width, trimEndToolButton.width,
            separateAudioButton.width, unlinkButton.width, mergeButton.width, copyButton.width,
            pasteButton.width, duplicateButton.width, freezeFrameButton.width, deleteButton.width,
            bookmarkSeparator.width + rowSpacing + bookmarkButton.width, undoButton.width, redoButton.width]
        // What the play button, the readout and the separator after it leave of the group.
        widthForItems: controls.width - playButton.width - timeReadout.implicitWidth - readoutSeparator.width
                        - 3 * rowSpacing

        SelectToolButton {
            objectName: "overflowSelectToolButton"
            currentTool: controls.tool
            onModeClicked: (mode) => controls._toggleTool(mode)
            visible: !controls._inRow(0)
            onClicked: overflow.menu.close()
        }

        CutToolButton {
            objectName: "overflowCutToolButton"
            currentTool: controls.tool
            onModeClicked: (mode) => controls._toggleTool(mode)
            visible: !controls._inRow(1)
            onClicked: overflow.menu.close()
        }

        TrimStartToolButton {
            objectName: "overflowTrimStartToolButton"
            currentTool: controls.tool
            onModeClicked: (mode) => controls._toggleTool(mode)
            visible: !controls._inRow(2)
            onClicked: overflow.menu.close()
        }

        TrimEndToolButton {
            objectName: "overflowTrimEndToolButton"
            currentTool: controls.tool
            onModeClicked: (mode) => controls._toggleTool(mode)
            visible: !controls._inRow(3)
            onClicked: overflow.menu.close()
        }

        SeparateAudioButton {
            objectName: "overflowSeparateAudioButton"
            visible: !controls._inRow(4)
            onClicked: overflow.menu.close()
        }

        UnlinkButton {
            objectName: "overflowUnlinkButton"
            visible: !controls._inRow(5)
            onClicked: overflow.menu.close()
        }

        MergeButton {
            objectName: "overflowMergeButton"
            visible: !controls._inRow(6)
            onClicked: overflow.menu.close()
        }

        CopyButton {
            objectName: "overflowCopyButton"
            visible: !controls._inRow(7)
            onClicked: overflow.menu.close()
        }

        PasteButton {
            objectName: "overflowPasteButton"
            visible: !controls._inRow(8)
            onClicked: overflow.menu.close()
        }

        DuplicateButton {
            objectName: "overflowDuplicateButton"
            visible: !controls._inRow(9)
            onClicked: overflow.menu.close()
        }

        FreezeFrameButton {
            objectName: "overflowFreezeFrameButton"
            visible: !controls._inRow(10)
            onClicked: overflow.menu.close()
        }

        DeleteButton {
            objectName: "overflowDeleteButton"
            visible: !controls._inRow(11)
            onClicked: overflow.menu.close()
        }

        TimelineToolbarSeparator {
            visible: !controls._inRow(11)
        }

        BookmarkButton {
            objectName: "overflowBookmarkButton"
            visible: !controls._inRow(12)
            onClicked: overflow.menu.close()
        }

        UndoButton {
            objectName: "overflowUndoButton"
            visible: !controls._inRow(13)
            onClicked: overflow.menu.close()
        }

        RedoButton {
            objectName: "overflowRedoButton"
            visible: !controls._inRow(14)
            onClicked: overflow.menu.close()
        }
    }
}
