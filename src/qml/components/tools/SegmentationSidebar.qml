import QtQuick
import Ornik

// The cut-out window's side column: help, the model's name, the result choice, the point and run
// buttons, and the running job's progress. The run itself is the window's: `runRequested` carries the
// output mode to run with.
Column {
    id: sidebar

    property string modelVariant: ""
    readonly property alias outputBox: outputBox
    readonly property string runMode: EditorState.segmentationForTemplate ? "template" : outputBox.currentValue
    readonly property bool hasPoints: EditorState.segmentPoints.length > 0

    signal runRequested(string mode)

    spacing: Theme.spacingLg

    ThemedLabel {
        width: sidebar.width
        wrapMode: Text.WordWrap
        text: qsTr("Left-click marks the subject, right-click marks what to exclude. Click a marker to remove it.")
    }

    ThemedLabel {
        objectName: "modelLabel"
        width: sidebar.width
        text: qsTr("AI: %1").arg(sidebar.modelVariant !== "" ? sidebar.modelVariant : qsTr("not installed"))
    }

    Column {
        width: sidebar.width
        spacing: Theme.spacingSm

        ThemedLabel {
            text: qsTr("Result")
        }

        ThemedComboBox {
            id: outputBox

            objectName: "outputBox"
            width: sidebar.width
            visible: !EditorState.segmentationForTemplate
            enabled: !EditorState.segmenting
            textRole: "label"
            valueRole: "value"
            model: [
                { label: qsTr("Two clips (subject + background)"), value: "clips" },
                { label: qsTr("Hide everything except the subject"), value: "mask" }
            ]
        }

        ThemedLabel {
            objectName: "templateNote"
            width: sidebar.width
            wrapMode: Text.WordWrap
            visible: EditorState.segmentationForTemplate
            text: qsTr("The cutout is only for this effect — no extra tracks are added.")
        }
    }

    ThemedButton {
        objectName: "clearPointsButton"
        width: sidebar.width
        variant: "secondary"
        text: qsTr("Clear points")
        enabled: sidebar.hasPoints && !EditorState.segmenting
        onClicked: EditorState.clearSegmentationPoints()
    }

    ThemedButton {
        objectName: "runButton"
        width: sidebar.width
        variant: "primary"
        text: EditorState.segmenting ? qsTr("Cutting out… %1%").arg(Math.round(EditorState.segmentProgress * 100))
                                     : EditorState.segmentationForTemplate ? qsTr("Cut out & apply effect")
                                                                           : qsTr("Cut out subject")
        enabled: sidebar.hasPoints && !EditorState.segmenting && !EditorState.segmentEncoding
        onClicked: sidebar.runRequested(sidebar.runMode)
    }

    Column {
        objectName: "progressColumn"
        width: sidebar.width
        spacing: Theme.spacingSm
        visible: EditorState.segmenting

        LabelledProgressRing {
            objectName: "progressRing"
            anchors.horizontalCenter: parent.horizontalCenter
            value: EditorState.segmentProgress
            indeterminate: EditorState.segmentProgress <= 0
        }

        ThemedLabel {
            objectName: "progressStatus"
            width: sidebar.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: EditorState.segmentStatus
        }

        ThemedButton {
            objectName: "progressCancel"
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "destructive"
            text: qsTr("Cancel")
            onClicked: EditorState.cancelSegmentation()
        }
    }

    ThemedLabel {
        objectName: "lengthNote"
        width: sidebar.width
        wrapMode: Text.WordWrap
        visible: !EditorState.segmenting
        text: qsTr("Each moment is processed, so longer clips take longer.")
    }
}
