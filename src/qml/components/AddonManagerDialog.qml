import QtQuick
import Ornik

// The add-on manager. For now a plain frame that keeps its category filter and highlight between
// openings and refreshes the index, forced, each time it opens.
ThemedDialog {
    id: control

    property string categoryFilter: "All"
    property string highlightedAddonId: ""

    // The category that shows add-ons of `kind`; "All" for any kind not listed.
    function categoryForKind(kind) {
        switch (kind) {
        case "onnxruntime":
        case "onnxruntime-ep":
            return "AI engine"
        case "whisper-model":
        case "denoise-model":
        case "sam2-model":
        case "face-model":
            return "AI tools"
        case "effects":
        case "effect-templates":
            return "Effects"
        case "transitions":
            return "Transitions"
        case "audio-effects":
            return "Audio effects"
        case "fonts":
            return "Fonts"
        case "stickers":
            return "Stickers"
        default:
            return "All"
        }
    }

    function openForKind(kind) {
        categoryFilter = categoryForKind(kind)
        highlightedAddonId = Addons.firstAddonForKind(kind)
        open()
    }

    title: qsTr("Extras")
    showAccept: false
    rejectText: qsTr("Close")
    preferredWidth: Theme.dialogWidthLg

    onAboutToShow: Addons.refresh(true)
}
