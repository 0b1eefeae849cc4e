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

    function openDialog() {
        const meta = EditorState.projectMetadata || {}
        titleField.text = meta.title || ""
        authorField.text = meta.author || ""
        descriptionField.text = meta.description || ""
        createdLabel.text = _formatDateTime(meta.createdAt)
        modifiedLabel.text = _formatDateTime(meta.modifiedAt)
        open()
    }

    title: qsTr("Project properties")
    acceptText: qsTr("Save")
    preferredWidth: Theme.dialogWidthMd
    acceptOnReturn: false

    onAccepted: EditorState.setProjectMetadata(titleField.text, authorField.text, descriptionField.text)

    contentItem: Column {
        id: content

        width: control.availableWidth > 0 ? control.availableWidth : 400
        spacing: Theme.spacingLg

        ThemedLabel {
            text: qsTr("Title")
        }
        ThemedTextField {
            id: titleField
            objectName: "titleField"
            width: content.width
            placeholderText: qsTr("Untitled Project")
        }

        ThemedLabel {
            text: qsTr("Author")
        }
        ThemedTextField {
            id: authorField
            objectName: "authorField"
            width: content.width
            placeholderText: qsTr("Your name")
        }

        ThemedLabel {
            text: qsTr("Description")
        }
        // A long description scrolls inside its 96 px instead of growing the dialog.
        ScrollView {
            objectName: "descriptionScroll"
            width: content.width
            height: 96
            ScrollBar.vertical: AppScrollBar {}

            ThemedTextArea {
                id: descriptionField
                objectName: "descriptionField"
                placeholderText: qsTr("What this project is")
            }
        }

        Row {
            spacing: Theme.spacingLg

            ThemedLabel {
                size: "sm"
                text: qsTr("Created")
            }
            ThemedLabel {
                id: createdLabel
                objectName: "createdLabel"
                size: "sm"
                tone: "default"
            }
            ThemedLabel {
                size: "sm"
                text: qsTr("Modified")
            }
            ThemedLabel {
                id: modifiedLabel
                objectName: "modifiedLabel"
                size: "sm"
                tone: "default"
            }
        }
    }
}
