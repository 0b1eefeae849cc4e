import QtQuick
import Ornik

// Body of the properties panel's "transform" tab (position, size and rotation). Stand-in: it follows the
// selection and shows nothing yet.
InspectorBody {
}
