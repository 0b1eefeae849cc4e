import QtQuick
import Ornik

// Body of the properties panel's "audio" tab (volume, audio fades and audio effects). Stand-in: it
// follows the selection and shows nothing yet. browseAudioEffectsRequested() asks the host for the
// sounds library.
InspectorBody {
    signal browseAudioEffectsRequested()
}
