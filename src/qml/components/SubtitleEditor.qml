import QtQuick
import Ornik

// Body of the properties panel's "subtitles" tab: the cues of the subtitle clip `clip` (its data map,
// null while nothing is selected). It fills the area it is given and scrolls its own cue list.
// Stand-in: it shows nothing yet.
Item {
    property var clip: null
}
