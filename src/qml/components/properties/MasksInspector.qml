import QtQuick
import Ornik

// Body of the properties panel's "masks" tab (the clip's masks and cut-outs). Stand-in: it follows the
// selection and shows nothing yet.
InspectorBody {
}
