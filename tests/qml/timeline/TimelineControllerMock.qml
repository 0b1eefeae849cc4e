import QtQml
import OrnikTest

// The controller mock with the track command of the timeline, recorded like every other call.
MockController {
    function addTrack(type) { _record("addTrack", [type]) }
}
