pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// Lists the add-ons a just-opened project was saved with that this machine lacks, and installs them
// one by one or all at once. The project stays open either way; the downloads go on after closing. An
// add-on that a fetched catalogue does not offer, and every one while the build has no downloads, cannot
// be installed from here: its button is greyed out and its line or the closing note says why.
ThemedDialog {
    id: control

    // Maps with id, name, version and kinds, as the controller reports them.
    property var addons: []
    // Add-on id to { fraction, phase }: the last progress report since the last openFor.
    property var transfers: ({})
    readonly property real _packListMaxHeight: 360
    // Between the dialog's parts and between the pack cards alike.
    readonly property real _spacing: Theme.spacingLg

    // The store can be asked for `id`: downloads are on and the catalogue lists it, or holds nothing yet
    // (an install then waits for the index).
    function _installable(catalog, id) {
        const rows = catalog || []
        return Addons.downloadsAvailable && (rows.length === 0 || rows.some(row => row.id === id))
    }

    // The kinds of content `list` provides, in words, each once, in list order.
    function lackingContent(list) {
        const words = []
        for (const addon of list || []) {
            for (const kind of addon.kinds || []) {
                const word = kindWord(kind)
                if (words.indexOf(word) < 0)
                    words.push(word)
            }
        }
        return words.join(", ")
    }

    function kindWord(kind) {
        switch (kind) {
        case "effects": return qsTr("effects")
        case "transitions": return qsTr("transitions")
        case "audio-effects": return qsTr("audio effects")
        case "effect-templates": return qsTr("effect templates")
        case "fonts": return qsTr("fonts")
        case "stickers": return qsTr("stickers")
        case "emoji-font": return qsTr("emoji")
        case "whisper-model": return qsTr("the speech model")
        case "sam2-model": return qsTr("the cutout model")
        case "face-model": return qsTr("the face model")
        case "denoise-model": return qsTr("the noise removal model")
        case "onnxruntime": return qsTr("the AI engine")
        default: return String(kind)
        }
    }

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
    acceptEnabled: Addons.downloadsAvailable
                   && (addons.length === 0 || addons.some(addon => _installable(Addons.catalog, addon.id)))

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
        spacing: control._spacing

        ThemedLabel {
            objectName: "explanation"
            width: parent.width
            size: "sm"
            text: qsTr("This project was saved with extra packs you don't have. It has opened, but "
                       + "anything they provide will not show until they are installed.")
        }

        // Many packs scroll within a capped height, so the dialog and its buttons stay in the window.
        Flickable {
            objectName: "packList"
            visible: control.addons.length > 0
            width: parent.width
            height: Math.min(contentHeight, control._packListMaxHeight)
            clip: true
            contentWidth: width
            contentHeight: contentItem.childrenRect.height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: AppScrollBar {}

            Column {
                width: parent.width
                spacing: control._spacing

                Repeater {
                    model: control.addons
                    delegate: MissingAddonCard {
                        required property var modelData
                        width: parent ? parent.width : 0
                        addon: modelData
                        transfer: control.transfers[modelData.id]
                        installed: Addons.catalog.some(row => row.id === modelData.id
                                                              && !!row.installedVersion && row.installedVersion.length > 0)
                        installable: control._installable(Addons.catalog, modelData.id)
                        // Said once the catalogue is known: a refresh may still bring the add-on.
                        unavailableNote: !Addons.downloadsAvailable || Addons.refreshing || installable
                                         ? "" : qsTr("not in the download store")
                        onInstallRequested: Addons.install(modelData.id)
                    }
                }
            }
        }

        ThemedLabel {
            objectName: "closingNote"
            width: parent.width
            text: Addons.downloadsAvailable
                  ? qsTr("Reopen the project once they finish installing.")
                  : qsTr("Downloads aren't available in this build, so they can't be installed here. Without them this project lacks: %1.")
                    .arg(control.lackingContent(control.addons))
        }
    }
}
