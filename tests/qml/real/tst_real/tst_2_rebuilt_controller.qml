import QtQuick
import QtTest
import Ornik
import OrnikTest

// The second engine: a controller built afresh reads what the first engine stored, and plays on
// stand-in backends whose composites can be counted.
TestCase {
    name: "RealRebuiltController"

    function test_1_readsWhatTheLastEngineStored() {
        compare(RealMode.controllerGeneration(), 2)
        verify(EditorState === AppController)
        compare(EditorState.guideType, "grid")
    }

    function test_2_countsComposites() {
        const before = RealMode.compositeCount()
        verify(before >= 0, "not on stand-in composites")
        EditorState.playback.refreshFrame()
        tryVerify(() => RealMode.compositeCount() > before)
    }
}
