import QtQuick
import Ornik

// The first-run block of the media browser: what the tab is for and a button that asks for an import.
EmptyState {
    glyph: Theme.icons.film
    title: qsTr("No media yet")
    hint: qsTr("Drag video, audio or images here, or use Import.")
    actionText: qsTr("Import media")
    actionVariant: "primary"
}
