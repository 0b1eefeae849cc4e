pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtMultimedia
import Ornik

// The noise-removal audition: an 8-second section of one clip is cleaned by the controller, and the two
// takes are compared by ear (an A/B player) and by eye (two waveforms) before the whole clip is
// processed into a new audio track. A window of its own so that the timeline stays in view; it keeps no
// session, only the takes of the last preview. The audition files belong to the controller.
Window {
    id: window

    property int trackIndex: -1
    property int clipIndex: -1
    property real clipDurationSeconds: 0
    property string originalPath: ""
    property string cleanPath: ""
    property bool showClean: true
    readonly property real previewSpan: 8
    readonly property bool hasPreview: originalPath !== "" && cleanPath !== ""
    // The A/B player, made at the first opening: a media player reaches for the sound server when it is
    // made, which the main window need not do at start-up.
    property MediaPlayer player: null
    readonly property bool playing: player !== null && player.playbackState === MediaPlayer.PlayingState
    readonly property bool stopped: player === null || player.playbackState === MediaPlayer.StoppedState
    // The file URL of the auditioned take, empty without a pair. Kept by takeChanged() rather than bound,
    // so that a switch of takes knows the order: note, stop, new file, same position, play.
    property url _playerSource: ""
    // The two takes, in display order; rebuilt (and the lanes with it) whenever a path changes.
    readonly property var lanes: [
        { label: qsTr("Original"), path: originalPath, clean: false },
        { label: qsTr("Noise removed"), path: cleanPath, clean: true }
    ]

    function openFor(track, clip, durationSeconds) {
        trackIndex = track
        clipIndex = clip
        clipDurationSeconds = durationSeconds
        if (player === null)
            player = playerComponent.createObject(window)
        originalPath = ""
        cleanPath = ""
        showClean = true
        windowSlider.value = 0
        show()
        raise()
        requestActivate()
        EditorState.previewDenoise(track, clip, 0)
    }

    function stopPlayer() {
        if (player !== null)
            player.stop()
    }

    function togglePlayback() {
        if (player === null)
            return
        if (playing)
            player.stop()
        else
            player.play()
    }

    function removeNoise() {
        stopPlayer()
        EditorState.applyDenoise(trackIndex, clipIndex)
    }

    function takeUrl() {
        // A bare path given to a URL property would be resolved against this file's folder.
        // Read from the paths themselves: a path's change handler may run before hasPreview follows.
        return originalPath !== "" && cleanPath !== "" ? "file://" + (showClean ? cleanPath : originalPath) : ""
    }

    function takeChanged() {
        _playerSource = takeUrl()
    }

    title: qsTr("Remove noise")
    width: 760
    height: 560
    minimumWidth: 560
    minimumHeight: 460
    color: Theme.appBackground
    visible: false

    onOriginalPathChanged: takeChanged()
    onCleanPathChanged: takeChanged()

    // The other take continues from the same moment, so that the comparison is of the same passage.
    onShowCleanChanged: {
        if (originalPath === "" || cleanPath === "" || player === null) {
            takeChanged()
            return
        }
        const wasPlaying = playing
        const position = player.position
        player.stop()
        takeChanged()
        player.position = position
        if (wasPlaying)
            player.play()
    }

    onClosing: (close) => {
        stopPlayer()
        if (EditorState.denoising)
            EditorState.cancelDenoise()
    }

    // The main window's action keys work in this window too.
    ActionShortcuts {
        host: window.transientParent
    }

    Component {
        id: playerComponent

        MediaPlayer {
            source: window._playerSource
            audioOutput: AudioOutput {}
        }
    }

    Connections {
        target: EditorState

        function onDenoisePreviewReady(originalPath, cleanPath) {
            window.stopPlayer()
            window.originalPath = originalPath
            window.cleanPath = cleanPath
        }

        function onDenoiseFinished(ok, message) {
            if (ok)
                window.close()
        }
    }

    Column {
        id: content

        objectName: "content"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.margins: Theme.spacingLg
        spacing: Theme.spacingLg

        ThemedLabel {
            objectName: "explanation"
            width: parent.width
            wrapMode: Text.WordWrap
            text: qsTr("A short section of the clip is previewed here. Confirming runs the whole clip and adds the result as a new audio track above this one — the original is left untouched.")
        }

        Column {
            objectName: "lanes"
            width: parent.width
            spacing: Theme.spacingMd

            Repeater {
                objectName: "laneRepeater"
                model: window.lanes

                DenoiseLane {
                    required property var modelData

                    objectName: "lane_" + (modelData.clean ? "clean" : "original")
                    width: content.width
                    label: modelData.label
                    path: modelData.path
                    clean: modelData.clean
                    auditioned: window.showClean === modelData.clean
                    hasPreview: window.hasPreview
                    playerPosition: window.player !== null ? window.player.position : 0
                    playerDuration: window.player !== null ? window.player.duration : 0
                    playerStopped: window.stopped
                    onPicked: (clean) => window.showClean = clean
                }
            }
        }

        Row {
            objectName: "transportRow"
            spacing: Theme.spacingMd

            ThemedButton {
                objectName: "playButton"
                variant: "secondary"
                text: window.playing ? qsTr("Stop") : qsTr("Play")
                enabled: window.hasPreview
                onClicked: window.togglePlayback()
            }

            ThemedToggleButton {
                objectName: "originalToggle"
                text: qsTr("Original")
                checked: !window.showClean
                enabled: window.hasPreview
                onClicked: window.showClean = false
            }

            ThemedToggleButton {
                objectName: "cleanToggle"
                text: qsTr("Noise removed")
                checked: window.showClean
                enabled: window.hasPreview
                onClicked: window.showClean = true
            }
        }

        Row {
            id: positionRow

            objectName: "positionRow"
            width: parent.width
            spacing: Theme.spacingMd
            visible: window.clipDurationSeconds > window.previewSpan

            ThemedLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Preview from")
            }

            ThemedSlider {
                id: windowSlider

                objectName: "windowSlider"
                anchors.verticalCenter: parent.verticalCenter
                width: positionRow.width - 260
                from: 0
                to: Math.max(0.001, window.clipDurationSeconds - window.previewSpan)
                enabled: !EditorState.denoising
                onPressedChanged: {
                    if (!pressed)
                        EditorState.previewDenoise(window.trackIndex, window.clipIndex, value)
                }
            }

            ThemedLabel {
                objectName: "windowValue"
                anchors.verticalCenter: parent.verticalCenter
                text: windowSlider.value.toFixed(1) + qsTr("s")
            }
        }

        Column {
            objectName: "progressBlock"
            width: parent.width
            spacing: Theme.spacingSm
            visible: EditorState.denoising

            LabelledProgressRing {
                objectName: "progressRing"
                anchors.horizontalCenter: parent.horizontalCenter
                ringSize: 64
                value: EditorState.denoiseProgress
                indeterminate: EditorState.denoiseProgress <= 0
            }

            ThemedLabel {
                objectName: "progressStatus"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: EditorState.denoiseStatus
            }

            ThemedButton {
                objectName: "progressCancel"
                anchors.horizontalCenter: parent.horizontalCenter
                variant: "destructive"
                text: qsTr("Cancel")
                onClicked: EditorState.cancelDenoise()
            }
        }
    }

    Row {
        id: footer

        objectName: "footer"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLg
        spacing: Theme.spacingMd

        ThemedButton {
            objectName: "cancelButton"
            variant: "ghost"
            text: qsTr("Cancel")
            onClicked: window.close()
        }

        ThemedButton {
            objectName: "removeNoiseButton"
            variant: "primary"
            text: qsTr("Remove noise")
            enabled: window.hasPreview && !EditorState.denoising
            onClicked: window.removeNoise()
        }
    }
}
