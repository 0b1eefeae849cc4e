import QtQuick
import QtTest
import OrnikTest

// Starts the add-on service on a loopback HTTPS peer; the engines after this one see the real add-on
// manager as "Addons".
TestCase {
    name: "AddonStore"

    function test_servesTheIndex() {
        verify(RealMode.serveAddonStore([
            { id: "store.stickers", name: "Doodle stickers", kind: "stickers", license: "CC0",
              description: "Hand-drawn arrows and hearts.", details: "PNG stickers with transparency." },
            { id: "store.slow", name: "Slow effects", kind: "effects", serve: "stall",
              description: "A download that never answers." },
            { id: "store.gone", name: "Gone transitions", kind: "transitions", serve: "missing",
              description: "A download the service no longer has." },
            { id: "store.models", name: "Captions model", kind: "whisper-model",
              description: "Speech to text." },
            // Found as a runtime folder by its files alone; nothing loads it.
            { id: "store.ort", name: "AI engine (NVIDIA)", kind: "onnxruntime",
              description: "Runs AI features on NVIDIA graphics.",
              files: { "lib/libonnxruntime.so.1": "not a library", "runtime.json": "{\"variant\": \"cuda\"}" } }
        ]), "the add-on service did not start")
    }
}
