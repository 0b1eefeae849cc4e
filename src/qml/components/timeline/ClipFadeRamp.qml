import QtQuick
import Ornik

// The ramp of a clip's fade in or fade out, as wide as the fade: darkened above the diagonal that
// rises towards the body (falls, for a fade out), with the diagonal drawn over it.
FadeRampShape {
    visible: width > 0.5
}
