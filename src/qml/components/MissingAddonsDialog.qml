import QtQuick
import Ornik

// Lists the add-ons a loaded project was saved with that are not installed; Install all installs each
// of them. The project stays loaded either way. For now a plain frame with the names.
ThemedDialog {
    id: control

    // Maps with id, name, version and kinds, as recorded in the project.
    property var addons: []
    // Transfer progress by add-on id, from 0 to 1.
    property var progress: ({})

    function openFor(list) {
        addons = list || []
        progress = ({})
        Addons.refresh(false)
        open()
    }

    title: qsTr("Extra packs needed")
    acceptText: qsTr("Install all")
    rejectText: qsTr("Skip")

    contentItem: Column {
        spacing: Theme.spacingSm

        Repeater {
            model: control.addons
            delegate: ThemedLabel {
                required property var modelData
                width: control.availableWidth
                size: "sm"
                tone: "default"
                textFormat: Text.PlainText
                text: modelData.version ? modelData.name + " " + modelData.version : modelData.name
            }
        }
    }

    onAccepted: {
        for (const addon of addons)
            Addons.install(addon.id)
    }
}
