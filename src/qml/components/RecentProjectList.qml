import QtQuick
import QtQuick.Controls.Basic

// The project switcher's list of previous projects. Its rows hold none of the switcher's ids: they
// reach the popup a click closes and the request it raises through the attached view, typed.
ListView {
    // The popup a row's click closes before the list reports the row's project.
    property Popup popup: null

    signal projectChosen(string path)
}
