import QtQuick
import Ornik

// The timeline panel.
PanelFrame {
    // Id of the inspector tab open in the properties panel.
    property string propertiesTab: ""
    // The exclusive tool mode: "" selects, "split", "trimStart", "trimEnd" cut.
    property string timelineTool: ""
}
