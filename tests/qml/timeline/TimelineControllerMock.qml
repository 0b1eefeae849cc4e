import QtQml
import OrnikTest

// The controller mock with the track commands of the timeline, recorded like every other call.
MockController {
    function addTrack(type) { _record("addTrack", [type]) }
    function setTrackMuted(trackIndex, muted) { _record("setTrackMuted", [trackIndex, muted]) }
    function setTrackHidden(trackIndex, hidden) { _record("setTrackHidden", [trackIndex, hidden]) }
    function setTrackShowWaveform(trackIndex, show) { _record("setTrackShowWaveform", [trackIndex, show]) }
    function setTrackHeightScale(trackIndex, scale) { _record("setTrackHeightScale", [trackIndex, scale]) }
    function nudgeTrackHeightScale(trackIndex, steps) { _record("nudgeTrackHeightScale", [trackIndex, steps]) }
    function moveTrack(fromIndex, toIndex) { _record("moveTrack", [fromIndex, toIndex]) }
    function removeTrack(trackIndex) { _record("removeTrack", [trackIndex]) }
}
