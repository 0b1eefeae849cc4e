import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The project's title, author and description, with when it was created and last saved. Each opening
// shows a snapshot of the project's values; Save hands the texts over exactly as typed, Cancel drops
// them. Return never saves: it finishes a line or, in the description, starts a new one.
ThemedDialog {
    id: control

    // Short local date and time; an invalid or missing date-time is an empty text.
    function _formatDateTime(value) {
        if (!(value instanceof Date) || isNaN(value.getTime()))
            return ""
        return value.toLocaleString(Qt.locale(), Locale.ShortFormat)
    }

    // The text fields of the content, set by each of them once made: the deferred content holds no ids.
    property ThemedTextField _titleField: null
    property ThemedTextField _authorField: null
    property ThemedTextArea _descriptionField: null
    property string _createdText: ""
    property string _modifiedText: ""

    function openDialog() {
        const meta = EditorState.projectMetadata || {}
        _titleField.text = meta.title || ""
        _authorField.text = meta.author || ""
        _descriptionField.text = meta.description || ""
        _createdText = _formatDateTime(meta.createdAt)
        _modifiedText = _formatDateTime(meta.modifiedAt)
        open()
    }

    title: qsTr("Project properties")
    acceptText: qsTr("Save")
    preferredWidth: Theme.dialogWidthMd
    acceptOnReturn: false

    onAccepted: EditorState.setProjectMetadata(_titleField.text, _authorField.text, _descriptionField.text)

    contentItem: Column {
        width: control.availableWidth > 0 ? control.availableWidth : 400
        spacing: Theme.spacingLg

        ThemedLabel {
            text: qsTr("Title")
        }
        ThemedTextField {
            objectName: "titleField"
            width: parent.width
            placeholderText: qsTr("Untitled Project")
            Component.onCompleted: control._titleField = this
        }

        ThemedLabel {
            text: qsTr("Author")
        }
        ThemedTextField {
            objectName: "authorField"
            width: parent.width
            placeholderText: qsTr("Your name")
            Component.onCompleted: control._authorField = this
        }

        ThemedLabel {
            text: qsTr("Description")
        }
        // A long description scrolls inside its 96 px instead of growing the dialog.
        ScrollView {
            objectName: "descriptionScroll"
            width: parent.width
            height: 96
            ScrollBar.vertical: AppScrollBar {}

            ThemedTextArea {
                objectName: "descriptionField"
                placeholderText: qsTr("What this project is")
                Component.onCompleted: control._descriptionField = this
            }
        }

        Row {
            spacing: Theme.spacingLg

            ThemedLabel {
                size: "sm"
                text: qsTr("Created")
            }
            ThemedLabel {
                objectName: "createdLabel"
                size: "sm"
                text: control._createdText
                tone: "default"
            }
            ThemedLabel {
                size: "sm"
                text: qsTr("Modified")
            }
            ThemedLabel {
                objectName: "modifiedLabel"
                size: "sm"
                text: control._modifiedText
                tone: "default"
            }
        }
    }
}
