pragma ComponentBehavior: Bound
import QtQuick
import Ornik

// Body of the properties panel's "transition" tab. It edits one transition: the one selected on the
// timeline, else the one out of the selected clip into the next clip of its track: its kind, duration
// and shader parameters, and its removal. Without one it offers a half-second crossfade when a next
// clip abuts or overlaps the selected clip, else it says where transitions can be made. Every edit is a
// controller call, a parameter drag one undo step; the host calls commitEdits() when the tab is left
// and refreshFields() on every tab switch.
Item {
    id: inspector

    property int clipDataRevision: 0
    property int transitionDataRevision: 0
    // Set only while refreshFields() moves the kind box, so that the move sends nothing.
    property bool suppressTransitionKindUpdate: false

    readonly property var clipData: {
        inspector.clipDataRevision
        return EditorState.selectedClipData
    }
    readonly property bool hasSelection: !!clipData && Object.keys(clipData).length > 0
    readonly property string clipKind: hasSelection && clipData.kind !== undefined && clipData.kind !== null
                                       ? String(clipData.kind) : ""

    // A transition selection wins over the primary selected clip, for the display and every edit.
    readonly property int transitionEditTrack: EditorState.selectedTransitionTrack >= 0
                                               ? EditorState.selectedTransitionTrack : EditorState.selectedTrack
    readonly property int transitionEditLeftClip: EditorState.selectedTransitionLeftClip >= 0
                                                  ? EditorState.selectedTransitionLeftClip : EditorState.selectedClip

    readonly property var activeTransition: {
        inspector.transitionDataRevision
        const selected = EditorState.selectedTransitionData
        if (!_isEmpty(selected))
            return selected
        if (transitionEditTrack < 0 || transitionEditLeftClip < 0)
            return ({})
        return EditorState.transitionBetweenClips(transitionEditTrack, transitionEditLeftClip) || ({})
    }
    readonly property bool hasActiveTransition: !_isEmpty(activeTransition)
    readonly property string transitionId: hasActiveTransition && activeTransition.id ? String(activeTransition.id) : ""
    readonly property var transitionParams: hasActiveTransition && Array.isArray(activeTransition.params)
                                            ? activeTransition.params : []

    // A next clip on the selected clip's video or shape track starts at or after its start and at
    // most 1 ms after its end; read again on every edit.
    readonly property bool canAddOutgoingTransition: {
        EditorState.tracksRevision
        return hasSelection && EditorState.canAddOutgoingTransition(EditorState.selectedTrack, EditorState.selectedClip)
    }

    // False until creation is complete: the kind box's first index, set as it takes its list, is no
    // choice of the user.
    property bool _kindBoxReady: false

    implicitHeight: contentCol.height
    height: implicitHeight

    function _isEmpty(map) {
        return !map || Object.keys(map).length === 0
    }

    function _duration(transition) {
        const seconds = Number(transition.duration)
        return !seconds ? 0.5 : seconds
    }

    function _kind(transition) {
        return transition.kind ? String(transition.kind) : "crossfade"
    }

    function _kindPosition(kinds, kind) {
        for (let i = 0; i < kinds.length; ++i) {
            if (kinds[i].kind === kind)
                return i
        }
        return -1
    }

    // The kind box's rows: the built-in crossfade, the catalog's kinds in catalog order, and `kind` at the
    // end when no row has it (its package is not installed), so that the box names the shown kind.
    function _kindRows(kind) {
        const rows = [{ kind: "crossfade", label: qsTr("Crossfade") }]
        for (const row of EditorState.transitionKinds() || []) {
            if (row.kind !== "crossfade")
                rows.push(row)
        }
        if (kind && _kindPosition(rows, kind) < 0)
            rows.push({ kind: kind, label: qsTr("%1 (not installed)").arg(kind) })
        return rows
    }

    // Gives the box `rows` unless it shows the same kinds already; the move of its index sends nothing.
    function _setKindRows(rows) {
        const shown = transitionKindBox.model || []
        if (shown.length === rows.length && rows.every((row, i) => shown[i].kind === row.kind
                                                        && shown[i].label === row.label))
            return
        suppressTransitionKindUpdate = true
        transitionKindBox.model = rows
        suppressTransitionKindUpdate = false
    }

    // The shown transition's duration and kind into the two fields; a duration field that the user is
    // editing keeps the user's text.
    function refreshFields() {
        if (!hasActiveTransition)
            return
        if (!transitionDurationField.activeFocus)
            transitionDurationField.value = _duration(activeTransition)
        const kind = _kind(activeTransition)
        _setKindRows(_kindRows(kind))
        suppressTransitionKindUpdate = true
        transitionKindBox.currentIndex = _kindPosition(transitionKindBox.model, kind)
        suppressTransitionKindUpdate = false
    }

    // Sends a duration or a kind that the fields hold and the transition does not.
    function commitEdits() {
        if (!hasActiveTransition || transitionId === "")
            return
        const transition = activeTransition
        const value = transitionDurationField.value
        if (Math.abs(value - _duration(transition)) > 0.0001)
            EditorState.setTransitionDuration(transitionEditTrack, transitionId, value)
        const index = transitionKindBox.currentIndex
        const kinds = transitionKindBox.model || []
        const row = index >= 0 ? kinds[index] : undefined
        if (row && row.kind !== _kind(transition))
            EditorState.setTransitionKind(transitionEditTrack, transitionId, row.kind)
    }

    Component.onCompleted: {
        _setKindRows(_kindRows(""))
        refreshFields()
        _kindBoxReady = true
    }

    FieldLeaveWatch {
        scope: inspector
        onFocusLeft: inspector.refreshFields()
    }

    Connections {
        target: EditorState

        function onSelectionChanged() {
            inspector.clipDataRevision += 1
            inspector.transitionDataRevision += 1
            inspector.refreshFields()
        }
        function onSelectedTransitionDataChanged() {
            inspector.transitionDataRevision += 1
            inspector.refreshFields()
        }
        function onTracksChanged() {
            inspector.clipDataRevision += 1
            inspector.transitionDataRevision += 1
            inspector.refreshFields()
        }
    }

    // A transitions add-on installed or removed reloads the catalog: the box takes the new rows.
    Connections {
        target: Addons

        function onKindChanged(kind) {
            if (kind !== "transitions")
                return
            inspector._setKindRows(inspector._kindRows(inspector.hasActiveTransition
                                                       ? inspector._kind(inspector.activeTransition) : ""))
            inspector.refreshFields()
        }
    }

    component Note: Text {
        width: parent ? parent.width : implicitWidth
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeSm)
        wrapMode: Text.WordWrap
    }

    Column {
        id: contentCol
        objectName: "contentCol"
        width: inspector.width
        spacing: Theme.spacingXl

        Note {
            objectName: "transitionHint"
            visible: !inspector.hasActiveTransition && !inspector.canAddOutgoingTransition
            text: inspector.clipKind === "video" || inspector.clipKind === "shape"
                  ? qsTr("Select where two clips overlap (shown in purple), or drag a clip so it overlaps the next one.")
                  : qsTr("Transitions work between two clips on a video or shape track.")
        }

        Column {
            objectName: "addTransitionOffer"
            width: contentCol.width
            visible: !inspector.hasActiveTransition && inspector.canAddOutgoingTransition
            spacing: 8

            Note {
                objectName: "addTransitionText"
                text: qsTr("No transition after this clip. Add one at the cut to the next clip.")
            }
            ThemedButton {
                objectName: "addCrossfadeButton"
                variant: "primary"
                text: qsTr("Add crossfade (0.5 s)")
                onClicked: EditorState.addTransition(EditorState.selectedTrack, EditorState.selectedClip, "crossfade", 0.5)
            }
        }

        Column {
            objectName: "transitionEditor"
            width: contentCol.width
            visible: inspector.hasActiveTransition
            spacing: 12

            InspectorCaption {
                objectName: "transitionNote"
                text: inspector.activeTransition.overlapping
                      ? qsTr("Overlap transition. Drag another kind from Transitions to replace it.")
                      : qsTr("Transition to the next clip. Move across the cut to preview it.")
            }

            Column {
                width: parent.width
                spacing: 4

                InspectorCaption {
                    objectName: "transitionKindCaption"
                    text: qsTr("Type")
                }
                ThemedComboBox {
                    id: transitionKindBox
                    objectName: "transitionKindBox"
                    width: parent.width
                    // Set by _setKindRows only, never by a binding; commitEdits() reads the rows shown.
                    model: []
                    textRole: "label"
                    valueRole: "kind"

                    // Sends the kind of row `index` (the chosen or the current one).
                    function commitTransitionKind(index) {
                        const row = model && index >= 0 ? model[index] : undefined
                        if (!row || !inspector.hasActiveTransition)
                            return
                        EditorState.setTransitionKind(inspector.transitionEditTrack, inspector.transitionId, row.kind)
                    }

                    onActivated: (index) => commitTransitionKind(index)
                    onCurrentIndexChanged: {
                        if (inspector._kindBoxReady && !inspector.suppressTransitionKindUpdate
                                && inspector.hasActiveTransition)
                            commitTransitionKind(currentIndex)
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 4

                InspectorCaption {
                    objectName: "transitionDurationCaption"
                    text: qsTr("Duration (s)")
                }
                ThemedNumberField {
                    id: transitionDurationField
                    objectName: "transitionDurationField"
                    width: parent.width
                    from: 0.05
                    to: 60
                    step: 0.05
                    decimals: 2
                    unit: "s"
                    value: 0.5
                    onEdited: (value) => {
                        if (inspector.hasActiveTransition)
                            EditorState.setTransitionDuration(inspector.transitionEditTrack, inspector.transitionId, value)
                    }
                }
            }

            Column {
                objectName: "transitionParams"
                width: parent.width
                spacing: 12
                visible: inspector.transitionParams.length > 0

                // One row per position: a re-read of the same parameters keeps the rows, and with them
                // a held slider.
                Repeater {
                    model: inspector.transitionParams.length

                    TransitionParamRow {
                        required property int index
                        objectName: "trParamRow"
                        width: inspector.width
                        param: inspector.transitionParams[index] || ({})
                        editTrack: inspector.transitionEditTrack
                        transitionId: inspector.transitionId
                    }
                }
            }

            ThemedButton {
                objectName: "removeTransitionButton"
                variant: "destructive"
                text: qsTr("Remove transition")
                onClicked: EditorState.removeTransition(inspector.transitionEditTrack, inspector.transitionId)
            }
        }
    }
}
