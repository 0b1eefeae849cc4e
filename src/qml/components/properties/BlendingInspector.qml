import QtQuick
import Ornik

// Body of the properties panel's "blending" tab (opacity and blend mode). Stand-in: it follows the
// selection and shows nothing yet.
InspectorBody {
}
