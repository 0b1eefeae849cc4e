pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The "Extras" dialog: the add-on catalogue by category, with install, update, retry, cancel and
// remove per row, live transfer progress, technical details on demand, and the AI engine choice while
// the "AI engine" category is selected. Category and highlight survive closing.
ThemedDialog {
    id: control

    property string pendingRemovalId: ""
    property string pendingRemovalName: ""
    property string detailsName: ""
    property string detailsBody: ""
    property string detailsMeta: ""
    property string highlightId: ""
    property string kindFilter: "all"
    property var kindFilterKinds: []
    // Add-on id to { fraction, phase }: the last progress report for each add-on. Entries stay.
    property var transfers: ({})

    readonly property var categories: [
        { id: "all", label: qsTr("All"), kinds: [] },
        { id: "effects", label: qsTr("Effects"), kinds: ["effects"] },
        { id: "transitions", label: qsTr("Transitions"), kinds: ["transitions"] },
        { id: "audio-effects", label: qsTr("Audio FX"), kinds: ["audio-effects"] },
        { id: "fonts", label: qsTr("Fonts"), kinds: ["fonts"] },
        { id: "stickers", label: qsTr("Stickers"), kinds: ["stickers"] },
        { id: "whisper-model", label: qsTr("AI tools"),
          kinds: ["whisper-model", "denoise-model", "sam2-model", "face-model"] },
        { id: "onnxruntime", label: qsTr("AI engine"), kinds: ["onnxruntime", "onnxruntime-ep"] }
    ]

    // The catalogue rows of the selected category, in catalogue order.
    readonly property var rows: filterRows(Addons.catalog, kindFilter, kindFilterKinds)

    // The id of the category that covers `kind`; "all" for a kind no category covers.
    function categoryForKind(kind) {
        switch (kind) {
        case "onnxruntime":
        case "onnxruntime-ep":
            return "onnxruntime"
        case "whisper-model":
        case "denoise-model":
        case "sam2-model":
        case "face-model":
            return "whisper-model"
        case "effects":
        case "effect-templates":
            return "effects"
        case "transitions":
        case "audio-effects":
        case "fonts":
        case "stickers":
            return kind
        default:
            return "all"
        }
    }

    function selectCategory(id) {
        const category = categories.find(entry => entry.id === id) || categories[0]
        kindFilter = category.id
        kindFilterKinds = category.kinds.slice()
    }

    function openForKind(kind) {
        selectCategory(categoryForKind(kind))
        highlightId = Addons.firstAddonForKind(kind)
        open()
    }

    // Decimal units, halves rounded up: "1.3 GB", "3 MB", "1 KB" (never below 1 KB).
    function formatSize(bytes) {
        const count = Number(bytes) || 0
        if (count >= 1e9)
            return (Math.round(count / 1e8) / 10).toFixed(1) + " GB"
        if (count >= 1e6)
            return Math.round(count / 1e6) + " MB"
        return Math.max(1, Math.round(count / 1e3)) + " KB"
    }

    function filterRows(catalog, filter, filterKinds) {
        const all = catalog || []
        if (filter === "all")
            return all
        const wanted = filterKinds && filterKinds.length > 0 ? filterKinds : [filter]
        return all.filter(row => {
            const own = row.kinds && row.kinds.length > 0 ? row.kinds : [row.kind]
            return own.some(kind => wanted.indexOf(kind) >= 0)
        })
    }

    function progressText(transfer) {
        return qsTr("%1… %2%").arg(transfer.phase).arg(Math.round(transfer.fraction * 100))
    }

    function statusTextFor(row, active, transfer) {
        if (active && transfer)
            return progressText(transfer)
        if (row.state === "failed")
            return row.error || ""
        const parts = [qsTr("%1 download").arg(formatSize(row.downloadSize))]
        if (row.items > 0)
            parts.push(qsTr("%1 items").arg(row.items))
        if (row.license)
            parts.push(row.license)
        return parts.join(" · ")
    }

    function showDetails(row) {
        detailsName = row.name || ""
        detailsBody = row.details || ""
        detailsMeta = [row.id, row.author, row.license, row.platform].filter(part => !!part).join(" · ")
        detailsDialog.open()
    }

    function askRemoval(row) {
        pendingRemovalId = row.id
        pendingRemovalName = row.name || ""
        confirmRemoval.open()
    }

    title: qsTr("Extras")
    preferredWidth: Theme.dialogWidthLg
    showAccept: false
    rejectText: qsTr("Close")

    onOpened: Addons.refresh(true)

    Connections {
        target: Addons
        function onProgressChanged(id, fraction, phase) {
            const map = control.transfers
            map[id] = { fraction: fraction, phase: phase }
            control.transfers = map
        }
    }

    // A child of the frame's content item rather than its deferred contentItem, so the parts may hold ids.
    Item {
        anchors.fill: parent
        implicitHeight: 460

        Row {
            id: chips
            objectName: "categoryChips"
            spacing: 6

            Repeater {
                model: control.categories
                delegate: ThemedChip {
                    required property var modelData
                    objectName: "categoryChip_" + modelData.id
                    variant: "primary"
                    text: modelData.label
                    selected: control.kindFilter === modelData.id
                    onClicked: control.selectCategory(modelData.id)
                }
            }
        }

        Text {
            id: statusLine
            objectName: "statusLine"
            anchors.top: chips.bottom
            anchors.topMargin: 10
            width: parent.width
            // Without downloads the empty list says so; the status would say it twice.
            visible: (Addons.status !== "" && Addons.downloadsAvailable) || Addons.refreshing
            text: Addons.refreshing ? qsTr("Checking for extras…") : Addons.status
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Addons.refreshing ? Theme.mutedForeground : Theme.destructive
            font.family: Theme.fontFamily
            font.pixelSize: Math.floor(Theme.fontSizeSm)
        }

        AccelerationPanel {
            id: accelerationPanel
            objectName: "accelerationPanel"
            anchors.top: statusLine.visible ? statusLine.bottom : chips.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            visible: control.kindFilter === "onnxruntime"
            engineRowsListed: control.rows.length > 0
        }

        ListView {
            id: list
            objectName: "addonList"
            anchors.top: accelerationPanel.visible ? accelerationPanel.bottom
                                                   : statusLine.visible ? statusLine.bottom : chips.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: control.rows
            ScrollBar.vertical: AppScrollBar {}

            delegate: AddonCatalogRow {
                required property var modelData
                width: ListView.view.width
                row: modelData
                transfer: control.transfers[modelData.id]
                highlighted: modelData.id === control.highlightId
                statusText: control.statusTextFor(modelData, active, transfer)
                onInstallRequested: Addons.install(modelData.id)
                onCancelRequested: Addons.cancel(modelData.id)
                onRemoveRequested: control.askRemoval(modelData)
                onDetailsRequested: control.showDetails(modelData)
            }
        }

        Column {
            objectName: "skeletonRows"
            anchors.fill: list
            spacing: Theme.spacingLg
            visible: Addons.refreshing && control.rows.length === 0

            Repeater {
                model: 4
                delegate: SkeletonBox {
                    width: list.width
                    height: 72
                    radius: Theme.radiusMd
                }
            }
        }

        EmptyState {
            objectName: "emptyState"
            readonly property bool noStore: !Addons.downloadsAvailable
            readonly property bool storeFailed: !noStore && Addons.status !== ""
            anchors.centerIn: list
            width: Math.min(list.width - Theme.spacing3xl, 300)
            visible: control.rows.length === 0 && !Addons.refreshing
            glyph: storeFailed ? Theme.icons.warning : Theme.icons.puzzle
            title: noStore ? qsTr("Downloads aren't available in this build.")
                           : storeFailed ? qsTr("Can't reach the download store") : qsTr("Nothing in this category")
            hint: noStore ? "" : storeFailed ? qsTr("Check your connection and try again.") : qsTr("Pick another category above.")
            actionText: storeFailed ? qsTr("Retry") : ""
            onActionTriggered: Addons.refresh(true)
        }
    }

    ThemedDialog {
        id: confirmRemoval
        objectName: "confirmRemoval"
        title: qsTr("Remove this pack?")
        preferredWidth: Theme.dialogWidthSm
        acceptText: qsTr("Remove")
        acceptVariant: "destructive"
        acceptOnReturn: false

        contentItem: ThemedLabel {
            objectName: "removalText"
            width: confirmRemoval.availableWidth
            size: "sm"
            textFormat: Text.PlainText
            text: qsTr("“%1” and its downloaded data will be deleted. You can install it again later.")
                .arg(control.pendingRemovalName)
        }

        onAccepted: {
            Addons.uninstall(control.pendingRemovalId)
            control.pendingRemovalId = ""
        }
        onRejected: control.pendingRemovalId = ""
    }

    ThemedDialog {
        id: detailsDialog
        objectName: "detailsDialog"
        title: control.detailsName
        preferredWidth: Theme.dialogWidthMd
        showAccept: false
        rejectText: qsTr("Close")

        contentItem: Column {
            spacing: Theme.spacingLg

            ThemedLabel {
                objectName: "detailsBody"
                width: detailsDialog.availableWidth
                size: "sm"
                tone: "default"
                textFormat: Text.PlainText
                text: control.detailsBody
            }
            ThemedLabel {
                objectName: "detailsMeta"
                width: detailsDialog.availableWidth
                size: "sm"
                textFormat: Text.PlainText
                visible: text !== ""
                text: control.detailsMeta
            }
        }
    }
}
