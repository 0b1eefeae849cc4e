import QtQuick
import Ornik

// Body of the properties panel's "speed" tab (speed, reverse and fades). Stand-in: it follows the
// selection and shows nothing yet.
InspectorBody {
}
