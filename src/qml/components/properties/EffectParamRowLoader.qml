import QtQuick
import Ornik

// Makes the keyframe row of one numeric effect parameter while active. The row reads the parameter
// through its loader, typed, so the card's delegate hands values down instead of its ids.
Loader {
    // An element of the effect's params: prop, label, value, min and max.
    property var param: ({})
    property int decimals: 2
    property var keyPoints: []

    sourceComponent: PropertyKeyframeRow {
        // The loader is the row's parent before its bindings run.
        readonly property EffectParamRowLoader loader: parent as EffectParamRowLoader
        readonly property var param: loader ? loader.param : ({})

        objectName: "paramRow"
        width: loader ? loader.width : 0
        propDef: ({ key: String(param.prop), label: param.label !== undefined ? String(param.label) : "",
                    def: Number(param.value), decimals: loader ? loader.decimals : 2 })
        keyframeList: loader ? loader.keyPoints : []
        useSlider: true
        sliderFrom: Number(param.min)
        sliderTo: Number(param.max)
    }
}
