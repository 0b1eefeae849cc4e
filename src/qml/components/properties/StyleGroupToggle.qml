import QtQuick
import Ornik

// The on/off toggle of a style group: checked while the boolean key is on; a click writes its negation
// through the patch function that suits the key (`group` set: group.styleKey). The host sets the width,
// `text` and `tooltip`, and binds the group's rows' `visible` to the same key.
ThemedToggleButton {
    id: toggle

    property TextStyleHost styleHost
    property string styleKey: ""
    property string group: ""

    // The stored value, not `checked`: a click has flipped `checked` before onClicked runs.
    readonly property bool value: {
        if (!styleHost || styleKey === "")
            return false
        const holder = group !== "" ? styleHost.textStyle[group] : styleHost.textStyle
        return !!holder && !!holder[styleKey]
    }

    checked: value

    onClicked: {
        if (!styleHost || styleKey === "")
            return
        if (group !== "")
            styleHost.setTextGroupKey(group, styleKey, !value)
        else
            styleHost.setTextStyleKey(styleKey, !value)
    }
}
