import QtQuick
import QtTest
import Ornik
import OrnikTest

// The run's second engine: the first toggled to dark on a light desktop; a new engine follows the
// desktop again, and the choice was stored nowhere.
TestCase {
    name: "ThemeModeNewEngine"

    readonly property int desktopDark: 2

    function test_1_followsTheDesktopAgain() {
        verify(!Theme.systemPrefersDark)
        verify(!Theme.darkMode)
        verify(Qt.colorEqual(Theme.panelBackground, "#f9fafb"))
        compare(TestEnvironment.settingsKeys().join(", "), "")
    }

    function test_2_firstToggleOnADarkDesktopGivesLight() {
        TestEnvironment.setDesktopScheme(desktopDark)
        verify(Theme.darkMode)
        Theme.toggleDarkMode()
        verify(!Theme.darkMode)
        verify(Qt.colorEqual(Theme.appBackground, "#ffffff"))
    }
}
