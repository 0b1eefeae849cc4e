import QtQuick
import Ornik

// Body of the properties panel's "text" tab (the clip's text and text style). Stand-in: it follows the
// selection and shows nothing yet.
InspectorBody {
}
