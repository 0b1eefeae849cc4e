import QtQuick
import Ornik

// One icon of the set in one colour, by default the palette's muted foreground.
TintedGlyph {
    iconColor: Theme.mutedForeground
}
