import QtQuick
import Ornik

// Body of the properties panel's "shape" tab (the shape's outline, fill and stroke). Stand-in: it follows the
// selection and shows nothing yet.
InspectorBody {
}
