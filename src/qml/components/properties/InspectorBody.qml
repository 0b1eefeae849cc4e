import QtQuick
import Ornik

// What every body of the properties panel shares: its own view of the selected clip. `clipData` is
// read again on each increment of `clipDataRevision`, which follows every selection, clip-data and
// project change, so bindings on nested fields of the map refresh after edits as well. The body's
// height is that of its content.
Item {
    id: body

    property int clipDataRevision: 0
    readonly property var clipData: {
        body.clipDataRevision
        return EditorState.selectedClipData
    }
    readonly property bool hasSelection: !!clipData && Object.keys(clipData).length > 0
    readonly property string clipKind: hasSelection && clipData.kind !== undefined && clipData.kind !== null
                                       ? String(clipData.kind) : ""

    implicitHeight: childrenRect.height
    height: implicitHeight

    Connections {
        target: EditorState

        function onSelectionChanged() { body.clipDataRevision += 1 }
        function onSelectedClipDataChanged() { body.clipDataRevision += 1 }
        function onTracksChanged() { body.clipDataRevision += 1 }
    }
}
