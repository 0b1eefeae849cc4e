import QtQuick
import Ornik

// The strip across the top of the timeline panel: playback, time readout, tools, clip actions,
// bookmark and undo on the left; snapping, ripple and zoom on the right; the scene badge between them
// where it fits. It keeps no state: each control shows what EditorState, the geometry or the panel's
// tool holds and makes one call of EditorState, one write of the zoom or one tool request.
Item {
    id: toolbar

    // The timeline's zoom (read and written), its limits and time format.
    property TimelineGeometry geometry: null
    // The panel's current tool; a control asks for another through toolRequested.
    property string tool: ""
    signal toolRequested(string tool)

    readonly property real _zoom: geometry ? geometry.zoom : 1
    readonly property real _minZoom: geometry ? geometry.minZoom : Theme.timelineZoomMin
    readonly property real _maxZoom: geometry ? geometry.maxZoom : 40
    readonly property string _tool: tool

    // The cut tools toggle: their own value when another tool is current, Select when they are.
    function _toggleTool(tool) {
        toolRequested(_tool === tool ? "" : tool)
    }

    implicitHeight: Theme.timelineToolbarHeight
    height: Theme.timelineToolbarHeight

    component Separator: Rectangle {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: Theme.borderWidth
        height: Theme.spacing3xl
        color: Theme.panelBorder
    }

    component ToolbarButton: IconButton {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        variant: "text"
    }

    // Whether the left group's movable control at that place (0 Select to 14 Redo) is in the row; the
    // trailing ones that do not fit are in the overflow menu instead.
    function _inRow(place) {
        return place < overflow.shownCount
    }

    // The left group's movable controls, each declared once for the row and for the overflow menu.
    // A button of one tool mode; a click asks for the mode, or for Select when the mode is current.
    component ToolModeButton: ToolbarButton {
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

    component SeparateAudioButton: ToolbarButton {
        glyph: Theme.icons.audioLines
        tooltip: qsTr("Separate audio from video")
        enabled: EditorState.separateAudioAvailable
        onClicked: EditorState.separateAudioFromSelection()
    }

    component UnlinkButton: ToolbarButton {
        glyph: Theme.icons.unlink
        tooltip: qsTr("Unlink video and audio")
        enabled: EditorState.unlinkAvailable
        onClicked: EditorState.unlinkSelectedClips()
    }

    component MergeButton: ToolbarButton {
        glyph: Theme.icons.linkTwo
        tooltip: qsTr("Merge adjacent clips")
        enabled: EditorState.mergeAvailable
        onClicked: EditorState.mergeSelectedClips()
    }

    component CopyButton: ToolbarButton {
        glyph: Theme.icons.copy
        tooltip: qsTr("Copy selection")
        onClicked: EditorState.copySelection()
    }

    component PasteButton: ToolbarButton {
        glyph: Theme.icons.clipboardPaste
        tooltip: qsTr("Paste at current time")
        onClicked: EditorState.pasteAtPlayhead()
    }

    component DuplicateButton: ToolbarButton {
        glyph: Theme.icons.copyPlus
        tooltip: qsTr("Duplicate clip")
        onClicked: EditorState.duplicateSelectedClip()
    }

    component FreezeFrameButton: ToolbarButton {
        glyph: Theme.icons.snowflake
        tooltip: qsTr("Freeze frame at current time")
        onClicked: EditorState.freezeFrameAtPlayhead()
    }

    component DeleteButton: ToolbarButton {
        glyph: Theme.icons.trash
        tooltip: qsTr("Delete clip")
        onClicked: EditorState.deleteSelectedClip()
    }

    component BookmarkButton: ToolbarButton {
        glyph: Theme.icons.bookmark
        tooltip: qsTr("Add bookmark at current time")
        // The label is project data, not a translated text.
        onClicked: {
            const seconds = EditorState.playheadSeconds
            EditorState.addBookmark(seconds, "Mark " + Math.round(seconds))
        }
    }

    component UndoButton: ToolbarButton {
        glyph: Theme.icons.undo
        tooltip: qsTr("Undo")
        enabled: EditorState.undoAvailable
        onClicked: EditorState.undo()
    }

    component RedoButton: ToolbarButton {
        glyph: Theme.icons.redo
        tooltip: qsTr("Redo")
        enabled: EditorState.redoAvailable
        onClicked: EditorState.redo()
    }

    Rectangle {
        objectName: "bottomRule"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.panelBorder
    }

    Row {
        id: leftControls
        objectName: "leftControls"
        x: Theme.spacingLg
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, rightControls.x - x - Theme.spacingLg)
        spacing: Theme.spacingXs
        clip: true

        ToolbarButton {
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
            text: toolbar.geometry ? toolbar.geometry.formatTime(EditorState.playheadSeconds) + " / "
                                  + toolbar.geometry.formatTime(EditorState.durationSeconds)
                                : ""
            color: Theme.mutedForeground
            font.family: Theme.monoFontFamily
            font.pixelSize: Math.floor(Theme.fontSizeXs)
        }

        Separator {
            id: readoutSeparator
        }

        SelectToolButton {
            id: selectToolButton
            objectName: "selectToolButton"
            currentTool: toolbar._tool
            onModeClicked: (mode) => toolbar._toggleTool(mode)
            visible: toolbar._inRow(0)
        }

        CutToolButton {
            id: cutToolButton
            objectName: "cutToolButton"
            currentTool: toolbar._tool
            onModeClicked: (mode) => toolbar._toggleTool(mode)
            visible: toolbar._inRow(1)
        }

        TrimStartToolButton {
            id: trimStartToolButton
            objectName: "trimStartToolButton"
            currentTool: toolbar._tool
            onModeClicked: (mode) => toolbar._toggleTool(mode)
            visible: toolbar._inRow(2)
        }

        TrimEndToolButton {
            id: trimEndToolButton
            objectName: "trimEndToolButton"
            currentTool: toolbar._tool
            onModeClicked: (mode) => toolbar._toggleTool(mode)
            visible: toolbar._inRow(3)
        }

        SeparateAudioButton {
            id: separateAudioButton
            objectName: "separateAudioButton"
            visible: toolbar._inRow(4)
        }

        UnlinkButton {
            id: unlinkButton
            objectName: "unlinkButton"
            visible: toolbar._inRow(5)
        }

        MergeButton {
            id: mergeButton
            objectName: "mergeButton"
            visible: toolbar._inRow(6)
        }

        CopyButton {
            id: copyButton
            objectName: "copyButton"
            visible: toolbar._inRow(7)
        }

        PasteButton {
            id: pasteButton
            objectName: "pasteButton"
            visible: toolbar._inRow(8)
        }

        DuplicateButton {
            id: duplicateButton
            objectName: "duplicateButton"
            visible: toolbar._inRow(9)
        }

        FreezeFrameButton {
            id: freezeFrameButton
            objectName: "freezeFrameButton"
            visible: toolbar._inRow(10)
        }

        DeleteButton {
            id: deleteButton
            objectName: "deleteButton"
            visible: toolbar._inRow(11)
        }

        Separator {
            id: bookmarkSeparator
            visible: toolbar._inRow(12)
        }

        BookmarkButton {
            id: bookmarkButton
            objectName: "bookmarkButton"
            visible: toolbar._inRow(12)
        }

        UndoButton {
            id: undoButton
            objectName: "undoButton"
            visible: toolbar._inRow(13)
        }

        RedoButton {
            id: redoButton
            objectName: "redoButton"
            visible: toolbar._inRow(14)
        }

        ToolbarOverflow {
            id: overflow
            anchors.verticalCenter: parent.verticalCenter
            rowSpacing: leftControls.spacing
            itemWidths: [selectToolButton.width, cutToolButton.width, trimStartToolButton.width, trimEndToolButton.width,
                separateAudioButton.width, unlinkButton.width, mergeButton.width, copyButton.width,
                pasteButton.width, duplicateButton.width, freezeFrameButton.width, deleteButton.width,
                bookmarkSeparator.width + rowSpacing + bookmarkButton.width, undoButton.width, redoButton.width]
            // What the play button, the readout and the separator after it leave of the group.
            widthForItems: leftControls.width - playButton.width - timeReadout.implicitWidth - readoutSeparator.width
                            - 3 * rowSpacing

            SelectToolButton {
                objectName: "overflowSelectToolButton"
                currentTool: toolbar._tool
                onModeClicked: (mode) => toolbar._toggleTool(mode)
                visible: !toolbar._inRow(0)
                onClicked: overflow.menu.close()
            }

            CutToolButton {
                objectName: "overflowCutToolButton"
                currentTool: toolbar._tool
                onModeClicked: (mode) => toolbar._toggleTool(mode)
                visible: !toolbar._inRow(1)
                onClicked: overflow.menu.close()
            }

            TrimStartToolButton {
                objectName: "overflowTrimStartToolButton"
                currentTool: toolbar._tool
                onModeClicked: (mode) => toolbar._toggleTool(mode)
                visible: !toolbar._inRow(2)
                onClicked: overflow.menu.close()
            }

            TrimEndToolButton {
                objectName: "overflowTrimEndToolButton"
                currentTool: toolbar._tool
                onModeClicked: (mode) => toolbar._toggleTool(mode)
                visible: !toolbar._inRow(3)
                onClicked: overflow.menu.close()
            }

            SeparateAudioButton {
                objectName: "overflowSeparateAudioButton"
                visible: !toolbar._inRow(4)
                onClicked: overflow.menu.close()
            }

            UnlinkButton {
                objectName: "overflowUnlinkButton"
                visible: !toolbar._inRow(5)
                onClicked: overflow.menu.close()
            }

            MergeButton {
                objectName: "overflowMergeButton"
                visible: !toolbar._inRow(6)
                onClicked: overflow.menu.close()
            }

            CopyButton {
                objectName: "overflowCopyButton"
                visible: !toolbar._inRow(7)
                onClicked: overflow.menu.close()
            }

            PasteButton {
                objectName: "overflowPasteButton"
                visible: !toolbar._inRow(8)
                onClicked: overflow.menu.close()
            }

            DuplicateButton {
                objectName: "overflowDuplicateButton"
                visible: !toolbar._inRow(9)
                onClicked: overflow.menu.close()
            }

            FreezeFrameButton {
                objectName: "overflowFreezeFrameButton"
                visible: !toolbar._inRow(10)
                onClicked: overflow.menu.close()
            }

            DeleteButton {
                objectName: "overflowDeleteButton"
                visible: !toolbar._inRow(11)
                onClicked: overflow.menu.close()
            }

            Separator {
                visible: !toolbar._inRow(11)
            }

            BookmarkButton {
                objectName: "overflowBookmarkButton"
                visible: !toolbar._inRow(12)
                onClicked: overflow.menu.close()
            }

            UndoButton {
                objectName: "overflowUndoButton"
                visible: !toolbar._inRow(13)
                onClicked: overflow.menu.close()
            }

            RedoButton {
                objectName: "overflowRedoButton"
                visible: !toolbar._inRow(14)
                onClicked: overflow.menu.close()
            }
        }
    }

    // Between the left group's items (whatever its clipped width) and the right group, 12 px clear of
    // each: centred in the toolbar where that fits, else pushed right or left; hidden when too narrow.
    Rectangle {
        id: sceneBadge
        objectName: "sceneBadge"

        readonly property real gapStart: leftControls.x + leftControls.implicitWidth + 12
        readonly property real gapEnd: rightControls.x - 12

        x: Math.max(gapStart, Math.min((toolbar.width - width) / 2, gapEnd - width))
        anchors.verticalCenter: parent.verticalCenter
        width: badgeContent.implicitWidth + 20
        height: 26
        radius: Theme.radiusSm
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(Theme.panelForeground.r, Theme.panelForeground.g, Theme.panelForeground.b, 0.1)
        visible: gapEnd - gapStart >= width

        Row {
            id: badgeContent
            anchors.centerIn: parent
            spacing: 6

            Text {
                objectName: "sceneBadgeText"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Scene 1")
                color: Theme.panelForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeSm)
            }
            IconGlyph {
                objectName: "sceneBadgeIcon"
                anchors.verticalCenter: parent.verticalCenter
                glyph: Theme.icons.layers
                iconSize: Theme.iconSizeMd
                iconColor: Theme.mutedForeground
            }
        }
    }

    Row {
        id: rightControls
        objectName: "rightControls"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingLg
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingSm

        ToolbarButton {
            id: magnetButton
            objectName: "magnetButton"
            glyph: Theme.icons.magnet
            tooltip: qsTr("Toggle snapping")
            active: EditorState.snapEnabled
            onClicked: EditorState.snapEnabled = !EditorState.snapEnabled
        }
        ToolbarButton {
            id: rippleButton
            objectName: "rippleButton"
            glyph: Theme.icons.foldHorizontal
            tooltip: qsTr("Close gaps when trimming")
            active: EditorState.rippleEnabled
            onClicked: EditorState.rippleEnabled = !EditorState.rippleEnabled
        }

        Separator {}

        ToolbarButton {
            objectName: "zoomOutButton"
            glyph: Theme.icons.zoomOut
            tooltip: qsTr("Zoom out")
            onClicked: toolbar.geometry.zoom = Math.max(toolbar._minZoom, toolbar._zoom / 1.5)
        }

        // Logarithmic: value v stands for zoom minZoom x (maxZoom / minZoom)^v. The value stays bound
        // to the zoom, so it follows every writer of it; a user move writes the zoom back.
        ThemedSlider {
            id: zoomSlider
            objectName: "zoomSlider"
            anchors.verticalCenter: parent.verticalCenter
            width: 112
            from: 0
            to: 1
            value: Math.log(toolbar._zoom / toolbar._minZoom) / Math.log(toolbar._maxZoom / toolbar._minZoom)
            valueFormatter: (v) => qsTr("Zoom %1×").arg(toolbar._zoom.toFixed(2))
            onMoved: toolbar.geometry.zoom = toolbar._minZoom * Math.pow(toolbar._maxZoom / toolbar._minZoom, value)
        }

        Text {
            objectName: "zoomLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            horizontalAlignment: Text.AlignHCenter
            text: toolbar._zoom.toFixed(2) + "×"
            color: Theme.mutedForeground
            font.family: Theme.monoFontFamily
            font.pixelSize: Math.floor(Theme.fontSizeTick)

            MouseArea {
                id: zoomLabelMouse
                objectName: "zoomLabelMouse"
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: toolbar.geometry.zoom = 1.0
            }

            ThemedToolTip {
                objectName: "zoomLabelToolTip"
                text: qsTr("Zoom level — click to reset to 1×. Ctrl+wheel over the timeline also zooms.")
                visible: zoomLabelMouse.containsMouse
            }
        }

        ToolbarButton {
            objectName: "zoomInButton"
            glyph: Theme.icons.zoomIn
            tooltip: qsTr("Zoom in")
            onClicked: toolbar.geometry.zoom = Math.min(toolbar._maxZoom, toolbar._zoom * 1.5)
        }
    }
}
