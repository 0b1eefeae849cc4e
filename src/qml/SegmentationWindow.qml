import QtQuick
import QtQuick.Window
import Ornik

// The cut-out tool: include and exclude points on one moment of a video clip prompt the controller's
// cut-out session, whose preview mask is shown over the frame, and the run cuts the subject out over
// the whole clip. A window of its own so that the timeline stays in view; closing it by any means ends
// the session, but not a running cut-out.
Window {
    id: window

    property int trackIndex: -1
    property int clipIndex: -1
    property real clipStartSeconds: 0
    property real clipDurationSeconds: 0
    readonly property alias stage: stage
    readonly property alias frameSlider: frameSlider
    readonly property alias outputBox: sidebar.outputBox

    function openFor(track, clip, startSeconds, durationSeconds, sessionAlreadyStarted) {
        trackIndex = track
        clipIndex = clip
        clipStartSeconds = startSeconds
        clipDurationSeconds = durationSeconds
        frameSlider.value = 0
        if (sessionAlreadyStarted !== true)
            EditorState.beginSegmentationSession(track, clip, startSeconds)
        show()
        raise()
        requestActivate()
    }

    title: qsTr("Cut out subject")
    width: 1100
    height: 720
    minimumWidth: 780
    minimumHeight: 520
    color: Theme.appBackground
    visible: false

    onClosing: (close) => EditorState.endSegmentationSession()

    // The main window's action keys work in this window too.
    ActionShortcuts {
        host: window.transientParent
    }

    Connections {
        target: EditorState

        function onSegmentationFinished(ok, message) {
            if (!ok)
                return
            // A window that was never shown has no platform window, and close() would not report closing.
            if (window.visible)
                window.close()
            else
                EditorState.endSegmentationSession()
        }
    }

    Row {
        id: layoutRow

        anchors.fill: parent
        anchors.margins: Theme.spacingLg
        spacing: Theme.spacingLg

        Column {
            id: leftColumn

            width: layoutRow.width - sidebar.width - Theme.spacingLg
            height: layoutRow.height
            spacing: Theme.spacingMd

            SegmentationStage {
                id: stage

                objectName: "stage"
                width: leftColumn.width
                height: leftColumn.height - scrubRow.height - Theme.spacingMd
            }

            Row {
                id: scrubRow

                objectName: "scrubRow"
                width: leftColumn.width
                spacing: Theme.spacingMd

                ThemedLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Frame")
                }

                ThemedSlider {
                    id: frameSlider

                    objectName: "frameSlider"
                    anchors.verticalCenter: parent.verticalCenter
                    width: scrubRow.width - 220
                    from: 0
                    to: Math.max(0.001, window.clipDurationSeconds)
                    enabled: !EditorState.segmentEncoding && !EditorState.segmenting
                    onPressedChanged: {
                        if (!pressed)
                            EditorState.setSegmentationFrame(window.clipStartSeconds + value)
                    }
                }

                ThemedLabel {
                    objectName: "frameValue"
                    anchors.verticalCenter: parent.verticalCenter
                    text: frameSlider.value.toFixed(2) + qsTr("s")
                }
            }
        }

        SegmentationSidebar {
            id: sidebar

            objectName: "sidebar"
            width: 260
            height: layoutRow.height
            onRunRequested: (mode) => EditorState.runSegmentationSession(mode)
            Component.onCompleted: modelVariant = EditorState.segmentationModelVariant()
        }
    }
}
