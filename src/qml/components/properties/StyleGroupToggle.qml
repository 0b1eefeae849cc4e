import QtQuick
import Ornik

// The on/off toggle of a style group: checked while the boolean key is on; a click writes its negation
// through the patch function that suits the key (`group` set: group.styleKey). The host sets the width,
// `text` and `tooltip`, and binds the group's rows' `visible` to the same key.
ThemedToggleButton {
    id: toggle

    property Item inspector
    property string styleKey: ""
    property string group: ""

    // The stored value, not `checked`: a click has flipped `checked` before onClicked runs.
    readonly property bool value: {
        if (!inspector || styleKey === "")
            return false
        const holder = group !== "" ? inspector.textStyle[group] : inspector.textStyle
        return !!holder && !!holder[styleKey]
    }

    checked: value

    onClicked: {
        if (!inspector || styleKey === "")
            return
        if (group !== "")
            inspector.setTextGroupKey(group, styleKey, !value)
        else
            inspector.setTextStyleKey(styleKey, !value)
    }
}
