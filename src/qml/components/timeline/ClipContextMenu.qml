import QtQuick
import Ornik

// The context menu of a clip item: split, separate audio and unlink where they apply, cut, copy,
// duplicate and delete. Each entry is one EditorState call on the selection.
ThemedContextMenu {
    id: menu

    // The clip's row type and whether it is linked, for the conditional entries.
    property string trackType: ""
    property bool linked: false

    ThemedMenuItem {
        objectName: "menuSplit"
        text: qsTr("Split at current time")
        icon.name: Theme.icons.scissors
        onTriggered: EditorState.splitAtPlayhead()
    }
    ThemedMenuItem {
        objectName: "menuSeparateAudio"
        text: qsTr("Separate audio")
        icon.name: Theme.icons.audioLines
        visible: menu.trackType === "video" && EditorState.separateAudioAvailable
        onTriggered: EditorState.separateAudioFromSelection()
    }
    ThemedMenuItem {
        objectName: "menuUnlink"
        text: qsTr("Unlink")
        icon.name: Theme.icons.unlink
        visible: menu.linked && EditorState.unlinkAvailable
        onTriggered: EditorState.unlinkSelectedClips()
    }
    ThemedMenuSeparator {}
    ThemedMenuItem {
        objectName: "menuCut"
        text: qsTr("Cut")
        icon.name: Theme.icons.scissors
        onTriggered: EditorState.cutSelection()
    }
    ThemedMenuItem {
        objectName: "menuCopy"
        text: qsTr("Copy")
        icon.name: Theme.icons.copy
        onTriggered: EditorState.copySelection()
    }
    ThemedMenuItem {
        objectName: "menuDuplicate"
        text: qsTr("Duplicate")
        icon.name: Theme.icons.copyPlus
        onTriggered: EditorState.duplicateSelectedClip()
    }
    ThemedMenuSeparator {}
    ThemedMenuItem {
        objectName: "menuDelete"
        text: qsTr("Delete")
        icon.name: Theme.icons.trash
        onTriggered: EditorState.deleteSelectedClip()
    }
}
