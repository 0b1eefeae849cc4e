import QtQuick
import Ornik

// Body of the properties panel's "general" tab (the clip's name, timing and source range). Stand-in:
// it follows the selection and shows nothing yet.
InspectorBody {
}
