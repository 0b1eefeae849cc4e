import QtQuick
import Ornik

// Body of the properties panel's "effects" tab (the clip's visual effects). Stand-in: it follows the
// selection and shows nothing yet. browseEffectsRequested() asks the host for the effects library.
InspectorBody {
    signal browseEffectsRequested()
}
