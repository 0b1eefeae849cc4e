import QtQuick
import Ornik

// Lists the add-ons a just-opened project was saved with that this machine lacks, and installs them
// one by one or all at once. The project stays open either way; the downloads go on after closing.
ThemedDialog {
    id: control

    // Maps with id, name, version and kinds, as the controller reports them.
    property var addons: []
    // Add-on id to { fraction, phase }: the last progress report since the last openFor.
    property var transfers: ({})

    function openFor(list) {
        addons = list || []
        transfers = ({})
        Addons.refresh(false)
        open()
    }

    title: qsTr("Extra packs needed")
    acceptText: qsTr("Install all")
    rejectText: qsTr("Skip")
    preferredWidth: Theme.dialogWidthMd

    onAccepted: {
        for (let i = 0; i < addons.length; ++i)
            Addons.install(addons[i].id)
    }

    Connections {
        target: Addons
        function onProgressChanged(id, fraction, phase) {
            const map = control.transfers
            map[id] = { fraction: fraction, phase: phase }
            control.transfers = map
        }
    }

    contentItem: Column {
        spacing: Theme.spacingLg

        ThemedLabel {
            objectName: "explanation"
            width: parent.width
            size: "sm"
            text: qsTr("This project was saved with extra packs you don't have. It has opened, but "
                       + "anything they provide will not show until they are installed.")
        }

        Repeater {
            model: control.addons
            delegate: MissingAddonCard {
                required property var modelData
                width: parent ? parent.width : 0
                addon: modelData
                transfer: control.transfers[modelData.id]
                installed: Addons.catalog.some(row => row.id === modelData.id
                                                      && !!row.installedVersion && row.installedVersion.length > 0)
                onInstallRequested: Addons.install(modelData.id)
            }
        }

        ThemedLabel {
            objectName: "closingNote"
            width: parent.width
            text: qsTr("Reopen the project once they finish installing.")
        }
    }
}
