import QtQuick
import QtTest
import Ornik

TestCase {
    id: testCase
    name: "ThemeFonts"
    when: windowShown

    readonly property string sample: "Import media files"

    Component {
        id: metricsComponent
        TextMetrics {}
    }

    function widthAt(weight) {
        const metrics = createTemporaryObject(metricsComponent, testCase, { text: sample })
        metrics.font.family = Theme.fontFamily
        metrics.font.pixelSize = 12
        metrics.font.weight = weight
        return metrics.advanceWidth
    }

    function test_1_interIsLoaded() {
        tryCompare(Theme, "fontFamily", "Inter")
        tryCompare(Theme._interMediumLoader, "status", FontLoader.Ready)
        tryCompare(Theme._interSemiBoldLoader, "status", FontLoader.Ready)
        compare(Theme.monoFontFamily, "monospace")
    }

    function test_2_weightsDrawDifferently() {
        tryCompare(Theme, "fontFamily", "Inter")
        const regular = widthAt(Font.Normal)
        const medium = widthAt(Font.Medium)
        const semiBold = widthAt(Font.DemiBold)
        verify(medium > regular, "medium " + medium + " regular " + regular)
        verify(semiBold > medium, "semi-bold " + semiBold + " medium " + medium)
    }

    function test_3_missingFontFallsBackToSansSerif() {
        const missing = createTemporaryQmlObject(
            "import QtQuick; FontLoader { source: 'qrc:/qt/qml/Ornik/resources/fonts/Missing.ttf' }", testCase)
        const loaded = Theme._interLoader
        Theme._interLoader = missing
        tryCompare(missing, "status", FontLoader.Error)
        compare(Theme.fontFamily, "sans-serif")
        Theme._interLoader = loaded
        compare(Theme.fontFamily, "Inter")
    }
}
