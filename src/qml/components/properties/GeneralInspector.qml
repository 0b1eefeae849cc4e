import QtQuick
import Ornik

// Body of the properties panel's "general" tab: the selected clip's name and kind, its start and
// duration on the timeline, the stretch of the source it plays and its file. Each typed time is one
// controller command on the primary selected clip; the controller resolves it (snapping, overlaps,
// source bounds) and the refresh that follows shows what it stored. Nothing of the clip is kept here
// beyond the revision counter and the number fields' copies.
Item {
    id: root

    property int clipDataRevision: 0
    readonly property var clipData: {
        root.clipDataRevision
        return EditorState.selectedClipData
    }
    readonly property bool hasSelection: !!clipData && Object.keys(clipData).length > 0
    readonly property string clipKind: hasSelection && clipData.kind !== undefined && clipData.kind !== null
                                       ? String(clipData.kind) : ""

    readonly property string _path: hasSelection && clipData.path ? String(clipData.path) : ""

    implicitHeight: contentCol.height
    height: implicitHeight

    function clipKindLabel(kind) {
        switch (kind) {
        case "video": return qsTr("Video")
        case "audio": return qsTr("Audio")
        case "image": return qsTr("Image")
        case "text": return qsTr("Text")
        case "subtitle": return qsTr("Subtitle")
        case "shape": return qsTr("Shape")
        case "": return "—"
        default: return String(kind)
        }
    }

    // Both ends in seconds into the source; the controller orders and clamps them.
    function applyTrim(inPoint, outPoint) {
        if (!hasSelection || !_isNumber(inPoint) || !_isNumber(outPoint))
            return
        EditorState.setClipTrim(EditorState.selectedTrack, EditorState.selectedClip, inPoint, outPoint)
    }

    // Copies the clip's times into the fields, except into a focused one, whose typing stays.
    function refreshFields() {
        if (!hasSelection)
            return
        const fields = [[startTime.field, "start"], [durationTime.field, "duration"],
                        [inPointTime.field, "inPoint"], [outPointTime.field, "outPoint"]]
        for (const [field, key] of fields) {
            if (!field.activeFocus)
                field.value = Number(clipData[key]) || 0
        }
    }

    function _isNumber(value) {
        return typeof value === "number" && !isNaN(value)
    }

    function _onControllerChange() {
        clipDataRevision += 1
        refreshFields()
    }

    Connections {
        target: EditorState

        function onSelectionChanged() { root._onControllerChange() }
        function onSelectedClipDataChanged() { root._onControllerChange() }
        function onTracksChanged() { root._onControllerChange() }
    }

    Component.onCompleted: refreshFields()

    FieldLeaveWatch {
        scope: root
        onFocusLeft: root.refreshFields()
    }

    Column {
        id: contentCol
        objectName: "contentCol"
        width: root.width
        spacing: Theme.spacingXl

        Text {
            objectName: "nameLine"
            width: contentCol.width
            text: root.hasSelection && root.clipData.name ? String(root.clipData.name) : "Untitled clip"
            textFormat: Text.PlainText
            color: Theme.panelForeground
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeBase)
            font.weight: Font.Medium
            elide: Text.ElideRight
        }

        Column {
            objectName: "typeBlock"
            width: contentCol.width
            spacing: 4

            GeneralCaption {
                text: qsTr("Type")
            }
            Text {
                objectName: "kindLabel"
                width: parent.width
                text: root.clipKindLabel(root.clipKind)
                textFormat: Text.PlainText
                color: Theme.panelForeground
                font.family: Theme.fontFamily
                font.pixelSize: Math.floor(Theme.fontSizeSm)
                elide: Text.ElideRight
            }
        }

        Row {
            id: timingRow
            objectName: "timingRow"
            width: contentCol.width
            spacing: 8

            GeneralTimeField {
                id: startTime
                width: (timingRow.width - timingRow.spacing) / 2
                caption: qsTr("Starts at (s)")
                fieldName: "startField"
                from: 0
                // The clip's end stays within the bound.
                to: Math.max(0, Math.floor((timeBound - (root.hasSelection ? Number(root.clipData.duration) || 0 : 0)) * 100) / 100)
                onEdited: (value) => EditorState.setClipStart(EditorState.selectedTrack, EditorState.selectedClip, value)
            }
            GeneralTimeField {
                id: durationTime
                width: (timingRow.width - timingRow.spacing) / 2
                caption: qsTr("Duration (s)")
                fieldName: "durationField"
                from: 0.1
                to: Math.max(from, Math.floor((timeBound - (root.hasSelection ? Number(root.clipData.start) || 0 : 0)) * 100) / 100)
                onEdited: (value) => EditorState.setClipDuration(EditorState.selectedTrack, EditorState.selectedClip,
                                                                 value)
            }
        }

        Column {
            objectName: "trimSection"
            width: contentCol.width
            spacing: 8
            visible: root.clipKind !== "text" && root.clipKind !== "subtitle"

            GeneralCaption {
                objectName: "trimCaption"
                text: qsTr("Trim")
                hint: qsTr("Which part of the original file this clip plays")
            }

            Row {
                id: trimRow
                width: parent.width
                spacing: 8

                GeneralTimeField {
                    id: inPointTime
                    width: (trimRow.width - trimRow.spacing) / 2
                    caption: qsTr("From (s)")
                    hint: qsTr("Seconds into the file where this clip starts")
                    fieldName: "inPointField"
                    onEdited: (value) => root.applyTrim(value, root.clipData.outPoint)
                }
                GeneralTimeField {
                    id: outPointTime
                    width: (trimRow.width - trimRow.spacing) / 2
                    caption: qsTr("To (s)")
                    hint: qsTr("Seconds into the file where this clip ends")
                    fieldName: "outPointField"
                    onEdited: (value) => root.applyTrim(root.clipData.inPoint, value)
                }
            }
        }

        Column {
            objectName: "fileSection"
            width: contentCol.width
            spacing: 4
            visible: root._path !== ""

            GeneralCaption {
                text: qsTr("File")
            }
            Text {
                id: clipPathLabel
                objectName: "clipPathLabel"
                width: parent.width
                text: root._path
                textFormat: Text.PlainText
                color: Theme.panelForeground
                font.family: Theme.monoFontFamily
                font.pixelSize: Math.floor(Theme.fontSizeSm)
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 3
                elide: Text.ElideRight

                HoverHandler {
                    id: pathHover
                    objectName: "pathHover"
                }

                ThemedToolTip {
                    objectName: "pathToolTip"
                    text: root._path
                    visible: root._path !== "" && pathHover.hovered
                }
            }
        }
    }
}
