import QtQuick
import Ornik

// A captioned number field for one style key. Its value is not bound to the style: it shows what the
// inspector's refresh last copied (found by `fieldName`). A user's change is written through the patch
// function that suits the key: `group` set writes group.styleKey, else the top-level styleKey; with no
// styleKey nothing is written and the host handles `edited`. The host sets the width.
Column {
    id: row

    property TextStyleHost styleHost
    property string caption: ""
    property string captionTooltip: ""
    property string fieldName: ""
    property string styleKey: ""
    property string group: ""
    property string unit: ""
    property int decimals: 0
    property real step: 1
    property real from: -1e9
    property real to: 1e9

    readonly property alias field: numberField

    signal edited(real value)

    spacing: 4

    Text {
        objectName: "caption"
        width: row.width
        text: row.caption
        color: Theme.mutedForeground
        font.family: Theme.fontFamily
        font.pixelSize: Math.floor(Theme.fontSizeXs)
        elide: Text.ElideRight

        HoverHandler {
            id: captionHover
            enabled: row.captionTooltip !== ""
        }

        ThemedToolTip {
            text: row.captionTooltip
            visible: row.captionTooltip !== "" && captionHover.hovered
        }
    }

    ThemedNumberField {
        id: numberField
        objectName: row.fieldName
        width: row.width
        unit: row.unit
        decimals: row.decimals
        step: row.step
        from: row.from
        to: row.to

        onEdited: (value) => {
            row.edited(value)
            if (row.styleKey === "" || !row.styleHost)
                return
            if (row.group !== "")
                row.styleHost.setTextGroupKey(row.group, row.styleKey, value)
            else
                row.styleHost.setTextStyleKey(row.styleKey, value)
        }
    }
}
