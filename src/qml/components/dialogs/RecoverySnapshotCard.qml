import QtQuick
import Ornik

// The facts of an autosave snapshot on a card: the project's name ("Untitled project" when it has
// none), when it was written (in the system's words: "Today 20:29", else the date) and the file it
// belonged to. A line without its fact is not
// shown. A deep path is cut to two lines; hovering over a cut path shows it whole.
Rectangle {
    id: card

    // { projectName, savedAt, originalPath }, strings; anything else counts as missing.
    property var info: ({})

    readonly property string _projectName: typeof info.projectName === "string" ? info.projectName : ""
    readonly property string _savedAt: typeof info.savedAt === "string" ? info.savedAt : ""
    readonly property string _originalPath: typeof info.originalPath === "string" ? info.originalPath : ""
    // "Now" for the day words; tests set it, otherwise the moment the card is shown.
    property var referenceTime: new Date()

    // The stored local time ("2026-12-27T20:29:46") as the locale writes it: "Today 20:29",
    // "Yesterday 20:29", or the short date and time for older copies; the text itself when unreadable.
    function _whenText(stored, now) {
        const parts = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/.exec(stored)
        if (!parts)
            return stored
        const when = new Date(Number(parts[1]), Number(parts[2]) - 1, Number(parts[3]), Number(parts[4]),
                              Number(parts[5]), Number(parts[6] || 0))
        if (isNaN(when.getTime()))
            return stored
        const locale = Qt.locale()
        const time = when.toLocaleTimeString(locale, Locale.ShortFormat)
        const day = (date) => new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime()
        const days = Math.round((day(now) - day(when)) / 86400000)
        if (days === 0)
            return qsTr("Today %1").arg(time)
        if (days === 1)
            return qsTr("Yesterday %1").arg(time)
        return qsTr("%1 %2").arg(when.toLocaleDateString(locale, Locale.ShortFormat)).arg(time)
    }

    // True while the path line shows the path cut in the middle.
    readonly property bool pathCut: originalPathLabel.text !== _originalPath

    // The path as it fits two wrapped lines of the label: whole, or its start and end around "…",
    // keeping as many characters as fit. A Text elides only its last line, so the cut is made here.
    function _fitPath() {
        const full = _originalPath
        pathProbe.text = full
        if (full === "" || lines.width <= 0 || pathProbe.lineCount <= 2) {
            originalPathLabel.text = full
            return
        }
        const cut = (kept) => full.slice(0, Math.ceil(kept / 2)) + "…" + full.slice(full.length - Math.floor(kept / 2))
        let fits = 0
        let tooLong = full.length
        while (tooLong - fits > 1) {
            const kept = Math.floor((fits + tooLong) / 2)
            pathProbe.text = cut(kept)
            if (pathProbe.lineCount <= 2)
                fits = kept
            else
                tooLong = kept
        }
        originalPathLabel.text = cut(fits)
    }

    on_OriginalPathChanged: _fitPath()
    Component.onCompleted: _fitPath()

    implicitHeight: lines.implicitHeight + 20
    radius: Theme.radiusSm
    color: Theme.appBackground
    border.width: 1
    border.color: Theme.panelBorder

    Column {
        id: lines

        x: 12
        y: 10
        width: card.width - 24
        spacing: 4

        onWidthChanged: card._fitPath()

        // Names and paths come from a file: never read as markup.
        ThemedLabel {
            objectName: "recoveryName"
            width: lines.width
            tone: "default"
            size: "base"
            textFormat: Text.PlainText
            text: card._projectName !== "" ? card._projectName : qsTr("Untitled project")
        }

        ThemedLabel {
            objectName: "savedAtLine"
            width: lines.width
            size: "sm"
            tone: "muted"
            textFormat: Text.PlainText
            visible: card._savedAt !== ""
            text: qsTr("Auto-saved: %1").arg(card._whenText(card._savedAt, card.referenceTime))
        }

        ThemedLabel {
            id: originalPathLabel
            objectName: "originalPathLabel"
            width: lines.width
            size: "sm"
            tone: "muted"
            textFormat: Text.PlainText
            visible: card._originalPath !== ""
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideMiddle

            HoverHandler {
                id: pathHover
            }

            ThemedToolTip {
                objectName: "originalPathToolTip"
                text: card._originalPath
                visible: pathHover.hovered && (card.pathCut || originalPathLabel.truncated)
            }
        }
    }

    // Measures candidate texts of the path line; never drawn.
    ThemedLabel {
        id: pathProbe

        visible: false
        width: lines.width
        size: "sm"
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
    }
}
