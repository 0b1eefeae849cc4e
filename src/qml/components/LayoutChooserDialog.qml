import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The choice of the project's frame layout. For now a plain frame: the first-use form starts from the
// default template and cannot be dismissed; the settings form starts from the project's size and can
// be cancelled. Continue applies the chosen size at the project's frame rate.
ThemedDialog {
    id: control

    property bool fromSettings: false
    property string category: "youtube"
    property string templateId: "yt_video"
    property string quality: "1080p"
    property int chosenWidth: 1920
    property int chosenHeight: 1080

    function openChooser() {
        fromSettings = false
        category = "youtube"
        templateId = "yt_video"
        quality = "1080p"
        chosenWidth = 1920
        chosenHeight = 1080
        open()
    }

    function openFromSettings() {
        fromSettings = true
        chosenWidth = EditorState.projectWidth()
        chosenHeight = EditorState.projectHeight()
        open()
    }

    title: qsTr("Choose your video layout")
    acceptText: qsTr("Continue")
    rejectText: fromSettings ? qsTr("Cancel") : qsTr("Decide later")
    closePolicy: fromSettings ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose

    onAccepted: {
        EditorState.setProjectSetup(chosenWidth, chosenHeight, EditorState.projectFps())
        EditorState.markProjectLayoutChosen()
    }
}
