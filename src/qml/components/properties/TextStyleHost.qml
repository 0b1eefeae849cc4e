import QtQml

// What the text style rows read from their inspector and write through it: the style, the choice lists
// of its menus, and one request signal per patch function, which the inspector answers at once.
QtObject {
    property var textStyle: ({})
    // Id of the clip whose style this is.
    property string subject: ""
    property var availableWeights: []
    property var weightLabels: ({})
    property bool familyHasItalic: true
    property var accentRules: []
    property var accentRuleLabels: []
    property var animKinds: []
    property var animKindLabels: []
    property var easeKinds: []
    property var easeLabels: []
    property var animUnits: []
    property var animUnitLabels: []
    property var animOrders: []
    property var animOrderLabels: []

    signal styleKeyWritten(string key, var value)
    signal groupKeyWritten(string group, string key, var value)
    signal accentHighlightKeyWritten(string key, var value)
    signal animWritten(string which, string key, var value)
    signal revealWritten(string key, var value)
    signal colorDialogRequested(string key, string hex)

    function setTextStyleKey(key, value) { styleKeyWritten(key, value) }
    function setTextGroupKey(group, key, value) { groupKeyWritten(group, key, value) }
    function setTextAccentHighlightKey(key, value) { accentHighlightKeyWritten(key, value) }
    function setTextAnim(which, key, value) { animWritten(which, key, value) }
    function setTextReveal(key, value) { revealWritten(key, value) }
    function openStyleColorDialog(key, hex) { colorDialogRequested(key, hex) }
}
